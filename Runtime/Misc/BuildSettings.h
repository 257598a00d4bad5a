// The build settings: the global manager that lists the build's levels and their data files,
// says whether it is a debug build and which engine version made it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

class BuildSettings : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(BuildSettings, GlobalGameManager)

public:
    BuildSettings(BaseAllocator* allocator, ObjectCreationMode mode);

    // Fills the level file names and the numeric version; a build always has level 0.
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // The scene paths of the build's levels, for the data builder; PostLoadAwake derives the
    // level files.
    void SetLevels(std::vector<std::string> levels) { m_Levels = std::move(levels); }

    // Empty for an index outside the levels.
    std::string GetLevelFileName(int index) const;
    // The scene path's last component without its extension; empty outside the levels.
    std::string GetLevelName(int index) const;
    // The first level whose name equals the name, ASCII case ignored; -1 when none.
    int GetLevelIndexByName(const std::string& name) const;
    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
    bool IsDebugBuild() const { return m_IsDebugBuild; }
    bool IsDynamicBatchingEnabled() const { return m_EnableDynamicBatching; }
    const std::string& GetVersion() const { return m_Version; }
    int32_t GetNumericVersion() const { return m_NumericVersion; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::vector<std::string> m_Levels;
    // Stored and written back, not used by the engine.
    bool m_Reserved[6] = {};
    bool m_EnableDynamicBatching = true;
    bool m_IsDebugBuild = true;
    std::string m_Version = "1.6.0";
    std::string m_ReservedText;

    std::vector<std::string> m_LevelFileNames;
    int32_t m_NumericVersion;
};

BuildSettings& GetBuildSettings();
// Null before the global managers are loaded.
BuildSettings* GetBuildSettingsIfExists();

// Packs "major.minor.fix", a type letter and a build number ("3.1.0f2") into hexadecimal
// digits from the top: major (two digits), minor, fix, type code, build number (three digits).
int32_t ParseVersionNumber(const std::string& version);

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Levels, "levels");
    for (int i = 0; i < 6; ++i)
    {
        static const char* const kReservedKeys[6] = {"m_Reserved0", "m_Reserved1", "m_Reserved2",
                                                     "m_Reserved3", "m_Reserved4", "m_Reserved5"};
        transfer.Transfer(m_Reserved[i], kReservedKeys[i]);
    }
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_ReservedText, "m_ReservedText");
}
