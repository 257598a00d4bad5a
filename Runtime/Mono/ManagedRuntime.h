// Start-up and shutdown of the embedded managed runtime: search paths, the root domain,
// the internal calls, the test that tells platform assemblies from script assemblies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Prints each search path, points the runtime at them, creates the root domain
// "Vorix Root Domain" and registers the kept internal calls. 1 on success, 0 when no
// root domain could be created. The class libraries and their configuration (the native
// libraries they bind) are the installed runtime's, so the search paths come first and
// the installed folders after them.
int StartManagedRuntime(const std::vector<std::string>& searchPaths);

// A run that must give the same results every time fixes the scripts' wall clock
// (DateTime.UtcNow, and DateTime.Now in the time zone of $TZ): from the runtime's start it reads
// this moment, in seconds since 1970-01-01 UTC, and stands still. Set before the runtime starts.
void SetFixedWallClock(int64_t unixSeconds);

// The search paths joined by ":", as the runtime's assembly path.
std::string JoinAssemblySearchPaths(const std::vector<std::string>& searchPaths);
// The search paths kept at start.
const std::vector<std::string>& GetManagedSearchPaths();

// Installs IsPlatformAssembly as the runtime's platform-assembly callback; called by the
// script manager before it opens assemblies.
void SetupAssemblyLoadCallbacks();
// Whether the assembly's directory (backslashes read as slashes) is one of the kept
// search paths; prints which it is.
bool IsPlatformAssembly(const char* assemblyPath);
bool IsPlatformAssemblyIn(const char* assemblyPath, const std::vector<std::string>& searchPaths);

// Shuts the runtime down for good: the log hook is removed, the runtime marked as
// shutting down, the root domain cleaned up. Our own threads attached to the runtime
// (the loading thread first) must be stopped and detached before.
void CleanupScriptingRuntime();

bool IsManagedRuntimeRunning();

// Calls the engine's class registration and then that of the script bridge's classes.
void RunClassRegistration();
