// Resolving runtime shader floats and colours against property sheets.
#include "Runtime/Shaders/ShaderColor.h"

#include "Runtime/Shaders/ShaderPropertyLookup.h"

// Turns shader state values into numbers, either directly or in two steps. Resolve looks a
// reference up by name id on each call, while Locate finds the storage once and ResolveLocated
// then reads through the kept pointers, which must still be valid. A colour with a nameId other
// than -1 comes wholly from one vector property; otherwise its four components are resolved
// separately.
ShaderFloat ShaderFloat::Literal(float v)
{
    ShaderFloat result;
    result.value = v;
    return result;
}

ShaderFloat ShaderFloat::Reference(int id)
{
    ShaderFloat result;
    result.nameId = id;
    result.isReference = true;
    return result;
}

float ShaderFloat::Resolve(const PropertySheet* sheet) const
{
    return isReference ? GetShaderPropertyFloat(sheet, nameId) : value;
}

const float* ShaderFloat::Locate(const PropertySheet* sheet) const
{
    // Null also stands for a literal; ResolveLocated tells the two apart by isReference.
    return isReference ? LocateShaderPropertyFloat(sheet, nameId) : nullptr;
}

ShaderColor::ShaderColor()
{
    // The other components start at 0, so a default colour is opaque black (0, 0, 0, 1).
    components[3] = ShaderFloat::Literal(1.0f);
}

ShaderColor ShaderColor::Literal(float r, float g, float b, float a)
{
    ShaderColor result;
    result.components[0] = ShaderFloat::Literal(r);
    result.components[1] = ShaderFloat::Literal(g);
    result.components[2] = ShaderFloat::Literal(b);
    result.components[3] = ShaderFloat::Literal(a);
    result.nameId = -1;
    return result;
}

ShaderColor ShaderColor::Reference(int id)
{
    ShaderColor result = Literal(0.0f, 0.0f, 0.0f, 0.0f);
    result.nameId = id;
    return result;
}

ColorRGBAf ShaderColor::Resolve(const PropertySheet* sheet) const
{
    if (nameId != -1)
    {
        const Vector4f v = GetShaderPropertyVector(sheet, nameId);
        return ColorRGBAf(v.x, v.y, v.z, v.w);
    }
    return ColorRGBAf(components[0].Resolve(sheet), components[1].Resolve(sheet), components[2].Resolve(sheet),
                      components[3].Resolve(sheet));
}

void ShaderColor::Locate(const PropertySheet* sheet, const float* located[4]) const
{
    if (nameId != -1)
    {
        // One pointer serves the whole colour: ResolveLocated reads y, z and w as the floats
        // following x, so the other three entries stay null.
        const Vector4f* v = LocateShaderPropertyVector(sheet, nameId);
        located[0] = v != nullptr ? &v->x : nullptr;
        located[1] = located[2] = located[3] = nullptr;
        return;
    }
    for (int i = 0; i < 4; ++i)
        located[i] = components[i].Locate(sheet);
}

ColorRGBAf ShaderColor::ResolveLocated(const float* const located[4]) const
{
    if (nameId != -1)
    {
        const float* v = located[0];
        // A missing property gives (0, 0, 0, 0), the same as Resolve.
        return v != nullptr ? ColorRGBAf(v[0], v[1], v[2], v[3]) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return ColorRGBAf(components[0].ResolveLocated(located[0]), components[1].ResolveLocated(located[1]),
                      components[2].ResolveLocated(located[2]), components[3].ResolveLocated(located[3]));
}
