// Engine start-up and shutdown of the player: from the application bundle to a running
// first level, and back. Main thread only.
#pragma once

#include <string>

// Starts the managed runtime, the engine, the graphics device and the first level. Returns
// only on success: a failing step prints its line and ends the process with status 1.
void PlayerStartEngine(const char* bundlePath);

// The engine's classes, the script bridge's, the player's own and those of every subsystem the
// player links; the class-registration function the player and the data builder start with.
void RegisterPlayerEngineClasses();

// The steps of PlayerStartEngine up to the first level, the last of them the check that every
// required hook is installed; on failure the console line that the player prints before it
// exits, empty on success.
std::string PlayerStartEngineSteps(const std::string& bundlePath);

bool PlayerInitEngineNoGraphics(const std::string& dataPath, const std::string& appPath);
bool PlayerInitEngineGraphics(bool batchMode);
// The graphics device through the platform's window hook, kept as the global device.
bool SetupGlobalGfxDevice();
void PlayerLoadFirstLevel();

// Tells the scripts, stops loading, saves the preferences, takes the engine down when cleanup
// is set and ends the input; false when a script cancelled a quit that was not forced.
bool PlayerShutdown(bool cleanup, bool forced);

// The application path given at start-up.
const std::string& GetPlayerApplicationPath();

// The screen orientation of the player settings' default orientation: 0 portrait, 1 portrait
// upside down, 2 landscape right, 3 landscape left; 0 (none) for any other value.
int ScreenOrientationForDefault(int defaultScreenOrientation);
