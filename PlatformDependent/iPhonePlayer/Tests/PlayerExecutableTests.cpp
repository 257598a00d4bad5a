// The Fennoway executable on the headless backend: start-up failures end with their console
// lines and status 1; a run of a few frames writes a screenshot of the surface size.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

    // Runs the player with the arguments; the preferences go to the scratch folder.
    PlayerRun Run(const std::string& arguments) const
    {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + m_Folder + "' '" +
                                    VORIX_TEST_PLAYER + "' --headless " + arguments + " 2>&1";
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
    for (const char* line : {"-> registered mono modules\n", "-> applicationDidFinishLaunching()\n",
                             "-> applicationDidResignActive()\n", "-> applicationDidBecomeActive()\n",
                             "-> applicationWillTerminate()\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;

    std::ifstream file(screenshot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24u) << run.output;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndianAt(png, 16), 64u);
    EXPECT_EQ(BigEndianAt(png, 20), 48u);
    // The preferences were written on the pause.
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/Fennoway/defaults"));
}
} // namespace
