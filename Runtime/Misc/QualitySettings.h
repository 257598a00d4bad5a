// The quality settings: six named quality levels and the current one, which survives restarts
// in the player preferences. Applying a level sets the texture limits; a change of
// anti-aliasing or vertical sync asks the screen for a fresh full-screen resolution.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One quality level.
struct QualitySetting
{
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowCascades = 1;
    float shadowDistance = 0.0f;
    int32_t blendWeights = 1;
    // Master texture limit 0..3; 0 is full resolution.
    int32_t textureQuality = 0;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool syncToVBL = false;
    bool softParticles = false;
    bool softVegetation = false;

    // Brings every field into its range after loading.
    void CheckConsistency();

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(QualitySettings, GlobalGameManager)

public:
    static constexpr int32_t kLevelCount = 6;
    static constexpr const char* kPreferenceKey = "VorixGraphicsQuality";

    QualitySettings(BaseAllocator* allocator, ObjectCreationMode mode);

    // The stored preference wins over the loaded level; the texture limits follow it.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // The default levels.
    void Reset() override;

    int32_t GetCurrentLevel() const { return m_EditorQuality; }
    // Clamped to 0..5; a new level is stored in the preferences and applied.
    void SetCurrentLevel(int32_t level, bool applyExpensive);
    // A previous level outside 0..5 counts as differing in every setting.
    void ApplySettings(int32_t previousLevel, bool applyExpensive);

    const QualitySetting& GetCurrent() const { return m_Levels[m_EditorQuality]; }
    // Levels 0 to 5; the index is not checked.
    const QualitySetting& GetLevel(int32_t level) const { return m_Levels[level]; }
    void SetPixelLightCount(int32_t count);
    void SetSoftVegetation(bool soft);
    // 0 or less gives 1, 3 gives 2, above 4 gives 4.
    void SetShadowCascades(int32_t cascades);
    // Negative gives 0.
    void SetShadowDistance(float distance);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    QualitySetting& Current() { return m_Levels[m_EditorQuality]; }

    int32_t m_DefaultStandaloneQuality = 3;
    int32_t m_DefaultWebPlayerQuality = 3;
    // The current level in the player.
    int32_t m_EditorQuality = 3;
    QualitySetting m_Levels[kLevelCount];
};

// The manager at manager-context index 13; the slot is not checked.
QualitySettings& GetQualitySettings();

// Shadow cascades are 1, 2 or 4.
int32_t ClampShadowCascades(int32_t cascades);

template <class TransferFunction> inline void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", 2049);
    transfer.Transfer(syncToVBL, "syncToVBL");
    transfer.Align();
}

template <class TransferFunction> inline void QualitySettings::Transfer(TransferFunction& transfer)
{
    static const char* const kLevelNames[kLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality", 2048);
    transfer.Transfer(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality", 2048);
    transfer.Transfer(m_EditorQuality, "m_EditorQuality", 2048);
    for (int32_t level = 0; level < kLevelCount; ++level)
        transfer.Transfer(m_Levels[level], kLevelNames[level], 2048);
}
