// The fish controller: its clips set up at start and the swim cycle chosen by the cruise it
// asks for; the wall probes' reach; the tank's box and the push away from a close fish, and
// the school's grid finding the close fish a walk over every fish finds; a neglected tank
// slowing its fish and keeping them low; food in reach sought and eaten in the same frame; a
// held drag followed at once.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "game/Tests/DeviceSceneFixture.h"

namespace
{
// Fish frames run the animation manager after the scripts, so that cross-fades finish.
class FishControllerTest : public DeviceSceneFixture
{
protected:
    void SetUp() override
    {
        DeviceSceneFixture::SetUp();
        GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kAnimationManager];
        m_SavedAnimation = slot;
        slot = static_cast<GameManager*>(Object::Produce(ClassID::AnimationManager, 0, nullptr, kCreateObjectDefault));
    }
    void TearDown() override
    {
        DeviceSceneFixture::TearDown();
        GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kAnimationManager];
        DestroyObjectNow(slot);
        slot = m_SavedAnimation;
    }

    void FishFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
            GetAnimationManager().Update();
        }
    }

private:
    GameManager* m_SavedAnimation = nullptr;
};
} // namespace

TEST_F(FishControllerTest, ClipsAreSetUpAtStartAndTheCruiseChoosesTheSwimCycle)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("FishProbes", "Tank", 1.0f);
    Probe("FishProbes", "Fish", std::string("0 20 30"));
    FishFrames(1);
    // Swim cycles: layer 1, blended, looping; bends: layer 10, additive, clamped for ever, on at full weight.
    EXPECT_EQ(Probe("FishProbes", "Clips"), "1,0,2 1,0,2 1,0,2 1,0,2 10,1,8,1,1 10,1,8,1,1");
    struct Step
    {
        float cruise;
        const char* playing;
    };
    // Exactly 0.2 or 0.4 keeps the cycle that plays.
    const Step steps[] = {{0.3f, "SwimMedium"}, {0.2f, "SwimMedium"}, {0.4f, "SwimMedium"},
                          {0.41f, "SwimFast"},  {0.4f, "SwimFast"},   {0.1f, "SwimSlow"}};
    for (const Step& step : steps)
    {
        Probe("FishProbes", "SetCruise", step.cruise);
        FishFrames(20);
        EXPECT_EQ(Probe("FishProbes", "Playing"), step.playing) << step.cruise;
    }
}

TEST_F(FishControllerTest, TankBoxHoldsTheFishAndACloseFishPushesItBeyond)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("FishProbes", "Tank", 1.0f);
    Probe("FishProbes", "Fish", std::string("60 50 0"));
    FishFrames(1);
    EXPECT_EQ(Probe("FishProbes", "State", 0).substr(0, 24), "0 (35.00, 40.00, 10.00) ");

    // Held at x 35 and then pushed from the fish 2 away by (1 - 2 / 4) * 0.3 of that distance.
    Probe("FishProbes", "Tank", 1.0f);
    Probe("FishProbes", "Fish", std::string("50 20 30"));
    Probe("FishProbes", "Fish", std::string("33 20 30"));
    FishFrames(1);
    EXPECT_EQ(Probe("FishProbes", "State", 0).substr(0, 24), "0 (35.30, 20.00, 30.00) ");
}

TEST_F(FishControllerTest, WallProbesReachTheirOwnLengths)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    struct Case
    {
        float distance;
        const char* probed;
    };
    // Ahead over 17, close over 0.5, the front probes over 14 at 25 degrees (12.7 ahead), the
    // side probes along the wall.
    const Case cases[] = {{30.0f, "000000"}, {15.0f, "100000"}, {10.0f, "101100"}, {0.3f, "111100"}};
    for (const Case& each : cases)
    {
        Probe("FishProbes", "Tank", 1.0f);
        Probe("FishProbes", "Fish", std::string("0 20 30"));
        FishFrames(1);
        Probe("FishProbes", "WallAhead", each.distance);
        FishFrames(1);
        EXPECT_EQ(Probe("FishProbes", "Probed"), each.probed) << each.distance;
    }
}

TEST_F(FishControllerTest, SchoolFindsTheCrowdingAWalkOverEveryFishFinds)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    for (int seed : {1, 2, 3})
        EXPECT_EQ(Probe("FishProbes", "SchoolAgreesWithWalk", seed), "4000 asks 0 wrong") << "seed " << seed;
}

TEST_F(FishControllerTest, NeglectedTankSlowsTheFishAndKeepsThemLow)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    struct Case
    {
        float awayFactor;
        const char* speeds; // speed and turn rate after 100 frames of roaming
    };
    // More than 7200 untended minutes make the away factor 0.49.
    const Case cases[] = {{1.0f, "0.80 0.90"}, {0.49f, "0.39 0.44"}};
    for (const Case& c : cases)
    {
        PlayerPrefs::SetInt("UntendedMinutes", c.awayFactor < 0.5f ? 7201 : 0);
        Probe("FishProbes", "Tank", c.awayFactor);
        Probe("FishProbes", "Fish", std::string("0 20 30"));
        FishFrames(100);
        const std::string state = Probe("FishProbes", "State", 0);
        EXPECT_EQ(state.substr(state.find('|') + 2, 9), c.speeds) << c.awayFactor;
    }
    // Every roaming point of a neglected tank lies between 7 and 10 high.
    PlayerPrefs::SetInt("UntendedMinutes", 7201);
    Probe("FishProbes", "Tank", 0.49f);
    for (int i = 0; i < 20; ++i)
        Probe("FishProbes", "Fish", "-30 20 " + std::to_string(12 + 2 * i));
    FishFrames(1);
    const std::string heights = Probe("FishProbes", "FocusHeights");
    EXPECT_GE(std::stof(heights.substr(0, heights.find(' '))), 7.0f) << heights;
    EXPECT_LE(std::stof(heights.substr(heights.find(' ') + 1)), 10.0f) << heights;
}

TEST_F(FishControllerTest, FoodInReachIsSoughtInTheSameFrameAndEatenWithinReach)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    struct Case
    {
        const char* food; // position; kind
        const char* meal; // food alive, listed items, untended minutes, stored skin kind, skin fading
    };
    const Case cases[] = {{"1 20 30;2", "0 0 0 2 1"}, {"3 20 30;2", "1 1 500 -1 0"}};
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        Probe("FishProbes", "Tank", 1.0f);
        PlayerPrefs::SetInt("UntendedMinutes", 500);
        Probe("FishProbes", "Fish", std::string("0 20 30"));
        Probe("FishProbes", "Food", std::string(c.food));
        FishFrames(1);
        // The state-2 block ran in the frame the fish saw the food: it aims at it.
        const std::string state = Probe("FishProbes", "State", 0);
        EXPECT_EQ(state.substr(0, 2), "2 ") << c.food;
        EXPECT_EQ(state.substr(state.rfind('|') + 2, 3), std::string("(") + c.food[0] + ",") << c.food;
        EXPECT_EQ(Probe("FishProbes", "Meal"), c.meal) << c.food;
    }
}

TEST_F(FishControllerTest, HeldDragIsFollowedFromTheFrameItIsSeen)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("FishProbes", "Tank", 1.0f);
    Probe("FishProbes", "Fish", std::string("0 20 30"));
    FishFrames(1);
    Probe("FishProbes", "Drag", std::string("20 30 30"));
    FishFrames(1);
    const std::string state = Probe("FishProbes", "State", 0);
    EXPECT_EQ(state.substr(0, 2), "5 ") << state;
    EXPECT_EQ(state.substr(state.rfind('|') + 2), "(20, 30, 30)");
}
