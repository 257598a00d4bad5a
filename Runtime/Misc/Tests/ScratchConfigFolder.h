// A test process's own configuration folder: XDG_CONFIG_HOME points at a new folder under the
// temporary directory for as long as the process runs its tests, so that the preferences tests
// write and delete never touch the user's own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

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
        return true;
    }

    // Removes the folder and what the tests left in it.
    void Remove()
    {
        if (m_Path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
        m_Path.clear();
    }

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};
