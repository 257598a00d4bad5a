// A test process's own configuration folder: XDG_CONFIG_HOME points at a new folder under the
// temporary directory for as long as the process runs its tests, so that the preferences tests
// write and delete never touch the user's own. A preferences store writes what waits when it
// goes away, at the process's exit after the tests' tear-down, so the folder is removed once
// more at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class ScratchConfigFolder
{
public:
    // Makes the folder and points XDG_CONFIG_HOME at it; false when no folder could be made.
    bool Make()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return false;
        m_Path = pattern;
        setenv("XDG_CONFIG_HOME", m_Path.c_str(), 1);
        RemoveAtExit(m_Path);
        return true;
    }

    // Removes the folder and what the tests left in it.
    void Remove()
    {
        if (m_Path.empty())
            return;
        RemoveFolder(m_Path);
        m_Path.clear();
    }

    const std::string& Path() const { return m_Path; }

private:
    static void RemoveFolder(const std::string& path)
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    // The exit handler runs after the destructors of the stores made since it was registered.
    // The list is never destroyed, so that it outlives every exit step.
    static void RemoveAtExit(const std::string& path)
    {
        static std::vector<std::string>& paths = *new std::vector<std::string>;
        static const bool registered = std::atexit([] {
                                           for (const std::string& each : paths)
                                               RemoveFolder(each);
                                       }) == 0;
        if (registered)
            paths.push_back(path);
    }

    std::string m_Path;
};
