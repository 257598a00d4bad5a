// Texture stages of passes.
#include "Runtime/Shaders/ShaderTexEnv.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TexEnv.h"

TexEnv& ShaderTexEnv::GetTexEnv(const PropertySheet* sheet) const
{
    TexEnv& env = GetShaderPropertyTexEnv(sheet, textureNameId, kTexDimAny);
    if (matrixNameId != -1)
        env.SetMatrixName(matrixNameId);
    return env;
}

std::pair<int, int> ShaderTexEnv::GetTexGen(const PropertySheet* sheet) const
{
    return GetShaderPropertyTexGen(sheet, textureNameId);
}
