// Journey tests: the real Fennoway executable on the built data folder, headless on its fixed
// clock and unpaced, driven by an event script, with preferences of its own. Each launch hands
// the test the player's exit status, its log and the state it dumped at exit.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

struct JourneyLaunch
{
    // The event script's text ("<frame> <event> [arguments]" lines).
    std::string events;
    // Frames before the player terminates; 0 leaves the end to the event script.
    int frames = 0;
    // "Class.field" of each script field the dump lists.
    std::vector<std::string> dumpFields;
    // Paced at 30 frames a second of real time instead of unpaced.
    bool paced = false;
    // Further player options, one argument each (for example "--screenshot", a path).
    std::vector<std::string> arguments;
    // Samples the player's resident memory while it runs.
    bool sampleResidentMemory = false;
    // When not empty: the player is killed (SIGKILL, as a crash or the system would end it)
    // as soon as its preferences file holds every one of these texts, looked at every 20 ms;
    // it is killed after two minutes without them all the same.
    std::vector<std::string> killOnceSaved;
};

struct JourneyResult
{
    int status = -1;
    // Standard output and standard error, in order.
    std::string log;
    // The state dump ({"frames", "gameObjects": [...]}); null when none was written.
    nlohmann::json state;
    // The state dump's file as the player wrote it; empty when none was written.
    std::string stateFile;
    // The player's resident set in kB, read every 100 ms of its run when the launch asked for it.
    std::vector<long> residentKilobytes;
    // The player was killed once its preferences held what the launch waited for.
    bool killedOnceSaved = false;

    // The log's error and warning lines. The console prints every severity alike, so an entry
    // counts when the engine's own code reported it (its location is a C++ source file: the
    // engine logs only what went wrong) or when it names an error, a warning or an exception,
    // as a script's exception does; a script's informational line does not count. Every other
    // line that names an error, a warning or an exception counts too.
    std::vector<std::string> ProblemLines() const;
    // The dumped game objects of that name, in instance-ID order.
    std::vector<nlohmann::json> GameObjectsNamed(const std::string& name) const;
};

// The whole of a file a run wrote (a screenshot, a sound, saved preferences); empty when it
// cannot be read.
std::string ReadJourneyFile(const std::string& path);

// An event script's tap of one finger at a point ("x y" of the screen as shown): down in one
// frame, up two frames later.
std::string JourneyTap(int frame, const std::string& point);

class JourneyRun
{
public:
    // A fresh folder for the preferences ($XDG_CONFIG_HOME) and the run's files.
    JourneyRun();
    ~JourneyRun();
    JourneyRun(const JourneyRun&) = delete;
    JourneyRun& operator=(const JourneyRun&) = delete;

    // Runs the player once; later launches keep the preferences of earlier ones.
    JourneyResult Launch(const JourneyLaunch& launch);

    const std::string& GetFolder() const { return m_Folder; }
    // The player's preferences file.
    std::string GetPreferencesPath() const;
    // The saved game the next launch starts from: integer preferences by key.
    void StartFrom(const std::map<std::string, int>& values) const;
    // The integer preference the last launch saved, or -1 when it saved none under the key.
    int SavedInt(const std::string& key) const;

private:
    std::string m_Folder;
    int m_Launches = 0;
};
