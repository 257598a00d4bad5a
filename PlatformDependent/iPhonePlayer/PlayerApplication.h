// The player's run on this host: the command line, the screen backend (headless or an SDL2
// window), the host's events handed to the application delegate, and the run loop that serves
// the pacing thread's frames until the application terminates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file and folder options hold absolute paths: relative ones are taken from the working
// directory when the options are read (the engine resolves relative paths against the data
// folder).
struct PlayerOptions
{
    // The folder that holds "Data"; empty for the folder of the executable.
    std::string bundlePath;
    // A window when a display is there, unless headless is asked for.
    bool headless = false;
    // Frames to run before terminating; 0 runs until the application is told to terminate.
    int32_t frames = 0;
    // A PNG of the last frame, written before terminating.
    std::string screenshotPath;
    // The headless backend's event script.
    std::string eventScriptPath;
    int32_t width = 320;
    int32_t height = 480;
    // The headless run takes its fixed-clock frames one after the other without waiting for
    // real time; frame times, and so the results, are those of a paced run.
    bool unpaced = false;
    // The game objects and the named script fields, written as JSON when the application
    // terminates.
    std::string dumpStatePath;
    // "Class.field" of each script field the state dump lists.
    std::vector<std::string> dumpFields;
    // Headless: the run's mixed sound as a 16-bit stereo WAV file.
    std::string soundPath;
    // For a reproducible run: the scripts' wall clock stands at this moment (seconds since
    // 1970-01-01 UTC) ...
    bool fixedWallClock = false;
    int64_t wallClockSeconds = 0;
    // ... and local time is that of this zone of the system's time zone database.
    std::string timeZone;
};

// "--frames N", "--screenshot FILE", "--events FILE", "--headless", "--bundle DIR",
// "--size WxH", "--unpaced", "--dump-state FILE", "--dump-field Class.field" (repeatable),
// "--sound FILE", "--wall-clock YYYY-MM-DDTHH:MM:SSZ" (UTC), "--time-zone NAME" (for example
// "Europe/Helsinki").
// False with a message for anything else.
bool ParsePlayerOptions(const std::vector<std::string>& arguments, PlayerOptions& options, std::string& error);

// The path taken from the working directory when it is relative; unchanged when absolute or
// empty.
std::string AbsoluteFromWorkingDirectory(const std::string& path);

// Whether a window can be opened: $DISPLAY or $WAYLAND_DISPLAY is set.
bool IsDisplayAvailable();

// Runs the player and answers the process's exit status.
int RunPlayerApplication(const PlayerOptions& options);
