// Journey runs of the player executable: a scratch folder per journey, the player spawned with
// its options and environment, its log and state dump read back.
#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Runs the player as a child process and turns what it leaves behind into a JourneyResult. Launch
// writes the event script, builds the arguments and environment, and has Spawn start the child
// with its output going to a log file. Spawn then waits in one of three ways: plainly, while
// sampling memory, or until given texts appear in the preferences, when it kills the child. Log
// and state dump are read only after the child has ended. Launches of one JourneyRun share the
// preferences folder but have numbered files of their own.
extern char** environ;

namespace
{
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// An empty line counts as blank too, since all_of is true for an empty range; callers that need to
// tell the two apart also test empty().
bool IsBlank(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The closing line of an engine log entry: "(Filename: ... Line: ...)", with an error number first
// when it has one.
bool IsLogEntryEnd(const std::string& line)
{
    return line.find("(Filename: ") != std::string::npos || line.find("(Error: ") != std::string::npos;
}

bool NamesAProblem(const std::string& line)
{
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"error", "warning", "exception"})
    {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

// The closing "(Filename: X Line: N)" of an entry the engine's C++ code logged.
bool ReportedByEngineCode(const std::string& closing)
{
    // The extension must stand directly before " Line:", so "(Filename: A.cpp Line: 12)" matches
    // while a location in a .cs file does not.
    for (const char* source : {".cpp Line:", ".h Line:", ".mm Line:"})
    {
        if (closing.find(source) != std::string::npos)
            return true;
    }
    return false;
}

// The player's environment without a display, with the journey's preferences folder.
std::vector<std::string> PlayerEnvironment(const std::string& configFolder)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable(*entry);
        // rfind with position 0 is a prefix test. An inherited XDG_CONFIG_HOME is left out so that
        // the one appended below is the only one.
        if (variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            variable.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(variable);
    }
    environment.push_back("XDG_CONFIG_HOME=" + configFolder);
    return environment;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are used. The closing null ends the list, as posix_spawn requires for argv and envp.
std::vector<char*> PointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The resident set of a running process in kB ("VmRSS" of its status), or -1 once it is gone.
long ResidentKilobytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        // Skips the six characters of "VmRSS:"; strtol passes over the padding and stops at the
        // unit.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Waits for the child; with samples given, reads its resident set every 100 ms until it exits.
bool WaitFor(pid_t child, int& status, std::vector<long>* samples)
{
    if (samples == nullptr)
        return waitpid(child, &status, 0) == child;
    for (;;)
    {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        // With WNOHANG, waitpid gives 0 while the child still runs, its id once it has ended, and
        // -1 on an error.
        if (waited != 0)
            return waited == child;
        const long resident = ResidentKilobytes(child);
        // A child that has exited but is not yet reaped has no resident set to report, so the -1
        // is kept out of the samples.
        if (resident > 0)
            samples->push_back(resident);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Whether the file holds every one of the texts.
bool HoldsAll(const std::string& path, const std::vector<std::string>& texts)
{
    const std::string contents = ReadJourneyFile(path);
    return std::all_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return contents.find(text) != std::string::npos; });
}

// Waits until the file holds the texts, then kills the child; true when the texts came.
bool KillOnceSaved(pid_t child, const std::string& path, const std::vector<std::string>& texts)
{
    // Two minutes in steps of 20 ms make 6000 polls; the time spent reading the file comes on top.
    constexpr int kPolls = 120000 / 20;
    for (int poll = 0; poll < kPolls; ++poll)
    {
        int status = 0;
        // A child that ends by itself gives false, even if it saved the texts just before. It is
        // reaped here, so its id must not be signalled afterwards.
        if (waitpid(child, &status, WNOHANG) == child)
            return false;
        if (HoldsAll(path, texts))
        {
            kill(child, SIGKILL);
            // Reaps the killed child so that no zombie stays behind and its files are final when
            // the caller reads them.
            waitpid(child, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return false;
}

// How a launch's process is watched while it runs.
struct Watch
{
    std::vector<long>* residentSamples = nullptr;
    std::string preferencesPath;
    // Borrowed from the launch, which must outlive the watch; null or an empty list means the
    // child is left to end by itself.
    const std::vector<std::string>* killOnceSaved = nullptr;
    bool killed = false;
};

// Runs the program with its output and errors into the log file; the exit status, or -1.
int Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, const std::string& logPath,
          Watch& watch)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1: both then share one file offset, so output and
    // errors land in the log in the order they were written.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv = PointersTo(arguments);
    std::vector<char*> envp = PointersTo(environment);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    if (watch.killOnceSaved != nullptr && !watch.killOnceSaved->empty())
    {
        watch.killed = KillOnceSaved(child, watch.preferencesPath, *watch.killOnceSaved);
        // The status is -1 whether or not the texts came; watch.killed tells the two apart.
        return -1;
    }
    int status = 0;
    if (!WaitFor(child, status, watch.residentSamples))
        return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

std::string ReadJourneyFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string JourneyTap(int frame, const std::string& point)
{
    // Frame 100 with "263 420" gives "100 touch began 0 263 420" and "102 touch ended 0 263 420".
    return std::to_string(frame) + " touch began 0 " + point + "\n" + std::to_string(frame + 2) + " touch ended 0 " +
           point + "\n";
}

// Works in two passes: the first finds each closing line and walks back to collect its entry, the
// second looks at the lines no entry claimed. Entries therefore come before loose lines in the
// result, whatever their order in the log.
std::vector<std::string> JourneyResult::ProblemLines() const
{
    const std::vector<std::string> lines = SplitLines(log);
    std::vector<bool> inEntry(lines.size(), false);
    std::vector<std::string> problems;
    for (size_t end = 0; end < lines.size(); ++end)
    {
        if (!IsLogEntryEnd(lines[end]))
            continue;
        // Back over the blank line before the closing one and the indented frames of a stack
        // trace, to the message's line.
        size_t start = end;
        // Passes only lines made of whitespace; a truly empty line stops the walk, as it does in
        // the steps below.
        while (start > 0 && IsBlank(lines[start - 1]) && !lines[start - 1].empty())
            --start;
        while (start > 0 && !lines[start - 1].empty() && std::isspace(static_cast<unsigned char>(lines[start - 1][0])))
            --start;
        // Takes in the unindented message line, unless it is the closing line of the entry before.
        // For "Msg", "  at F", " ", "(Filename: ...)" start goes from 3 to 0, and the blank line
        // is left out of the joined text.
        if (start > 0 && !lines[start - 1].empty() && !IsLogEntryEnd(lines[start - 1]))
            --start;
        std::string entry;
        for (size_t i = start; i <= end; ++i)
        {
            inEntry[i] = true;
            if (!IsBlank(lines[i]))
                entry += (entry.empty() ? "" : " | ") + lines[i];
        }
        if (ReportedByEngineCode(lines[end]) || NamesAProblem(entry))
            problems.push_back(entry);
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (!inEntry[i] && NamesAProblem(lines[i]))
            problems.push_back(lines[i]);
    }
    return problems;
}

std::vector<nlohmann::json> JourneyResult::GameObjectsNamed(const std::string& name) const
{
    std::vector<nlohmann::json> found;
    // Covers a missing dump, which leaves the state null, and one that could not be parsed.
    if (!state.is_object() || !state.contains("gameObjects"))
        return found;
    for (const nlohmann::json& gameObject : state["gameObjects"])
    {
        if (gameObject.value("name", std::string()) == name)
            found.push_back(gameObject);
    }
    return found;
}

JourneyRun::JourneyRun()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorix-journey-XXXXXX").string();
    // mkdtemp writes the final name into the pattern. If it fails, m_Folder stays empty, Launch
    // returns a default result with status -1 and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        m_Folder = pattern;
}

JourneyRun::~JourneyRun()
{
    std::error_code ignored;
    if (!m_Folder.empty())
        std::filesystem::remove_all(m_Folder, ignored);
}

std::string JourneyRun::GetPreferencesPath() const
{
    return m_Folder + "/config/Fennoway/defaults";
}

void JourneyRun::StartFrom(const std::map<std::string, int>& values) const
{
    const std::filesystem::path path = GetPreferencesPath();
    std::filesystem::create_directories(path.parent_path());
    // Opening truncates the file, so preferences of earlier launches are replaced and not merged.
    // A pair of "Points" and 6000 becomes the line "i Points=6000".
    std::ofstream defaults(path);
    defaults << "VorixUserDefaults 1\n";
    for (const auto& [key, value] : values)
        defaults << "i " << key << "=" << value << "\n";
}

int JourneyRun::SavedInt(const std::string& key) const
{
    std::ifstream defaults(GetPreferencesPath());
    // The "=" belongs to the prefix so that a key does not match a longer one that begins with it.
    const std::string prefix = "i " + key + "=";
    for (std::string line; std::getline(defaults, line);)
    {
        if (line.rfind(prefix, 0) == 0)
            return std::stoi(line.substr(prefix.size()));
    }
    return -1;
}

JourneyResult JourneyRun::Launch(const JourneyLaunch& launch)
{
    JourneyResult result;
    if (m_Folder.empty())
        return result;
    const std::string name = m_Folder + "/launch" + std::to_string(++m_Launches);
    const std::string eventsPath = name + ".events";
    const std::string statePath = name + ".json";
    const std::string logPath = name + ".log";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the player starts.
    std::ofstream(eventsPath) << launch.events;
    std::vector<std::string> arguments = {
        VORIX_JOURNEY_PLAYER, "--headless",   "--bundle", VORIX_JOURNEY_BUNDLE, "--events",
        eventsPath,           "--dump-state", statePath,  "--frames",           std::to_string(launch.frames)};
    if (!launch.paced)
        arguments.push_back("--unpaced");
    for (const std::string& field : launch.dumpFields)
    {
        arguments.push_back("--dump-field");
        arguments.push_back(field);
    }
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    Watch watch;
    watch.residentSamples = launch.sampleResidentMemory ? &result.residentKilobytes : nullptr;
    watch.preferencesPath = GetPreferencesPath();
    watch.killOnceSaved = &launch.killOnceSaved;
    result.status = Spawn(arguments, PlayerEnvironment(m_Folder + "/config"), logPath, watch);
    result.killedOnceSaved = watch.killed;
    result.log = ReadJourneyFile(logPath);
    result.stateFile = ReadJourneyFile(statePath);
    // With exceptions turned off, a damaged dump gives a discarded value that is no object, while
    // stateFile still holds the raw text.
    if (!result.stateFile.empty())
        result.state = nlohmann::json::parse(result.stateFile, nullptr, false);
    return result;
}
