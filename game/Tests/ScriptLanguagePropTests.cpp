// The props written in the script language: the pop-in wobble, the tip requests left for the
// main menu by the start-up coroutines, and the particle placer.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
using ScriptLanguagePropTest = GameScriptFixture;
} // namespace

TEST_F(ScriptLanguagePropTest, WobblePopsInAndSnapsToTheRestScaleAtFrameTwoHundred)
{
    Probe("ScriptLanguageProbes", "Wobble");
    // Start collapses the item; the first frame's level 0 is clamped to 0.01.
    Frame();
    EXPECT_EQ(Probe("ScriptLanguageProbes", "WobbleState"), "(0.02, 0.02, 2) 1");
    Frames(198);
    EXPECT_EQ(Probe("ScriptLanguageProbes", "WobbleState").back(), '1');
    Frame();
    EXPECT_EQ(Probe("ScriptLanguageProbes", "WobbleState"), "(2, 2, 2) 0");
}

TEST_F(ScriptLanguagePropTest, StartCoroutinesLeaveTheirTipRequestsHalfASecondIn)
{
    Probe("ScriptLanguageProbes", "StartTips", std::string("TipThreeTrigger"));
    Frames(10);
    EXPECT_EQ(Probe("ScriptLanguageProbes", "Tips"), "-9 -9");
    Frames(10);
    EXPECT_EQ(Probe("ScriptLanguageProbes", "Tips"), "3 1");

    // Tip 3 is asked for once per installation; closing the tips writes -1.
    PlayerPrefs::SetInt("TipRequest", 0);
    Probe("ScriptLanguageProbes", "StartTips", std::string("TipThreeTrigger"));
    Frames(20);
    EXPECT_EQ(Probe("ScriptLanguageProbes", "Tips"), "0 1");
    Probe("ScriptLanguageProbes", "StartTips", std::string("TipsCloser"));
    Frames(20);
    EXPECT_EQ(Probe("ScriptLanguageProbes", "Tips"), "-1 1");
}

TEST_F(ScriptLanguagePropTest, PlacerBurstsInFrontOfASpotAndFailsWithoutSpots)
{
    EXPECT_EQ(Probe("ScriptLanguageProbes", "Place"), "(4, 5, 9) 5 index error");
}
