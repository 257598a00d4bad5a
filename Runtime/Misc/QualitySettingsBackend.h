// What the quality settings change outside the engine core: the player preference that keeps
// the current level, and the texture limits. The player fills the entries; until then
// preferences read their defaults and writes and limits go nowhere.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Utilities/HookTable.h"

struct QualitySettingsBackend : HookTable
{
    QualitySettingsBackend() : HookTable("QualitySettingsBackend") {}

    Hook<int32_t(const std::string& key, int32_t defaultValue)> getPreferenceInt{*this, "getPreferenceInt"};
    Hook<void(const std::string& key, int32_t value)> setPreferenceInt{*this, "setPreferenceInt"};
    Hook<void(int32_t mode)> setAnisoLimit{*this, "setAnisoLimit"};
    Hook<void(int32_t limit)> setMasterTextureLimit{*this, "setMasterTextureLimit"};
};

// The process-wide table.
QualitySettingsBackend& GetQualitySettingsBackend();

// Fills every entry with the same-named member function of the backend, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallQualitySettingsBackend(Implementation& backend)
{
    static Implementation* installed = nullptr;
    installed = &backend;
    QualitySettingsBackend& hooks = GetQualitySettingsBackend();
    hooks.SetSource(&backend);
    hooks.getPreferenceInt = [](const std::string& key, int32_t defaultValue) {
        return installed->GetPreferenceInt(key, defaultValue);
    };
    hooks.setPreferenceInt = [](const std::string& key, int32_t value) { installed->SetPreferenceInt(key, value); };
    hooks.setAnisoLimit = [](int32_t mode) { installed->SetAnisoLimit(mode); };
    hooks.setMasterTextureLimit = [](int32_t limit) { installed->SetMasterTextureLimit(limit); };
}
