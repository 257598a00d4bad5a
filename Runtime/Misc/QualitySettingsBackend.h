// What the quality settings change outside the engine core: the player preference that keeps
// the current level, and the texture limits. The player installs the real ones; until then
// preferences read their defaults and writes and limits go nowhere.
#pragma once

#include <cstdint>
#include <string>

class QualitySettingsBackend
{
public:
    virtual ~QualitySettingsBackend() = default;

    virtual int32_t GetPreferenceInt(const std::string& key, int32_t defaultValue) = 0;
    virtual void SetPreferenceInt(const std::string& key, int32_t value) = 0;
    virtual void SetAnisoLimit(int32_t mode) = 0;
    virtual void SetMasterTextureLimit(int32_t limit) = 0;
};

// The installed backend, or the default one.
QualitySettingsBackend& GetQualitySettingsBackend();
// Installs a backend the caller keeps alive; null goes back to the default.
void SetQualitySettingsBackend(QualitySettingsBackend* backend);
