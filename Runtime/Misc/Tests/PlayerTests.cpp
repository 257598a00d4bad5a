// The player's level bookkeeping: finding a level's files, and the level switch keeping the
// objects marked to survive it with everything they reference.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/Tests/LevelDataFolderTest.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Checks how a level's files are found and which objects survive a replacing level switch, on top
// of the data folder fixture. The player's level state is shared by the whole process, so it is
// reset on both sides of each test. A test that switches levels writes the folder and starts the
// engine first. LoadLevel then reads the level on the test's thread and passes its managers to
// PlayerLoadLevel. Objects made at run time come from MakeGameObject and are in no file.
class PlayerLevelTest : public LevelDataFolderTest
{
protected:
    void SetUp() override
    {
        LevelDataFolderTest::SetUp();
        ResetPlayerLevelState();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the level state goes first, then the base class destroys the
        // objects.
        ResetPlayerLevelState();
        LevelDataFolderTest::TearDown();
    }

    static GameObject* MakeGameObject(bool active)
    {
        GameObject* gameObject = NewFileTestObject<GameObject>();
        gameObject->AddComponentInternal(NewFileTestObject<Transform>());
        // The transform is already attached when the object is activated. Without activation the
        // object stays inactive, which the switch test uses for its sleeper.
        if (active)
            gameObject->Activate();
        return gameObject;
    }

    // The replacing switch as the level operation's main-thread step runs it.
    static void LoadLevel(int32_t index, const std::string& levelPath)
    {
        const ReadLevel read = ReadLevelAsTheLoadingThreadDoes(levelPath, kShared, false);
        PlayerLoadLevel(index, levelPath, read.managers);
    }
};
} // namespace

