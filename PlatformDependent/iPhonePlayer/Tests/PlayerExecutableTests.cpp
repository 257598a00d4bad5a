// The Fennoway executable on the headless backend: start-up failures end with their console
// lines and status 1; a run of a few frames writes a screenshot of the surface size; relative
// file options are taken from the working directory; and, on a small data folder made by the
// real tools with test scripts, a script exception is logged with its stack trace and the
// script's location, and the state dump writes the fields it is asked for; on a copy of the
// built data folder with "level0" or "sharedassets0.assets" damaged, the player logs what it
// refused and plays on, or stops with its start-up failure and status 1, never on a signal.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/Tests/DataFileDamage.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>

namespace
{
struct PlayerRun
{
    int status = -1;
    std::string output;
};

class PlayerExecutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-player-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Runs the player with the arguments in the working directory; the preferences go to the
    // scratch folder.
    PlayerRun Run(const std::string& arguments, const std::string& workingDirectory = ".") const
    {
        return RunCommand("cd '" + workingDirectory + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                          m_Folder + "' '" + VORIX_TEST_PLAYER + "' --headless " + arguments);
    }

    static PlayerRun RunCommand(const std::string& commandLine)
    {
        const std::string command = commandLine + " 2>&1";
        PlayerRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        std::array<char, 4096> buffer;
        size_t read = 0;
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            run.output.append(buffer.data(), read);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::string m_Folder;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(PlayerExecutableTest, ABundleWithoutMainDataEndsWithTheEngineFailureLines)
{
    std::filesystem::create_directories(m_Folder + "/bundle/Data/Managed");
    const PlayerRun run = Run("--frames 5 --bundle '" + m_Folder + "/bundle'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("No mainData file was found, quitting player!\n   engine intialization failed\n"),
              std::string::npos)
        << run.output;
}

TEST_F(PlayerExecutableTest, AMainDataThatIsNoSerializedFileEndsWithTheSettingsFailure)
{
    std::filesystem::create_directories(m_Folder + "/bundle/Data");
    std::ofstream(m_Folder + "/bundle/Data/mainData") << "not a serialized file";
    const PlayerRun run = Run("--frames 5 --bundle '" + m_Folder + "/bundle'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("PlayerInitEngineNoGraphics settings: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("   engine intialization failed\n"), std::string::npos) << run.output;
}

uint32_t BigEndianAt(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST_F(PlayerExecutableTest, RunsTheFramesThroughThePauseAndWritesAScreenshotOfTheSurface)
{
    const std::string events = m_Folder + "/events";
    std::ofstream(events) << "3 resign\n4 activate\n";
    const std::string screenshot = m_Folder + "/x.png";
    const PlayerRun run = Run("--frames 5 --size 64x48 --screenshot '" + screenshot + "' --events '" + events +
                              "' --bundle '" + VORIX_TEST_BUNDLE + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line :
         {"-> registered mono modules\n", "-> applicationDidFinishLaunching()\n", "-> applicationDidResignActive()\n",
          "-> applicationDidBecomeActive()\n", "-> applicationWillTerminate()\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;

    const std::string png = ReadFile(screenshot);
    ASSERT_GE(png.size(), 24u) << run.output;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The screen's sides are those asked for; the start-up scene shows it upright, as the
    // player settings start it, so the picture is 48 wide and 64 tall.
    EXPECT_EQ(BigEndianAt(png, 16), 48u);
    EXPECT_EQ(BigEndianAt(png, 20), 64u);
    // The preferences were written on the pause.
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/Fennoway/defaults"));
}
TEST_F(PlayerExecutableTest, RelativeFileOptionsAreTakenFromTheWorkingDirectory)
{
    std::filesystem::create_directories(m_Folder + "/work/shots");
    std::ofstream(m_Folder + "/work/events") << "2 resign\n3 activate\n";
    const PlayerRun run = Run("--frames 3 --size 32x32 --screenshot shots/last.png --events events --dump-state "
                              "state.json --bundle '" VORIX_TEST_BUNDLE "'",
                              m_Folder + "/work");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/work/shots/last.png")) << run.output;
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/work/state.json")) << run.output;
    EXPECT_NE(run.output.find("-> applicationDidResignActive()\n"), std::string::npos) << run.output;
}

// A data folder of one scene with the test scripts, made once by the data builder and the
// built-in resources tool over a copy of the shipped assemblies and the test script assembly.
class ScriptedBundleTest : public PlayerExecutableTest
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-scripted-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            s_Failure = "no scratch folder";
            return;
        }
        s_Bundle = pattern;
        const std::string managed = s_Bundle + "/Data/Managed";
        std::filesystem::create_directories(managed);
        const auto copy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy(std::string(VORIX_TEST_BUNDLE) + "/Data/Managed", managed, copy);
        for (const char* file : {"PlayerTestScripts.dll", "PlayerTestScripts.dll.mdb"})
            std::filesystem::copy_file(std::string(VORIX_TEST_SCRIPTS) + "/" + file, managed + "/" + file, copy);
        const std::string description = s_Bundle + "/Scripted.json";
        std::ofstream(description) << R"({
  "assemblies": ["VorixEngine.dll", "VorixEngine-Editor.dll", "PlayerTestScripts.dll"],
  "scenes": [ { "path": "Assets/Scenes/Scripted.vorix", "gameObjects": [
    { "name": "Camera", "components": [ { "class": "Camera" } ] },
    { "name": "Thrower", "components": [ { "script": "ThrowingScript", "assembly": "PlayerTestScripts.dll" } ] },
    { "name": "Fields", "position": [1, 2, 3], "children": [
      { "name": "Fields", "components": [ { "script": "DumpedFields", "assembly": "PlayerTestScripts.dll" } ] } ] }
  ] } ]
})";
        // Both tools take their relative paths from the working directory.
        const PlayerRun build = RunCommand("cd '" + s_Bundle + "' && '" + VORIX_TEST_DATA_BUILDER +
                                           "' Scripted.json Data && '" + VORIX_TEST_BUILTIN_RESOURCES + "' Data");
        if (build.status != 0)
            s_Failure = build.output;
    }
    // A failed fixture fails each test (a failure in the suite's set-up would only skip them).
    void SetUp() override
    {
        PlayerExecutableTest::SetUp();
        ASSERT_EQ(s_Failure, "") << "the scripted data folder could not be made";
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(s_Bundle, ignored);
    }

