// A float of parsed shader state: a literal, or a reference to a float property.
#pragma once

#include <string>
#include <utility>

struct ParserFloat
{
    // The referenced property's name; empty for a literal.
    std::string name;
    // The literal value; 0 for a reference.
    float value = 0.0f;
    bool isReference = false;

    static ParserFloat Literal(float value)
    {
        ParserFloat result;
        result.value = value;
        return result;
    }

    static ParserFloat Reference(std::string name)
    {
        ParserFloat result;
        result.name = std::move(name);
        result.isReference = true;
        return result;
    }
};
