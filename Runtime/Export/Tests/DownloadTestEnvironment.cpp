// Starts the engine once for the download tests as the player does (static registrations, the
// engine's classes, a persistent manager), with the data folder and the download cache in a
// temporary folder of the run; this thread is the main thread.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class DownloadTestEnvironment : public EngineTestEnvironment
{
public:
    DownloadTestEnvironment() : EngineTestEnvironment(&RegisterAllClasses) {}

    void SetUp() override
    {
        char pattern[] = "/tmp/vorix-downloads-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        EngineTestEnvironment::SetUp();
        SetDataFolderPath(m_Folder);
        SetCacheRootFolder(m_Folder + "/Cache");
        m_Manager = std::make_unique<PathNamePersistentManager>(2);
    }
    void TearDown() override
    {
        EngineTestEnvironment::TearDown();
        m_Manager.reset();
        DeleteFileOrDirectory(m_Folder);
    }

private:
    std::string m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

::testing::Environment* const kDownloadTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new DownloadTestEnvironment);
} // namespace
