// The player settings and their name defaults.
#include "Runtime/Misc/PlayerSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"

namespace
{
// Repairs the player's settings after they are loaded or checked, and hands out the manager that
// holds them. Both paths share one defaulting step for the two names, and the consistency check
// also bounds the rendering path.
constexpr const char* kDefaultCompanyName = "YourCompanyName";
// The product name a new project starts with; the player shows the data folder's name instead.
constexpr const char* kPlaceholderProductName = "VorixPlayer";
constexpr int32_t kLastRenderingPath = 2;
} // namespace

PlayerSettings::PlayerSettings(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
}

void PlayerSettings::ApplyNameDefaults()
{
    // Only an empty company name is replaced; the default text itself, if stored, stays as it is.
    if (m_CompanyName.empty())
        m_CompanyName = kDefaultCompanyName;
    // The data folder path has to be set before this runs; PlayerInitEngineNoGraphics sets it
    // before it reads the global managers.
    if (m_ProductName.empty() || m_ProductName == kPlaceholderProductName)
        m_ProductName = GetLastPathNameComponent(GetDataFolderPath());
}

void PlayerSettings::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    ApplyNameDefaults();
}

void PlayerSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ApplyNameDefaults();
    // A stored -1 becomes 0 and a stored 7 becomes 2.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, kLastRenderingPath);
}

void PlayerSettings::SetRunInBackground(bool run)
{
    m_RunInBackground = run;
    SetDirty();
}

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsIfExists()
{
    return static_cast<PlayerSettings*>(LookupGameManager(ManagerContext::kPlayerSettings));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
