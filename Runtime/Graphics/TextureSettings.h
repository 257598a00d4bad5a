// The sampling settings every texture stores ("GLTextureSettings") and their application to a
// device texture under the process-wide lower and upper bounds on anisotropy.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeUtility.h"

struct GLTextureSettings
{
    // 0 nearest, 1 bilinear, 2 trilinear; 0 also turns anisotropy off.
    int32_t m_FilterMode = kTexFilterBilinear;
    // Requested anisotropy; 0 turns it off.
    int32_t m_Aniso = 1;
    // Handed to the texture environments that use the texture.
    float m_MipBias = 0.0f;
    // 0 repeat, 1 clamp.
    int32_t m_WrapMode = kTexWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

class TextureSettings
{
public:
    // Pushes the settings to the device texture; nothing when the id names no texture yet
    // (the upload applies them again).
    static void Apply(const GLTextureSettings& settings, unsigned textureID, int dimension, bool hasMipMap);
    // The anisotropy handed to the device for these settings under the current bounds.
    static int GetAppliedAnisoLevel(const GLTextureSettings& settings);
    static void SetAnisoLimits(int minimum, int maximum);
    static int GetMinAnisoLimit();
    static int GetMaxAnisoLimit();
};
