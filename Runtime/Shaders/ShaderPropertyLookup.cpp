// Property lookups with the global sheet as fallback.
#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Answers property lookups from the given sheet first and the global sheet second, with a fixed
// value when neither has the name. Either sheet may be null. The Locate functions return pointers
// into the sheet that had the property, and the Get functions return copies or defaults. Texture
// environments follow a longer path of their own, because the texture's assignment and dimension
// also matter.
const PropertySheet* Global()
{
    return GetGlobalPropertySheetIfExists();
}

template <class Getter> auto Lookup(const PropertySheet* sheet, Getter get) -> decltype(get(*sheet))
{
    if (sheet != nullptr)
    {
        // Tests the pointer, not the value, so a stored 0.0 in the sheet still wins over the
        // global sheet.
        if (auto value = get(*sheet))
            return value;
    }
    const PropertySheet* global = Global();
    return global != nullptr ? get(*global) : nullptr;
}

bool DimensionMatches(const TexEnv& env, int dimension)
{
    return dimension == kTexDimAny || env.GetDimension() == dimension;
}
} // namespace

const float* LocateShaderPropertyFloat(const PropertySheet* sheet, int nameId)
{
    return Lookup(sheet, [nameId](const PropertySheet& s) { return s.GetFloat(nameId); });
}

const Vector4f* LocateShaderPropertyVector(const PropertySheet* sheet, int nameId)
{
    return Lookup(sheet, [nameId](const PropertySheet& s) { return s.GetVector(nameId); });
}

float GetShaderPropertyFloat(const PropertySheet* sheet, int nameId)
{
    const float* value = LocateShaderPropertyFloat(sheet, nameId);
    return value != nullptr ? *value : 0.0f;
}

Vector4f GetShaderPropertyVector(const PropertySheet* sheet, int nameId)
{
    const Vector4f* value = LocateShaderPropertyVector(sheet, nameId);
    return value != nullptr ? *value : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

Matrix4x4f GetShaderPropertyMatrix(const PropertySheet* sheet, int nameId)
{
    const Matrix4x4f* value = Lookup(sheet, [nameId](const PropertySheet& s) { return s.GetMatrix(nameId); });
    if (value != nullptr)
        return *value;
    // A missing matrix becomes identity, not zero, so transforming by it changes nothing.
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

std::pair<int, int> GetShaderPropertyTexGen(const PropertySheet* sheet, int nameId)
{
    const TexEnv* env = Lookup(sheet, [nameId](const PropertySheet& s) { return s.GetTexEnv(nameId); });
    // The pair is dimension, then texgen mode; -1 in both means neither sheet has the name.
    if (env == nullptr)
        return {-1, -1};
    return {env->GetDimension(), env->GetTexGenMode()};
}

TexEnv& GetShaderPropertyTexEnv(const PropertySheet* sheet, int nameId, int dimension)
{
    const PropertySheet* global = Global();
    TexEnv* own = sheet != nullptr ? sheet->GetTexEnv(nameId) : nullptr;
    // An environment without an assigned texture is not used itself, but it still supplies the
    // default texture name for the next step.
    if (own != nullptr && own->HasAssignedTexture() && DimensionMatches(*own, dimension))
        return *own;
    if (own != nullptr && global != nullptr)
    {
        TexEnv* byDefaultName = global->GetTexEnv(own->GetDefaultTextureNameId());
        if (byDefaultName != nullptr && DimensionMatches(*byDefaultName, dimension))
            return *byDefaultName;
    }
    if (global != nullptr)
    {
        TexEnv* byOwnName = global->GetTexEnv(nameId);
        if (byOwnName != nullptr && DimensionMatches(*byOwnName, dimension))
            return *byOwnName;
    }
    // Reached when no candidate exists or fits the dimension.
    return TexEnv::GetDefault(dimension);
}

void LocateShaderPropertyTexEnv(const PropertySheet* sheet, int nameId, TexEnv*& own, TexEnv*& fallback)
{
    // The same order as GetShaderPropertyTexEnv; an environment's default texture name is fixed
    // when the sheet makes it.
    const PropertySheet* global = Global();
    // Returned even when it has no assigned texture, so that has to be checked before use.
    own = sheet != nullptr ? sheet->GetTexEnv(nameId) : nullptr;
    // No dimension is checked here, so the choice matches GetShaderPropertyTexEnv for kTexDimAny.
    // The fallback is never null on return.
    fallback = own != nullptr && global != nullptr ? global->GetTexEnv(own->GetDefaultTextureNameId()) : nullptr;
    if (fallback == nullptr && global != nullptr)
        fallback = global->GetTexEnv(nameId);
    if (fallback == nullptr)
        fallback = &TexEnv::GetDefault(kTexDimAny);
}
