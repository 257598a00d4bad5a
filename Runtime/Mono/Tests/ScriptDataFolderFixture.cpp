// The scratch data folder of script tests that write and read data files.
#include "Runtime/Mono/Tests/ScriptDataFolderFixture.h"

#include <cstdlib>
#include <filesystem>

#include "Runtime/Serialize/FileUtilities.h"

void ScriptDataFolderFixture::SetUp()
{
    ScriptSceneFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vorix-script-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    m_SavedDataFolder = GetDataFolderPath();
    SetDataFolderPath(m_Folder);
    m_Manager = std::make_unique<PathNamePersistentManager>(2);
    WriteFiles();
    // A fresh manager, as a new run of the player would have; the old one goes first.
    m_Manager.reset();
    m_Manager = std::make_unique<PathNamePersistentManager>(2);
}

void ScriptDataFolderFixture::TearDown()
{
    m_Manager.reset();
    SetDataFolderPath(m_SavedDataFolder);
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
    ScriptSceneFixture::TearDown();
}
