// The player's level bookkeeping, the level switch, and the pause and quit of the player.
#include "Runtime/Misc/Player.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Hide flag 4 (flags bit 6): scene closing leaves the object alone.
constexpr int kKeptAcrossLoadHideFlag = kDontSave;

// One word shared by GetPlayerPause and SetPlayerPause; it is handed out by reference so that the
// setter can compare and overwrite it in place.
int32_t& PlayerStateWord()
{
    static int32_t state = kPlayerRunning;
    return state;
}

// The engine has started once the player settings exist; while that manager class is not
// part of the engine, the build settings (loaded with it from "mainData") stand in for it.
bool IsPlayerStarted()
{
    return GetPlayerSettingsIfExists() != nullptr || GetBuildSettingsIfExists() != nullptr;
}

bool& ReturnedFromBackground()
{
    static bool returned = false;
    return returned;
}

// Stays -1 until SetTargetFrameRate stores a value; the value is kept as given, with no range
// check.
int32_t& TargetFrameRate()
{
    static int32_t frameRate = -1;
    return frameRate;
}

// A level "Cave" gives "BuildPlayer-Cave", and GetLevelFilesForLoad appends ".sharedAssets" to the
// same string for its shared file.
std::string StreamedLevelFile(const std::string& name)
{
    return "BuildPlayer-" + name;
}

// What the switch changed on the kept objects, so that exactly this can be undone. It holds
// instance IDs rather than pointers because the scene is closed between the marking and the
// undoing.
struct KeptObjects
{
    // Only objects whose flag was clear before; one that already carried the flag is not listed
    // and so keeps it after the switch.
    std::vector<int32_t> marked;
    std::vector<int32_t> wasActive;
};

// Marks every kept object and what it references so that closing the scene leaves them, and
// deactivates the active game objects among them for the switch.
KeptObjects MarkKeptObjects(const PlayerLevelState& state)
{
    // A set, so an object referenced by several kept ones is marked and deactivated once.
    std::set<int32_t> working;
    for (int32_t instanceID : state.keptObjects)
    {
        // A kept ID whose object has been destroyed yields null here and adds nothing.
        if (Object* object = PPtr<Object>::FromInstanceID(instanceID).Dereference())
            CollectReferencedInstanceIDs(*object, working);
    }
    KeptObjects kept;
    for (int32_t instanceID : working)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr)
            continue;
        if ((object->GetHideFlags() & kKeptAcrossLoadHideFlag) == 0)
        {
            kept.marked.push_back(instanceID);
            object->SetHideFlags(object->GetHideFlags() | kKeptAcrossLoadHideFlag);
        }
        if (object->IsDerivedFrom(ClassID::GameObject))
        {
            GameObject* gameObject = static_cast<GameObject*>(object);
            if (gameObject->IsActive())
            {
                // Only game objects found active are noted, so one that was already inactive
                // before the switch is not switched on by it.
                kept.wasActive.push_back(instanceID);
                gameObject->Deactivate(kWillUnloadSceneDeactivate);
            }
        }
    }
    return kept;
}

// Looks each ID up again and clears the flag only where MarkKeptObjects set it.
void UnmarkKeptObjects(const KeptObjects& kept)
{
    for (int32_t instanceID : kept.marked)
    {
        if (Object* object = InstanceIDToObject(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kKeptAcrossLoadHideFlag);
    }
}

void ReactivateKeptGameObjects(const KeptObjects& kept)
{
    for (int32_t instanceID : kept.wasActive)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(ClassID::GameObject))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        // One that became active again in the meantime is left alone, so it is not activated
        // twice.
        if (!gameObject->IsActive())
            gameObject->Activate();
    }
}
} // namespace

PlayerLevelState& GetPlayerLevelState()
{
    static PlayerLevelState state;
    return state;
}

void ResetPlayerLevelState()
{
    GetPlayerLevelState() = PlayerLevelState();
}

int32_t GetLoadedLevelIndex()
{
    return GetPlayerLevelState().loadedLevelIndex;
}

std::string GetLoadedLevelName()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? settings->GetLevelName(GetLoadedLevelIndex()) : std::string();
}

int32_t GetLevelCount()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

// Without a preload manager nothing can be queued, which counts as not loading.
bool IsLoadingLevel()
{
    PreloadManager* preload = GetPreloadManagerIfExists();
    return preload != nullptr && preload->IsLoading();
}

bool IsStreamedLevelAvailable(const std::string& name)
{
    return GetPersistentManager().IsRegisteredStream(StreamedLevelFile(name));
}

bool GetLevelFilesForLoad(const std::string& name, int32_t index, std::string& levelFile, std::string& sharedFile,
                          int32_t& levelIndex)
{
    // The outputs are cleared first, so a failed call leaves empty names and index -1 rather than
    // the caller's old values.
    levelFile.clear();
    sharedFile.clear();
    levelIndex = -1;
    // Only a request by name looks at the streamed levels, and there they win over a build level
    // of the same name. levelIndex stays -1 for them, as they have no place in the build's list.
    if (index == -1 && IsStreamedLevelAvailable(name))
    {
        levelFile = StreamedLevelFile(name);
        sharedFile = StreamedLevelFile(name) + ".sharedAssets";
        return true;
    }
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (index == -1)
        index = settings != nullptr ? settings->GetLevelIndexByName(name) : -1;
    // An index from the caller and one found by name meet here. The level counts only if the
    // settings name a file and that file exists in the data folder.
    const std::string file = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    if (!file.empty() && IsRegularFile(AppendPathName(GetDataFolderPath(), file)))
    {
        // The bare file name is returned, without the data folder used for the check. Index 3
        // gives the shared file "sharedassets3.assets".
        levelFile = file;
        levelIndex = index;
        sharedFile = FormatToString("sharedassets%d.assets", index);
        return true;
    }
    ErrorString(
        FormatToString("Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\n"
                       "To add a level to the build settings use the menu File->Build Settings...",
                       name.c_str(), index));
    return false;
}

