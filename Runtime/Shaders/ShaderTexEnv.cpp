// Texture stages of passes.
#include "Runtime/Shaders/ShaderTexEnv.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TexEnv.h"

TexEnv& ShaderTexEnv::GetTexEnv(const PropertySheet* sheet) const
{
    TexEnv& env = GetShaderPropertyTexEnv(sheet, textureNameId, kTexDimAny);
    // The matrix name is written into the environment itself, so it has to be set on each call; -1
    // leaves the environment's name as it was.
    if (matrixNameId != -1)
        env.SetMatrixName(matrixNameId);
    return env;
}

LocatedTexEnv ShaderTexEnv::Locate(const PropertySheet* sheet) const
{
    LocatedTexEnv located;
    LocateShaderPropertyTexEnv(sheet, textureNameId, located.own, located.fallback);
    if (hasConstantColor)
        constantColor.Locate(sheet, located.constantColor);
    return located;
}

TexEnv& ShaderTexEnv::GetLocatedTexEnv(const LocatedTexEnv& located) const
{
    // The texture test runs on each call, not in Locate, because a texture can be assigned or
    // cleared without adding a name, which would leave the located pointers in use.
    TexEnv& env = located.own != nullptr && located.own->HasAssignedTexture() ? *located.own : *located.fallback;
    if (matrixNameId != -1)
        env.SetMatrixName(matrixNameId);
    return env;
}

std::pair<int, int> ShaderTexEnv::GetTexGen(const PropertySheet* sheet) const
{
    return GetShaderPropertyTexGen(sheet, textureNameId);
}