TEST_F(PlayerLevelTest, LevelFilesAreFoundByNameByIndexOrAsAStreamedLevel)
{
    WriteDataFolder();
    StartEngine();
    struct Case
    {
        const char* name;
        int32_t index;
        bool found;
        const char* levelFile;
        const char* sharedFile;
        int32_t levelIndex;
    };
    // The cases hold only a character pointer, so this string has to outlive the loop over them.
    const std::string firstLevelName = GetBuildSettingsIfExists()->GetLevelName(0);
    const Case cases[] = {
        // The first level of a build lives in "mainData".
        {firstLevelName.c_str(), -1, true, kMainData, "sharedassets0.assets", 0},
        {"", 0, true, kMainData, "sharedassets0.assets", 0},
        {"No such level", -1, false, "", "", -1},
        {"", 7, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        // The results start with wrong values, so a failed lookup passes only if it overwrites
        // them with empty names and -1.
        std::string levelFile = "stale", sharedFile = "stale";
        int32_t levelIndex = 99;
        // A new recorder for each case keeps messages from earlier cases out of the count.
        TestLogRecorder log;
        EXPECT_EQ(GetLevelFilesForLoad(c.name, c.index, levelFile, sharedFile, levelIndex), c.found)
            << c.name << c.index;
        EXPECT_EQ(levelFile, c.levelFile);
        EXPECT_EQ(sharedFile, c.sharedFile);
        EXPECT_EQ(levelIndex, c.levelIndex);
        // For the last case this reads "Level '' (7) couldn't be loaded", followed by the reason.
        const std::string message = "Level '" + std::string(c.name) + "' (" + std::to_string(c.index) +
                                    ") couldn't be loaded because it has not been added to the build settings.";
        EXPECT_EQ(log.CountContaining(message), c.found ? 0u : 1u) << c.name << c.index;
    }

    // A registered streamed level wins for a load by name.
    ASSERT_TRUE(Manager().LoadStream("BuildPlayer-Reef", DataPath(kLevel)));
    // Only the level's own stream was registered. The shared file's name is still expected, made
    // from the stream name, and the index is -1 because the level was not found through the build
    // settings.
    std::string levelFile, sharedFile;
    int32_t levelIndex = 0;
    EXPECT_TRUE(IsStreamedLevelAvailable("Reef"));
    EXPECT_TRUE(GetLevelFilesForLoad("Reef", -1, levelFile, sharedFile, levelIndex));
    EXPECT_EQ(levelFile, "BuildPlayer-Reef");
    EXPECT_EQ(sharedFile, "BuildPlayer-Reef.sharedAssets");
    EXPECT_EQ(levelIndex, -1);
}

TEST_F(PlayerLevelTest, TheSwitchKeepsMarkedObjectsWithWhatTheyReferenceAndTheirActivation)
{
    WriteDataFolder();
    StartEngine();
    LoadLevel(0, kLevel);
    ASSERT_NE(FindGameObject("Root"), nullptr);

    // A run-time game object whose component references a material that references a
    // texture; neither asset is in a file, so only the mark keeps them.
    GameObject* keeper = MakeGameObject(true);
    FileTestComponent* holder = NewFileTestObject<FileTestComponent>();
    keeper->AddComponentInternal(holder);
    FileTestAsset* material = NewFileTestObject<FileTestAsset>();
    FileTestAsset* texture = NewFileTestObject<FileTestAsset>();
    material->m_Link = texture;
    holder->m_Target = material;
    GameObject* sleeper = MakeGameObject(false);
    GameObject* unmarked = MakeGameObject(true);
    // The IDs are noted before the switch, as a pointer to an object that did not survive could
    // not be used for the check.
    const int32_t ids[] = {keeper->GetInstanceID(), material->GetInstanceID(), texture->GetInstanceID(),
                           sleeper->GetInstanceID()};
    const int32_t unmarkedID = unmarked->GetInstanceID();
    MarkDontDestroyOnLoad(keeper);
    MarkDontDestroyOnLoad(sleeper);
    // A null mark is accepted and shows up in the last check as ID 0.
    MarkDontDestroyOnLoad(nullptr);

    TestLogRecorder log;
    LoadLevel(0, kLevel);
    for (int32_t instanceID : ids)
    {
        Object* object = InstanceIDToObject(instanceID);
        ASSERT_NE(object, nullptr) << instanceID;
        // The mark of the switch is taken off again.
        EXPECT_EQ(object->GetHideFlags() & 4, 0) << instanceID;
    }
    EXPECT_EQ(InstanceIDToObject(unmarkedID), nullptr);
    EXPECT_TRUE(keeper->IsActive());
    // The switch must bring each object back to its own earlier state, not simply activate
    // whatever it keeps.
    EXPECT_FALSE(sleeper->IsActive());
    // The level's own objects are loaded anew.
    EXPECT_NE(FindGameObject("Root"), nullptr);
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_EQ(log.CountContaining("not cleaned up"), 0u);
    // The entry of the null mark is still in the set after the switch.
    EXPECT_EQ(GetPlayerLevelState().keptObjects.count(0), 1u);
}

TEST_F(PlayerLevelTest, LoaderMadeObjectsAreKeptOnlyWhileTheWorldPlays)
{
    GameObject* gameObject = MakeGameObject(true);
    // The playing flag is global, so it is saved here and put back before the last check.
    const bool wasPlaying = IsWorldPlaying();
    SetWorldPlaying(false);
    DontDestroyOnLoadIfPlaying(gameObject);
    EXPECT_TRUE(GetPlayerLevelState().keptObjects.empty());
    SetWorldPlaying(true);
    // Null adds nothing here, unlike with MarkDontDestroyOnLoad. An entry with ID 0 would break
    // the exact comparison below.
    DontDestroyOnLoadIfPlaying(nullptr);
    DontDestroyOnLoadIfPlaying(gameObject);
    SetWorldPlaying(wasPlaying);
    EXPECT_EQ(GetPlayerLevelState().keptObjects, std::set<int32_t>{gameObject->GetInstanceID()});
}