void PlayerLoadLevel(int32_t index, const std::string& levelFile, const std::vector<int32_t>& preloadedObjects)
{
    PlayerLoadLevelObjects(GetPlayerLevelState(), index, levelFile, preloadedObjects);
}

void PlayerLoadLevelObjects(PlayerLevelState& state, int32_t index, const std::string& levelFile,
                            const std::vector<int32_t>& preloadedObjects)
{
    // The keyboard sits in the player's library above the core; the front installs the hook.
    GetPlayerHooks().hideKeyboardIfOpen();
    // The order matters: the flags must be set before CloseScene, which would otherwise take the
    // kept objects too, and are cleared right after it. An object that no kept one references any
    // more is thus not spared by the next switch.
    const KeptObjects kept = MarkKeptObjects(state);
    CloseScene();
    UnmarkKeptObjects(kept);
    // Set before the load, so code that runs during it and asks for the loaded level gets the new
    // index.
    state.loadedLevelIndex = index;
    FinishLoadLevel(levelFile, preloadedObjects);
    // Comes before the level message, which reaches active game objects only; the kept ones would
    // miss it if they were still inactive.
    ReactivateKeptGameObjects(kept);

    MessageData data = MessageData::FromInt(index);
    SendMessageToAllActiveGameObjects(GetEngineMessages().levelWasLoaded, &data);
    // Every level starts with the same random sequences of the particle systems.
    GetLevelLoadHooks().reseedRandomGenerators();
    GetTimeManager().NotifyLevelLoaded();
}

void MarkDontDestroyOnLoad(Object* object)
{
    GetPlayerLevelState().keptObjects.insert(object != nullptr ? object->GetInstanceID() : 0);
}

void DontDestroyOnLoadIfPlaying(Object* object)
{
    if (object != nullptr && IsWorldPlaying())
        MarkDontDestroyOnLoad(object);
}

int32_t GetTargetFrameRate()
{
    return TargetFrameRate();
}

void SetTargetFrameRate(int32_t frameRate)
{
    TargetFrameRate() = frameRate;
}

int32_t GetPlayerPause()
{
    return PlayerStateWord();
}

void SetPlayerPause(int32_t state)
{
    int32_t& current = PlayerStateWord();
    // Repeating the current state does nothing, and a paused player cannot fall back to the state
    // in between: with 2 stored, a request for 1 is dropped while 0 goes through.
    if (state == current || (current == kPlayerPaused && state == kPlayerPausing))
        return;
    // The stored state is still the old one here, so the same request can succeed later.
    if (GetBuildSettingsIfExists() == nullptr)
        return;
    // Only state 2 counts as paused; for state 1 audio is told false, like when running.
    const bool paused = state == kPlayerPaused;
    GetPlayerHooks().setAudioPause(paused);
    // The paused interval must not count as one frame's delta time.
    if (GameManager* time = LookupGameManager(ManagerContext::kTimeManager))
        static_cast<TimeManager*>(time)->UseDefaultDeltaNextFrame();
    if (paused)
    {
        // The cursor is released while paused; resuming does not lock it again here.
        ScreenManager& screen = GetScreenManager();
        screen.SetCursorInWindow(false);
        screen.ApplyShowCursor();
        screen.SetLockCursor(false);
    }
    // Stored before the message goes out, so a script that asks for the state while handling it
    // sees the new one. State 1 is stored too but sends no message.
    current = state;
    if (state == kPlayerPausing)
        return;
    MessageData data = MessageData::FromBool(paused);
    SendMessageToAllActiveGameObjects(GetEngineMessages().applicationPause, &data);
}

// Asks the scripts first and tears down afterwards, so a refused quit leaves network, cursor and
// preload manager as they were. Before the engine has started there is nobody to ask, and the quit
// goes ahead.
bool PlayerNotifyQuit(bool forced)
{
    if (!IsPlayerStarted())
        return true;
    const PlayerHooks& hooks = GetPlayerHooks();
    // Must come before the message: scripts clear the flag while handling it, and setting it
    // afterwards would wipe out their cancellation.
    hooks.setQuitAllowed(true);
    MessageData none;
    SendMessageToAllActiveGameObjects(GetEngineMessages().applicationQuit, &none);
    // A forced quit still sends the message but ignores the answer.
    if (!forced && hooks.isQuitAllowed && !hooks.isQuitAllowed())
        return false;
    if (GameManager* network = LookupGameManager(ManagerContext::kNetworkManager))
        network->ClearRuntimeState();
    if (GameManager* masterServer = LookupGameManager(ManagerContext::kMasterServerInterface))
        masterServer->ClearRuntimeState();
    ScreenManager& screen = GetScreenManager();
    screen.SetShowCursor(true);
    screen.SetCursorInWindow(false);
    screen.ApplyShowCursor();
    screen.SetLockCursor(false);
    StopPreloadManager();
    return true;
}

bool IsReturnedFromBackground()
{
    return ReturnedFromBackground();
}

void SetReturnedFromBackground(bool returned)
{
    ReturnedFromBackground() = returned;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    // An unchanged flag ends here, so setting true twice does not resume a player that was paused
    // in between.
    if (settings == nullptr || settings->GetRunInBackground() == run)
        return;
    settings->SetRunInBackground(run);
    // Switching the flag off does not pause by itself; it only changes the setting.
    if (run)
        SetPlayerPause(kPlayerRunning);
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetRunInBackground();
}
