// Applying sampling settings to device textures, bounded by the process-wide anisotropy limits.
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct AnisoLimits
{
    int minimum = 1;
    int maximum = 16;
};

// The one set of limits for the process, built on first use, so it is ready even for calls made
// during static initialisation.
AnisoLimits& GetAnisoLimits()
{
    static AnisoLimits limits;
    return limits;
}
} // namespace

int TextureSettings::GetAppliedAnisoLevel(const GLTextureSettings& settings)
{
    // Tested before the limits, so a raised minimum does not turn anisotropy on for textures that
    // have it off or use nearest filtering.
    if (settings.m_Aniso == 0 || settings.m_FilterMode == kTexFilterNearest)
        return 1;
    const AnisoLimits& limits = GetAnisoLimits();
    // With limits 4 and 8, a request of 1 gives 4, 6 stays 6 and 16 gives 8. If the limits are
    // crossed, a request below the minimum still gets the minimum.
    if (settings.m_Aniso < limits.minimum)
        return limits.minimum;
    return settings.m_Aniso < limits.maximum ? settings.m_Aniso : limits.maximum;
}

void TextureSettings::Apply(const GLTextureSettings& settings, unsigned textureID, int dimension, bool hasMipMap)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsTexture(textureID))
        return;
    device.SetTextureParams(
        textureID, static_cast<TextureDimension>(dimension), static_cast<TextureFilterMode>(settings.m_FilterMode),
        static_cast<TextureWrapMode>(settings.m_WrapMode), GetAppliedAnisoLevel(settings), hasMipMap);
}

void TextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    // Only the stored limits change here; the device sees them the next time Apply runs for a
    // texture.
    AnisoLimits& limits = GetAnisoLimits();
    limits.minimum = minimum;
    limits.maximum = maximum;
    // Consistency reports only: the limits are kept as given.
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

int TextureSettings::GetMinAnisoLimit()
{
    return GetAnisoLimits().minimum;
}

int TextureSettings::GetMaxAnisoLimit()
{
    return GetAnisoLimits().maximum;
}
