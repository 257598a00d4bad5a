// Quality levels: their defaults, range checks, the current level and its application.
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/QualitySettingsBackend.h"
#include "Runtime/Misc/ScreenState.h"

#include <algorithm>

namespace
{
// Holds six quality levels, brings loaded values into range and applies the current level. After a
// load, PostLoadAwake lets the stored preference replace the level index and sends out the texture
// limits. Later changes go through SetCurrentLevel, which stores the new index and hands the old
// one to ApplySettings, where comparing the two decides whether the screen gets a new resolution
// request. The single-value setters edit the current level in place and mark the manager dirty
// without applying anything. m_EditorQuality indexes m_Levels unchecked, so the code here clamps
// it before use.
int32_t ClampLevel(int32_t level)
{
    return std::clamp(level, 0, QualitySettings::kLevelCount - 1);
}

QualitySetting MakeLevel(int32_t pixelLights, int32_t shadows, int32_t shadowResolution, int32_t cascades,
                         float shadowDistance, int32_t blendWeights, int32_t textureQuality, int32_t aniso,
                         int32_t antiAliasing, bool softParticles, bool softVegetation)
{
    QualitySetting setting;
    setting.pixelLightCount = pixelLights;
    setting.shadows = shadows;
    setting.shadowResolution = shadowResolution;
    setting.shadowCascades = cascades;
    setting.shadowDistance = shadowDistance;
    setting.blendWeights = blendWeights;
    setting.textureQuality = textureQuality;
    setting.anisotropicTextures = aniso;
    setting.antiAliasing = antiAliasing;
    setting.syncToVBL = false;
    setting.softParticles = softParticles;
    setting.softVegetation = softVegetation;
    return setting;
}
} // namespace

int32_t ClampShadowCascades(int32_t cascades)
{
    if (cascades <= 0)
        return 1;
    if (cascades == 3)
        return 2;
    // Only 1, 2 and values from 4 up get this far, so the result is 1, 2 or 4; 7 becomes 4.
    return std::min(cascades, 4);
}

void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 2);
    shadowCascades = ClampShadowCascades(shadowCascades);
    shadowDistance = std::max(shadowDistance, 0.0f);
    // Leaves 1, 2 or 4 weights: 3 drops to 2, and 5 or more drops to 4.
    if (blendWeights <= 0)
        blendWeights = 1;
    else if (blendWeights >= 5)
        blendWeights = 4;
    else if (blendWeights == 3)
        blendWeights = 2;
    textureQuality = std::clamp(textureQuality, 0, 3);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
}

QualitySettings::QualitySettings(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
    // Gives the levels their defaults before any load. Reset leaves m_EditorQuality alone, so it
    // keeps its initial 3.
    Reset();
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_Levels[0] = MakeLevel(0, 0, 0, 1, 30.0f, 1, 1, 0, 0, false, false);
    m_Levels[1] = MakeLevel(0, 0, 0, 1, 30.0f, 2, 0, 0, 0, false, false);
    m_Levels[2] = MakeLevel(1, 1, 0, 1, 30.0f, 2, 0, 1, 0, false, false);
    m_Levels[3] = MakeLevel(2, 2, 1, 2, 100.0f, 2, 0, 1, 0, false, true);
    m_Levels[4] = MakeLevel(3, 2, 2, 2, 150.0f, 4, 0, 2, 2, true, true);
    m_Levels[5] = MakeLevel(4, 2, 2, 4, 300.0f, 4, 0, 2, 2, true, true);
}

void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    for (QualitySetting& level : m_Levels)
        level.CheckConsistency();
    m_EditorQuality = ClampLevel(m_EditorQuality);
}

void QualitySettings::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    const QualitySettingsBackend& backend = GetQualitySettingsBackend();
    // The loaded level serves as the default, so it stays when no preference is stored.
    if (backend.getPreferenceInt != nullptr)
        m_EditorQuality = backend.getPreferenceInt(kPreferenceKey, m_EditorQuality);
    // The preference comes from outside and may hold any number; ApplySettings indexes m_Levels
    // with it next.
    m_EditorQuality = ClampLevel(m_EditorQuality);
    // With false, only the texture limits are set and the previous level is never looked at.
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentLevel(int32_t level, bool applyExpensive)
{
    // Clamping comes before the comparison, so asking for 9 while at level 5 counts as no change
    // and writes nothing.
    level = ClampLevel(level);
    if (level == m_EditorQuality)
        return;
    // Saved before the overwrite, because ApplySettings finds the new level through
    // m_EditorQuality and can learn the old one only from its argument.
    const int32_t previous = m_EditorQuality;
    m_EditorQuality = level;
    SetDirty();
    GetQualitySettingsBackend().setPreferenceInt(kPreferenceKey, level);
    ApplySettings(previous, applyExpensive);
}

void QualitySettings::ApplySettings(int32_t previousLevel, bool applyExpensive)
{
    const QualitySetting& current = GetCurrent();
    const QualitySettingsBackend& backend = GetQualitySettingsBackend();
    backend.setAnisoLimit(current.anisotropicTextures);
    backend.setMasterTextureLimit(current.textureQuality);
    if (!applyExpensive)
        return;
    if (previousLevel >= 0 && previousLevel < kLevelCount)
    {
        const QualitySetting& previous = m_Levels[previousLevel];
        // With the default levels, going from 4 to 5 stops here, as both have anti-aliasing 2 and
        // no sync; going from 3 to 4 changes anti-aliasing from 0 to 2 and goes on to the request.
        if (previous.antiAliasing == current.antiAliasing && previous.syncToVBL == current.syncToVBL)
            return;
    }
    ScreenState& screen = GetScreenState();
    screen.RequestResolution(screen.GetWidth(), screen.GetHeight(), true, screen.GetRefreshRate());
}

void QualitySettings::SetPixelLightCount(int32_t count)
{
    Current().pixelLightCount = count;
    SetDirty();
}

void QualitySettings::SetSoftVegetation(bool soft)
{
    Current().softVegetation = soft;
    SetDirty();
}

void QualitySettings::SetShadowCascades(int32_t cascades)
{
    // Uses the same rule as CheckConsistency, so a value set at run time is not altered by a later
    // check.
    Current().shadowCascades = ClampShadowCascades(cascades);
    SetDirty();
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = std::max(distance, 0.0f);
    SetDirty();
}

QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
