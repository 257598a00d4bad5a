// Internal calls of VorixEngine.QualitySettings: the current level and the settings of the
// current level, and the graphics device's limit of queued frames.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/QualitySettings.h"

// Passes script reads and writes of the quality settings on to two engine objects and keeps no
// state of its own. The level and the per-level values go through GetQualitySettings, where
// getters read the entry GetCurrent returns, so their answers follow the current level. The queued
// frame limit goes to the graphics device instead.
int32_t QualitySettings_get_currentLevel()
{
    return GetQualitySettings().GetCurrentLevel();
}

void QualitySettings_set_currentLevel(int32_t value)
{
    // A direct choice of level passes true as the second argument, while the two step calls pass
    // false.
    GetQualitySettings().SetCurrentLevel(value, true);
}

void QualitySettings_IncreaseLevel()
{
    QualitySettings& settings = GetQualitySettings();
    // From level 2 this requests 3; the sum is handed on without a range check here.
    settings.SetCurrentLevel(settings.GetCurrentLevel() + 1, false);
}

void QualitySettings_DecreaseLevel()
{
    QualitySettings& settings = GetQualitySettings();
    // From level 0 this requests -1, so SetCurrentLevel has to accept an index below the first
    // level.
    settings.SetCurrentLevel(settings.GetCurrentLevel() - 1, false);
}

int32_t QualitySettings_get_pixelLightCount()
{
    return GetQualitySettings().GetCurrent().pixelLightCount;
}

void QualitySettings_set_pixelLightCount(int32_t value)
{
    GetQualitySettings().SetPixelLightCount(value);
}

int32_t QualitySettings_get_shadowCascades()
{
    return GetQualitySettings().GetCurrent().shadowCascades;
}

void QualitySettings_set_shadowCascades(int32_t value)
{
    GetQualitySettings().SetShadowCascades(value);
}

float QualitySettings_get_shadowDistance()
{
    return GetQualitySettings().GetCurrent().shadowDistance;
}

void QualitySettings_set_shadowDistance(float value)
{
    GetQualitySettings().SetShadowDistance(value);
}

MonoBoolean QualitySettings_get_softVegetation()
{
    return GetQualitySettings().GetCurrent().softVegetation ? 1 : 0;
}

void QualitySettings_set_softVegetation(MonoBoolean value)
{
    GetQualitySettings().SetSoftVegetation(value != 0);
}

int32_t QualitySettings_get_maxQueuedFrames()
{
    return GetGfxDevice().GetMaxQueuedFrames();
}

void QualitySettings_set_maxQueuedFrames(int32_t value)
{
    GetGfxDevice().SetMaxQueuedFrames(value);
}
