// A fish's skin and a theme object's tint: the texture for the food kind, the away state and
// the theme; the cross-fade to a new skin that ignores a second meal while it runs and stores
// the kind per skin slot; the stored kind shown at start; the tint only under a theme.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/DeviceSceneFixture.h"

namespace
{
using AppearanceTest = DeviceSceneFixture;
} // namespace

TEST_F(AppearanceTest, SkinTextureFollowsTheThemeTheFoodKindAndTheAwayState)
{
    struct Case
    {
        const char* setting; // theme, untended minutes, food kind
        const char* texture;
    };
    // Away states: 0 normal, 1 after 2880 minutes, 2 after 7200; a theme keeps the state normal.
    const Case cases[] = {
        {"0,0,0", "a0"},    {"0,0,1", "b0"},  {"0,2881,1", "b1"},     {"0,7201,2", "c2"},  {"0,2880,2", "c0"},
        {"0,7201,3", "a0"}, {"0,0,-1", "a0"}, {"5,7201,2", "theme5"}, {"8,0,1", "theme8"}, {"3,7201,2", "c0"},
    };
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("AppearanceProbes", "Skin", 0);
    for (const Case& c : cases)
        EXPECT_EQ(Probe("AppearanceProbes", "Choose", std::string(c.setting)), c.texture) << c.setting;
}

TEST_F(AppearanceTest, MealCrossFadesToTheNewSkinOverFiveHundredFramesAndIgnoresASecondMeal)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("AppearanceProbes", "Skin", 0);
    Frame();
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "0 Fish/Base0 Fish/Base1 a0 a0 none 1 1 -1 -1");
    Probe("AppearanceProbes", "Eat", 1);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "1 Fish/Blend0 Fish/Blend1 a0 a0 b0 0 0 1 -1");
    // A second meal while the fade runs changes nothing, not even the stored kind.
    Probe("AppearanceProbes", "Eat", 2);
    Frames(250);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "1 Fish/Blend0 Fish/Blend1 a0 a0 b0 0.498 0.498 1 -1");
    Frames(240);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState").front(), '1');
    Frames(20);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "0 Fish/Base0 Fish/Base1 b0 b0 b0 1 1 1 -1");
}

TEST_F(AppearanceTest, SkinSlotsStoreAndShowTheirOwnKind)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    PlayerPrefs::SetInt("FishSkin1", 2);
    Probe("AppearanceProbes", "Skin", 1);
    Frame();
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "0 Fish/Base0 Fish/Base1 c0 c0 none 1 1 -1 2");
    Probe("AppearanceProbes", "Eat", 0);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "1 Fish/Blend0 Fish/Blend1 c0 c0 a0 0 0 -1 0");

    // A slot other than 0 and 1 shows kind 0 and stores nothing.
    PlayerPrefs::DeleteAll();
    Probe("AppearanceProbes", "Skin", 2);
    Frame();
    Probe("AppearanceProbes", "Eat", 1);
    EXPECT_EQ(Probe("AppearanceProbes", "SkinState"), "1 Fish/Blend0 Fish/Blend1 a0 a0 b0 0 0 -1 -1");
}

TEST_F(AppearanceTest, ThemeObjectsTakeTheSharedTintOnlyUnderATheme)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("AppearanceProbes", "Tint", 0);
    Frames(2);
    EXPECT_EQ(Probe("AppearanceProbes", "TintState"), "0 1,1,1 1,1,1");
    Probe("AppearanceProbes", "Tint", 3);
    Frames(2);
    EXPECT_EQ(Probe("AppearanceProbes", "TintState"), "1 0.25,0.5,0.75 0.25,0.5,0.75");
}
