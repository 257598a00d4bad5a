// A colour (or four-component vector) of parsed shader state: four components that are each
// a literal or a float-property reference, or as a whole a reference to a colour property.
#pragma once

#include "Runtime/Shaders/ParserFloat.h"

#include <string>
#include <utility>

struct ParserColor
{
    // Red, green, blue, alpha (or x, y, z, w); ignored for a whole-colour reference.
    ParserFloat components[4] = {ParserFloat::Literal(0.0f), ParserFloat::Literal(0.0f), ParserFloat::Literal(0.0f),
                                 ParserFloat::Literal(1.0f)};
    // The referenced colour or vector property's name; empty unless isReference.
    std::string name;
    bool isReference = false;

    static ParserColor Literal(float r, float g, float b, float a)
    {
        return Components(ParserFloat::Literal(r), ParserFloat::Literal(g), ParserFloat::Literal(b),
                          ParserFloat::Literal(a));
    }

    static ParserColor Components(ParserFloat r, ParserFloat g, ParserFloat b, ParserFloat a)
    {
        ParserColor result;
        result.components[0] = std::move(r);
        result.components[1] = std::move(g);
        result.components[2] = std::move(b);
        result.components[3] = std::move(a);
        return result;
    }

    static ParserColor Reference(std::string name)
    {
        ParserColor result;
        result.name = std::move(name);
        result.isReference = true;
        return result;
    }
};