    static std::string s_Bundle;
    static std::string s_Failure;
};

std::string ScriptedBundleTest::s_Bundle;
std::string ScriptedBundleTest::s_Failure;

TEST_F(ScriptedBundleTest, AScriptExceptionIsLoggedWithItsStackTraceAndTheScriptsLocation)
{
    const PlayerRun run = Run("--unpaced --frames 3 --bundle '" + s_Bundle + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // The message, the runtime's frames with class, method, file and line (the engine's frame
    // first, then the script's), and the location of the first script frame.
    const std::regex entry(
        "IndexOutOfRangeException: Invalid Vector3 index!\n"
        "  at VorixEngine\\.Vector3\\.get_Item \\(System\\.Int32 index\\) .* in /[^\n]*Vector3\\.cs:[0-9]+ ?\n"
        "  at ThrowingScript\\.ReadPastTheEnd \\(\\) .* in (PlatformDependent/iPhonePlayer/Tests/"
        "Scripts/ThrowingScript\\.cs):([0-9]+) ?\n"
        "  at ThrowingScript\\.Update \\(\\) .* in PlatformDependent/iPhonePlayer/Tests/Scripts/"
        "ThrowingScript\\.cs:11 ?\n"
        "(.*\n)*?"
        "\\(Filename: (\\S+) Line: ([0-9]+)\\)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, entry)) << run.output;
    EXPECT_EQ(match[1].str(), "PlatformDependent/iPhonePlayer/Tests/Scripts/ThrowingScript.cs");
    EXPECT_EQ(match[2].str(), "18");
    EXPECT_EQ(match[4].str(), match[1].str());
    EXPECT_EQ(match[5].str(), match[2].str());
}

TEST_F(ScriptedBundleTest, TheStateDumpListsTheSceneAndTheFieldsItIsAskedFor)
{
    const std::string state = m_Folder + "/state.json";
    const PlayerRun run =
        Run("--unpaced --frames 5 --bundle '" + s_Bundle + "' --dump-state '" + state +
            "' --dump-field DumpedFields.count --dump-field DumpedFields.label --dump-field DumpedFields.awake "
            "--dump-field DumpedFields.offset --dump-field DumpedFields.mood --dump-field DumpedFields.nothing "
            "--dump-field DumpedFields.m_Frames --dump-field DumpedFields.missing --dump-field Other.count");
    EXPECT_EQ(run.status, 0) << run.output;
    const nlohmann::json dump = nlohmann::json::parse(ReadFile(state), nullptr, false);
    ASSERT_TRUE(dump.is_object()) << ReadFile(state);
    EXPECT_EQ(dump["frames"], 5);
    std::vector<std::string> paths;
    for (const nlohmann::json& gameObject : dump["gameObjects"])
        paths.push_back(gameObject["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"Camera", "Thrower", "Fields", "Fields/Fields"}));
    const nlohmann::json& parent = dump["gameObjects"][2];
    const nlohmann::json& child = dump["gameObjects"][3];
    // Same-named objects are told apart by path and instance ID; the child sits at its parent.
    EXPECT_NE(parent["instanceID"], child["instanceID"]);
    EXPECT_EQ(child["position"], nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(child["rotation"], nlohmann::json::parse("[0, 0, 0, 1]"));
    EXPECT_EQ(child["active"], true);
    EXPECT_EQ(parent["fields"], nlohmann::json::object());
    // Every kind in its JSON form; fields the class does not have, and other classes, are left out.
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "DumpedFields.count": 7, "DumpedFields.label": "say \"hi\"", "DumpedFields.awake": true,
        "DumpedFields.offset": [1.5, -2, 3], "DumpedFields.mood": 2, "DumpedFields.nothing": null,
        "DumpedFields.m_Frames": 5})");
    EXPECT_EQ(child["fields"], expected) << child.dump();
}

// A copy of the built data folder: every entry linked, the damaged file written in its place.
class DamagedDataFolderTest : public PlayerExecutableTest
{
protected:
    using Objects = std::vector<SerializedFile::ObjectInfo>;
    // Changes the file's bytes, with its object table at hand.
    using Damage = std::function<void(std::string& bytes, const Objects& objects)>;

    std::string MakeBundle(const std::string& damagedName, const Damage& damage) const
    {
        const std::string built = std::string(VORIX_TEST_BUNDLE) + "/Data";
        const std::string data = m_Folder + "/bundle/Data";
        std::filesystem::create_directories(data);
        for (const auto& entry : std::filesystem::directory_iterator(built))
        {
            if (entry.path().filename() != damagedName)
                std::filesystem::create_symlink(entry.path(), data + "/" + entry.path().filename().string());
        }
        SerializedFile file;
        Objects objects;
        if (file.InitFromFile(built + "/" + damagedName, 4096, 4, 0))
            objects = file.GetObjects();
        std::string bytes = ReadFile(built + "/" + damagedName);
        damage(bytes, objects);
        std::ofstream(data + "/" + damagedName, std::ios::binary) << bytes;
        return m_Folder + "/bundle";
    }

    static int32_t Int32At(const std::string& bytes, size_t at)
    {
        int32_t value = 0;
        std::memcpy(&value, &bytes[at], sizeof(value));
        return value;
    }
    static void SetInt32At(std::string& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); }

    // The first object of the class whose 32-bit value at the offset is at least minimum.
    static const SerializedFile::ObjectInfo* Find(const std::string& bytes, const Objects& objects, int32_t classID,
                                                  size_t offset, int32_t minimum)
    {
        for (const SerializedFile::ObjectInfo& info : objects)
        {
            if (info.classID == classID && size_t(info.byteSize) >= offset + 4 &&
                Int32At(bytes, size_t(info.byteStart) + offset) >= minimum)
                return &info;
        }
        return nullptr;
    }
};

// A game object's data starts with its component list (count, then class ID, file ID and
// local ID of each entry); a transform's with its game object, rotation, position and scale
// (48 bytes), then its children (count, then file ID and local ID of each).
constexpr int32_t kGameObjectClass = 1;
constexpr int32_t kTransformClass = 4;
constexpr size_t kTransformChildren = 48;
// The game loads "level0" (its second level) a few seconds in.
constexpr const char* kFramesPastTheLevel = "--unpaced --frames 150 --bundle '";
constexpr int kRandomCopiesPerFile = 4;

TEST_F(DamagedDataFolderTest, ADamagedLevelOrAssetFileIsRefusedAsFarAsItIsDamagedAndThePlayerPlaysOn)
{
    const struct
    {
        const char* name;
        const char* file;
        Damage damage;
        int status;
        const char* logged;
    } cases[] = {
        {"a component listed under the transform's class", "level0",
         [](std::string& bytes, const Objects& objects) {
             const SerializedFile::ObjectInfo* info = Find(bytes, objects, kGameObjectClass, 0, 2);
             ASSERT_NE(info, nullptr);
             SetInt32At(bytes, size_t(info->byteStart) + 4 + 12, kTransformClass);
         },
         0, "refuses the entry of its component list"},
        {"a transform listing itself as its child", "level0",
         [](std::string& bytes, const Objects& objects) {
             const SerializedFile::ObjectInfo* info = Find(bytes, objects, kTransformClass, kTransformChildren, 1);
             ASSERT_NE(info, nullptr);
             SetInt32At(bytes, size_t(info->byteStart) + kTransformChildren + 8, info->localID);
         },
         0, "refuses its child"},
        {"two game objects listing one transform", "level0",
         [](std::string& bytes, const Objects& objects) {
             // The first game object's first component, listed by the last game object too.
             const SerializedFile::ObjectInfo* first = Find(bytes, objects, kGameObjectClass, 0, 1);
             ASSERT_NE(first, nullptr);
             const SerializedFile::ObjectInfo* last = first;
             for (const SerializedFile::ObjectInfo& info : objects)
             {
                 if (info.classID == kGameObjectClass && Int32At(bytes, size_t(info.byteStart)) >= 1)
                     last = &info;
             }
             ASSERT_NE(last, first);
             SetInt32At(bytes, size_t(last->byteStart) + 12, Int32At(bytes, size_t(first->byteStart) + 12));
         },
         0, "belongs to another game object"},
        {"a level that is no serialized file", "level0", [](std::string& bytes, const Objects&) { bytes.resize(100); },
         0, "can not be read"},
        {"global managers that are no serialized file", "mainData",
         [](std::string& bytes, const Objects&) { bytes.resize(100); }, 1, "   engine intialization failed\n"},
    };
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        const std::string bundle = MakeBundle(damaged.file, damaged.damage);
        const PlayerRun run = Run(kFramesPastTheLevel + bundle + "'");
        EXPECT_EQ(run.status, damaged.status) << run.output;
        EXPECT_NE(run.output.find(damaged.logged), std::string::npos) << run.output;
        std::filesystem::remove_all(m_Folder + "/bundle");
    }
}

// Copies damaged at random (a fixed seed), in one object's data or anywhere: each run ends
// with the player's own status, 0 or the start-up failure's 1, never on a signal.
TEST_F(DamagedDataFolderTest, RandomlyDamagedDataFilesNeverEndThePlayerOnASignal)
{
    std::mt19937 random(20261218);
    for (const char* name : {"mainData", "level0", "sharedassets0.assets"})
    {
        for (int copy = 0; copy < kRandomCopiesPerFile; ++copy)
        {
            SCOPED_TRACE(std::string(name) + " copy " + std::to_string(copy));
            const std::string bundle = MakeBundle(name, [&](std::string& bytes, const Objects& objects) {
                size_t begin = 0;
                size_t end = bytes.size();
                if (!objects.empty() && random() % 4 != 0)
                {
                    const SerializedFile::ObjectInfo& info = objects[random() % objects.size()];
                    begin = size_t(info.byteStart);
                    end = begin + size_t(info.byteSize);
                }
                DataFileDamage::DamageRange(bytes, begin, end, random);
            });
            const PlayerRun run = Run(kFramesPastTheLevel + bundle + "'");
            EXPECT_TRUE(run.status == 0 || run.status == 1) << run.output;
            if (run.status == 1)
            {
                EXPECT_NE(run.output.find("intialization failed\n"), std::string::npos) << run.output;
            }
            std::filesystem::remove_all(m_Folder + "/bundle");
        }
    }
}
} // namespace
