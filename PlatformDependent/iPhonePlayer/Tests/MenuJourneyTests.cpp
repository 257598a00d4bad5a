// The menus as a player uses them, on the Fennoway executable and the built data folder,
// headless on its fixed clock: a menu button opens its page and the back button returns, and
// the theme chooser applies a theme the points allow and refuses one they do not. What the
// runs did is read from the preferences they save at the quit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
// Screen points of the menu's buttons on the player's 320x480 screen: the menu camera shows
// 24 points per unit around the centre of the screen.
constexpr const char* kHomeExtras = "263 420";
constexpr const char* kHomeThemes = "160 420";
constexpr const char* kExtrasSettings = "160 106";
constexpr const char* kSettingsSound = "177 187";
constexpr const char* kBack = "160 446";
constexpr const char* kThemeApply = "160 341";

struct PlayerRun
{
    int status = -1;
    std::string output;
};

class MenuJourneyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-journey-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder + "/Fennoway");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // The saved game the run starts from: integer preferences by key.
    void StartFrom(const std::map<std::string, int>& values) const
    {
        std::ofstream defaults(m_Folder + "/Fennoway/defaults");
        defaults << "VorixUserDefaults 1\n";
        for (const auto& [key, value] : values)
            defaults << "i " << key << "=" << value << "\n";
    }

    // Runs the player for the frames with the event script; the preferences live in the
    // scratch folder.
    PlayerRun Run(int frames, const std::string& events) const
    {
        const std::string eventFile = m_Folder + "/events";
        std::ofstream(eventFile) << events;
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + m_Folder + "' '" +
                                    VORIX_TEST_PLAYER + "' --headless --frames " + std::to_string(frames) +
                                    " --events '" + eventFile + "' --bundle '" + VORIX_TEST_BUNDLE + "' 2>&1";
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

    // The integer preference the run saved, or -1 when it saved none under the key.
    int Saved(const std::string& key) const
    {
        std::ifstream defaults(m_Folder + "/Fennoway/defaults");
        const std::string prefix = "i " + key + "=";
        for (std::string line; std::getline(defaults, line);)
        {
            if (line.rfind(prefix, 0) == 0)
                return std::stoi(line.substr(prefix.size()));
        }
        return -1;
    }

    std::string m_Folder;
};

// A tap of one finger: down in one frame, up two frames later.
std::string Tap(int frame, const char* point)
{
    return std::to_string(frame) + " touch began 0 " + point + "\n" + std::to_string(frame + 2) +
           " touch ended 0 " + point + "\n";
}

// A drag across the theme carousel from right to left, 30 points a frame.
std::string SwipeLeft(int frame, int steps)
{
    std::string events = std::to_string(frame) + " touch began 0 " + std::to_string(100 + 30 * steps) + " 192\n";
    for (int step = 1; step <= steps; ++step)
        events += std::to_string(frame + step) + " touch moved 0 " + std::to_string(100 + 30 * (steps - step)) +
                  " 192\n";
    return events + std::to_string(frame + steps + 1) + " touch ended 0 100 192\n";
}

void ExpectCleanRun(const PlayerRun& run)
{
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}

TEST_F(MenuJourneyTest, AMenuButtonOpensItsPageAndTheBackButtonReturns)
{
    // A returning player starts on the home page (the tank scene is up by frame 90).
    StartFrom({{"WelcomeDone", 1}, {"UnlocksInitialised", 1}});
    // Home -> extras -> settings; the sound button; back to the extras, back home.
    const PlayerRun run = Run(240, Tap(100, kHomeExtras) + Tap(130, kExtrasSettings) + Tap(160, kSettingsSound) +
                                       Tap(170, kBack) + Tap(200, kBack));
    ExpectCleanRun(run);
    // Only the settings page takes the sound button: it was open.
    EXPECT_EQ(Saved("SoundMuted"), 1);
    // The menu marks the tank pages as current: home again.
    EXPECT_EQ(Saved("MenuVisible"), 1);
}

TEST_F(MenuJourneyTest, TheThemeChooserAppliesAThemeThePointsAllowAndRefusesOneTheyDoNot)
{
    // The same gestures: open the themes, swipe two pictures on to the night theme (5000
    // points), tap its apply button.
    const std::string events = Tap(100, kHomeThemes) + SwipeLeft(140, 6) + Tap(170, kThemeApply);
    StartFrom({{"Points", 6000}, {"WelcomeDone", 1}, {"EarlyProgress", 1}, {"UnlocksInitialised", 1}});
    const PlayerRun allowed = Run(200, events);
    ExpectCleanRun(allowed);
    EXPECT_EQ(Saved("ThemeIndex"), 2);

    StartFrom({{"Points", 4000}, {"WelcomeDone", 1}, {"EarlyProgress", 1}, {"UnlocksInitialised", 1}});
    const PlayerRun refused = Run(200, events);
    ExpectCleanRun(refused);
    // No apply button was there to take the tap: the tank keeps its normal look.
    EXPECT_EQ(Saved("ThemeIndex"), -1);
}
} // namespace
