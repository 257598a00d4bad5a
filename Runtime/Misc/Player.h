// The player's level bookkeeping (which level is loaded, which objects survive a level change,
// how a level's files are found, the level switch) and its run state: pause, quit, background.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Object;

struct PlayerLevelState
{
    int32_t loadedLevelIndex = 0;
    // Instance IDs marked to survive level loads; destroyed ones simply fail to dereference.
    std::set<int32_t> keptObjects;
};

PlayerLevelState& GetPlayerLevelState();
// The first level's load starts over: level 0, nothing kept.
void ResetPlayerLevelState();

int32_t GetLoadedLevelIndex();
// The build settings' name of the loaded level; empty when it is outside the build's levels.
std::string GetLoadedLevelName();
int32_t GetLevelCount();
// The preload manager has work queued or running.
bool IsLoadingLevel();
// The persistent manager knows a streamed level file of that name ("BuildPlayer-" + name).
bool IsStreamedLevelAvailable(const std::string& name);

// The files of a level to load by name (index -1) or by index; logs and returns false when
// the level is neither streamed nor in the build.
bool GetLevelFilesForLoad(const std::string& name, int32_t index, std::string& levelFile, std::string& sharedFile,
                          int32_t& levelIndex);

// The replacing level switch, once the loading thread has read the level: keeps the marked
// objects and what they own, closes the scene, loads the level and tells the scripts.
void PlayerLoadLevel(int32_t index, const std::string& levelFile, const std::vector<int32_t>& preloadedObjects);
void PlayerLoadLevelObjects(PlayerLevelState& state, int32_t index, const std::string& levelFile,
                            const std::vector<int32_t>& preloadedObjects);

// Null marks nothing that can survive (instance ID 0 is kept as given).
void MarkDontDestroyOnLoad(Object* object);
// For objects that loaders make on a script's behalf: kept only while the world plays.
void DontDestroyOnLoadIfPlaying(Object* object);

// The player state: 0 running, 2 paused (1 lies between them and is never used by the
// player). No frame runs and touches do not age while it is not 0.
enum PlayerState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,
    kPlayerPaused = 2,
};
int32_t GetPlayerPause();
// Pausing and resuming tell audio, the time manager and the scripts (OnApplicationPause);
// ignored before the global managers are loaded.
void SetPlayerPause(int32_t state);
// The player settings' flag; switching it on resumes a paused player.
void SetRunInBackground(bool run);
bool GetRunInBackground();
// Tells the scripts the player quits (OnApplicationQuit) and stops the loading thread; false
// when a script cancelled a quit that was not forced.
bool PlayerNotifyQuit(bool forced);

// Set when the application comes back from the background; the audio manager reads and clears
// it at its next unpause, which then rebuilds the audio system first.
bool IsReturnedFromBackground();
void SetReturnedFromBackground(bool returned);

// A stored value only; the player paces at its fixed rate.
int32_t GetTargetFrameRate();
void SetTargetFrameRate(int32_t frameRate);
