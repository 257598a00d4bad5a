// Values of runtime shader state that are either literals or references to shader properties:
// a float, and a colour made of four such floats or naming a colour property as a whole.
#pragma once

#include "Runtime/Math/Color.h"

class PropertySheet;

struct ShaderFloat
{
    // The literal value, or the property's name id for a reference.
    union {
        float value;
        int nameId;
    };
    bool isReference = false;

    ShaderFloat() : value(0.0f) {}
    static ShaderFloat Literal(float v);
    static ShaderFloat Reference(int id);

    // The value, or the property's value from the sheet (else the global sheet).
    float Resolve(const PropertySheet* sheet) const;
    // Where a reference's value is stored (the sheet's, else the global sheet's); null for a
    // literal or a property neither sheet has.
    const float* Locate(const PropertySheet* sheet) const;
    // Resolve, from what Locate answered for the same sheets.
    float ResolveLocated(const float* located) const
    {
        if (!isReference)
            return value;
        return located != nullptr ? *located : 0.0f;
    }
};

struct ShaderColor
{
    ShaderFloat components[4];
    // The colour property supplying the whole colour, -1 when the components do.
    int nameId = -1;

    ShaderColor();
    static ShaderColor Literal(float r, float g, float b, float a);
    static ShaderColor Reference(int id);

    ColorRGBAf Resolve(const PropertySheet* sheet) const;
    // Where the colour property's four values, else each component's value, are stored.
    void Locate(const PropertySheet* sheet, const float* located[4]) const;
    // Resolve, from what Locate answered for the same sheets.
    ColorRGBAf ResolveLocated(const float* const located[4]) const;
};
