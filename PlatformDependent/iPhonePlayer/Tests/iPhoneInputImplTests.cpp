// Touch and accelerometer input: the life of a touch over frames, merged events within one
// frame, the sixteen-slot table, stale touches, the screen mapping and the acceleration queue.
#include "Platform/Host/ScreenTurn.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Misc/ScreenState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Plays the host and the frame loop against touch and acceleration input. Host events go in
// through ProcessTouches or QueueAccelerationEvent, AgeTouchPhases then starts a frame, and the
// getters show what that frame sees. The input state and the current screen are global, so the
// fixture sets them up before each of its tests and takes them down afterwards. Touches are given
// in the view's coordinates with y running down, and are read back in screen coordinates with y
// running up.
class TestScreen final : public ScreenState
{
public:
    int32_t GetOrientation() const override { return orientation; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 480; }
    float GetContentScale() const override { return scale; }
    int32_t GetRefreshRate() const override { return 60; }
    void RequestResolution(int32_t, int32_t, bool, int32_t) override {}

    int32_t orientation = kPortrait;
    float scale = 1.0f;
};

// The previous position matters as much as the current one, because the expected deltas are the
// difference between the two. A touch that has not moved repeats its position there.
HostTouch MakeTouch(uint64_t identity, int32_t phase, float x, float y, float previousX, float previousY,
                    double timestamp = 1.0, int32_t tapCount = 1)
{
    HostTouch touch;
    touch.identity = identity;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    touch.previousX = previousX;
    touch.previousY = previousY;
    touch.timestamp = timestamp;
    touch.tapCount = tapCount;
    return touch;
}

class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen stays a member of the fixture, so the pointer handed over here is good for
        // the whole test; TearDown clears it before the member is destroyed.
        SetScreenState(&screen);
        InitTouchInput();
    }
    void TearDown() override
    {
        ShutdownTouchInput();
        SetScreenState(nullptr);
    }

    // One host callback whose touches are also all the touches the host lists.
    static void Report(std::vector<HostTouch> touches) { ProcessTouches(touches, touches); }

    // Reads the frame as a script would, by index up to the active count. Each index below the
    // count must yield a touch and the first one past it must be refused, so every test that calls
    // this also checks the bounds.
    static std::vector<Touch> FrameTouches()
    {
        std::vector<Touch> touches(GetActiveTouchCount());
        for (size_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetTouch(i, touches[i]));
        Touch extra;
        EXPECT_FALSE(GetTouch(touches.size(), extra));
        return touches;
    }

    // ASSERT macros only work in functions that return void, so a wrong count is noted with EXPECT
    // and an empty frame gives a default Touch instead of an index past the end.
    static Touch OnlyTouch()
    {
        std::vector<Touch> touches = FrameTouches();
        EXPECT_EQ(touches.size(), 1u);
        return touches.empty() ? Touch() : touches[0];
    }

    TestScreen screen;
};

TEST_F(TouchInputTest, LifeOfOneTouch)
{
    Report({MakeTouch(7, HostTouch::kBegan, 10, 20, 10, 20, 1.0, 1)});
    EXPECT_EQ(GetActiveTouchCount(), 0u) << "not seen before the frame's ageing";
    AgeTouchPhases();
    Touch touch = OnlyTouch();
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_EQ(touch.phase, HostTouch::kBegan);
    EXPECT_EQ(touch.position.x, 10.0f);
    // The view's y of 20 is measured from the top; on a screen 480 high that is 480 - 20 = 460
    // from the bottom.
    EXPECT_EQ(touch.position.y, 460.0f);

    // Two moves in one interval sum their deltas; the delta time restarts with the frame.
    Report({MakeTouch(7, HostTouch::kMoved, 15, 20, 10, 20, 1.25, 2)});
    Report({MakeTouch(7, HostTouch::kMoved, 15, 30, 15, 20, 1.5, 2)});
    AgeTouchPhases();
    touch = OnlyTouch();
    EXPECT_EQ(touch.phase, HostTouch::kMoved);
    // The two moves add 15 - 10 = 5 and then 0 in x. In y they add 0 and then 20 - 30 = -10,
    // negative because a finger moving down the view lowers the screen's y.
    EXPECT_EQ(touch.deltaPosition.x, 5.0f);
    EXPECT_EQ(touch.deltaPosition.y, -10.0f);
    // Measured from the began event at 1.0 to the last move at 1.5, not just the 0.25 between the
    // two moves.
    EXPECT_FLOAT_EQ(touch.deltaTime, 0.5f);
    EXPECT_EQ(touch.tapCount, 2);

    // No event: stationary with zero delta, delta time and tap count kept.
    AgeTouchPhases();
    touch = OnlyTouch();
    EXPECT_EQ(touch.phase, HostTouch::kStationary);
    EXPECT_EQ(touch.deltaPosition.x, 0.0f);
    EXPECT_EQ(touch.deltaPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(touch.deltaTime, 0.5f);
    EXPECT_EQ(touch.tapCount, 2);
    EXPECT_EQ(CountLiveTouches(), 1u);

    Report({MakeTouch(7, HostTouch::kEnded, 15, 30, 15, 30, 2.0, 2)});
    // The live count drops as soon as the end event arrives, while the frame's own list still has
    // to show the touch once more as ended after the next ageing.
    EXPECT_EQ(CountLiveTouches(), 0u);
    AgeTouchPhases();
    EXPECT_EQ(OnlyTouch().phase, HostTouch::kEnded);
    // Gone one frame later without any further event.
    AgeTouchPhases();
    EXPECT_EQ(GetActiveTouchCount(), 0u);
    // The next callback frees the slot, so a new touch takes finger 0 again.
    Report({MakeTouch(8, HostTouch::kBegan, 1, 1, 1, 1)});
    AgeTouchPhases();
    EXPECT_EQ(OnlyTouch().fingerId, 0);
}

// A quick tap must not be lost to code that looks once per frame. The end is held back while the
// began phase is still unseen, so the frames show began, then ended, then nothing.
TEST_F(TouchInputTest, ATouchThatBeginsAndEndsBetweenFramesIsSeenInTwoFrames)
{
    Report({MakeTouch(3, HostTouch::kBegan, 10, 10, 10, 10)});
    Report({MakeTouch(3, HostTouch::kEnded, 30, 10, 10, 10)});
    AgeTouchPhases();
    EXPECT_EQ(OnlyTouch().phase, HostTouch::kBegan);
    AgeTouchPhases();
    const Touch ended = OnlyTouch();
    EXPECT_EQ(ended.phase, HostTouch::kEnded);
    // The end event itself moved from x 10 to 30, yet the held-back end is shown without a delta.
    EXPECT_EQ(ended.deltaPosition.x, 0.0f);
    AgeTouchPhases();
    EXPECT_EQ(GetActiveTouchCount(), 0u);
}

// A stationary event must not hide a move of the same interval, whichever of the two comes first.
// Both orders are run side by side, one on each touch.
TEST_F(TouchInputTest, EventsWithinOneFrameMergeTowardMoved)
{
    Report({MakeTouch(1, HostTouch::kBegan, 0, 0, 0, 0), MakeTouch(2, HostTouch::kBegan, 5, 5, 5, 5)});
    AgeTouchPhases();
    const std::vector<HostTouch> both = {MakeTouch(1, HostTouch::kMoved, 1, 0, 0, 0),
                                         MakeTouch(2, HostTouch::kStationary, 5, 5, 5, 5)};
    // Touch 1: moved then stationary; touch 2: stationary then moved.
    ProcessTouches(both, both);
    const std::vector<HostTouch> second = {MakeTouch(1, HostTouch::kStationary, 1, 0, 1, 0),
                                           MakeTouch(2, HostTouch::kMoved, 6, 5, 5, 5)};
    ProcessTouches(second, second);
    AgeTouchPhases();
    const std::vector<Touch> touches = FrameTouches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, HostTouch::kMoved);
    EXPECT_EQ(touches[1].phase, HostTouch::kMoved);
}

TEST_F(TouchInputTest, SixteenSlotsAndTheLowestFreeFingerID)
{
    std::vector<HostTouch> touches;
    // Identities 100 to 116 make seventeen touches, one more than there are slots.
    for (uint64_t identity = 100; identity < 117; ++identity)
        touches.push_back(MakeTouch(identity, HostTouch::kBegan, 1, 1, 1, 1));
    // The seventeenth finds no slot and is ignored.
    ProcessTouches(touches, touches);
    AgeTouchPhases();
    const std::vector<Touch> seen = FrameTouches();
    ASSERT_EQ(seen.size(), 16u);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)].fingerId, i);

    // Drops identity 116, which never got a slot, so the list again matches the sixteen tracked
    // touches. Index 5 is identity 105, which holds finger 5.
    touches.pop_back();
    touches[5].phase = HostTouch::kEnded;
    // Only the ended touch is passed as changed, but the second argument still lists all sixteen.
    // Leaving the others out of it would make them stale and cancel them.
    ProcessTouches(std::span(touches).subspan(5, 1), touches);
    AgeTouchPhases();
    // The first ageing shows the touch as ended and the second takes it out of view; its slot can
    // be used again from the next callback on.
    AgeTouchPhases();
    touches.erase(touches.begin() + 5);
    touches.push_back(MakeTouch(116, HostTouch::kBegan, 2, 2, 2, 2));
    ProcessTouches(std::span(touches).last(1), touches);
    AgeTouchPhases();
    bool found = false;
    for (const Touch& touch : FrameTouches())
    {
        // The other touches all lie at x 1, so x 2 picks out the new one without relying on its
        // place in the list.
        if (touch.position.x == 2.0f)
        {
            found = true;
            EXPECT_EQ(touch.fingerId, 5);
        }
    }
    EXPECT_TRUE(found);
}

// The first touch's end is still waiting to be shown when the same identity begins again. Reusing
// slot 0 would lose that end, so the new touch must take slot 1 and both appear in the same frame.
TEST_F(TouchInputTest, AReusedIdentityWithADeferredEndTakesANewSlot)
{
    Report({MakeTouch(9, HostTouch::kBegan, 1, 1, 1, 1)});
    Report({MakeTouch(9, HostTouch::kEnded, 1, 1, 1, 1)});
    Report({MakeTouch(9, HostTouch::kBegan, 50, 50, 50, 50)});
    AgeTouchPhases();
    const std::vector<Touch> touches = FrameTouches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[1].fingerId, 1);
    EXPECT_EQ(touches[1].position.x, 50.0f);
    AgeTouchPhases();
    const std::vector<Touch> next = FrameTouches();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].phase, HostTouch::kEnded);
    // The second touch had no event since its began phase was shown, so it ages to stationary
    // while the first one delivers its end.
    EXPECT_EQ(next[1].phase, HostTouch::kStationary);
}

TEST_F(TouchInputTest, ATouchTheHostNoLongerListsIsCancelledAndReported)
{
    TestLogRecorder log;
    Report({MakeTouch(1, HostTouch::kBegan, 1, 1, 1, 1)});
    AgeTouchPhases();
    // This callback lists touch 2 alone, which is how the input learns that touch 1 is gone
    // without an end event for it.
    const std::vector<HostTouch> other = {MakeTouch(2, HostTouch::kBegan, 3, 3, 3, 3)};
    ProcessTouches(other, other);
    EXPECT_EQ(log.CountContaining("Stale touch detected!"), 1u);
    EXPECT_EQ(CountLiveTouches(), 1u);
    AgeTouchPhases();
    const std::vector<Touch> touches = FrameTouches();
    ASSERT_EQ(touches.size(), 1u);
    // The cancelled touch is not among the frame's touches, and the new one has finger 1 because
    // slot 0 was still taken when it began.
    EXPECT_EQ(touches[0].fingerId, 1);
}

struct MappingCase
{
    int32_t orientation;
    float scale;
    Vector2f view;
    Vector2f screen;
};

// The fixture's screen stays 320 by 480 in every orientation, and the expected points follow from
// that. At scale 2 the view point (10, 20) becomes (20, 480 - 40); upside down it is (320 - 10,
// 20); landscape left swaps the axes to (20, 10); landscape right gives (320 - 20, 480 - 10). No
// orientation maps like landscape right.
TEST_F(TouchInputTest, ContentScaleAndOrientationMapping)
{
    const MappingCase kCases[] = {
        {ScreenState::kPortrait, 1.0f, {0, 0}, {0, 480}},
        {ScreenState::kPortrait, 2.0f, {10, 20}, {20, 440}},
        {ScreenState::kPortraitUpsideDown, 1.0f, {10, 20}, {310, 20}},
        {ScreenState::kLandscapeLeft, 1.0f, {10, 20}, {20, 10}},
        {ScreenState::kLandscapeRight, 1.0f, {10, 20}, {300, 470}},
        {ScreenState::kOrientationNone, 1.0f, {10, 20}, {300, 470}},
    };
    uint64_t identity = 1;
    for (const MappingCase& mapping : kCases)
    {
        screen.orientation = mapping.orientation;
        screen.scale = mapping.scale;
        Report(
            {MakeTouch(identity, HostTouch::kBegan, mapping.view.x, mapping.view.y, mapping.view.x, mapping.view.y)});
        AgeTouchPhases();
        const Touch touch = OnlyTouch();
        EXPECT_EQ(touch.position.x, mapping.screen.x) << mapping.orientation << " at scale " << mapping.scale;
        EXPECT_EQ(touch.position.y, mapping.screen.y) << mapping.orientation << " at scale " << mapping.scale;
        // The end uses the same identity as the began event, and only then does the identity
        // advance, so each case follows a touch of its own.
        Report(
            {MakeTouch(identity++, HostTouch::kEnded, mapping.view.x, mapping.view.y, mapping.view.x, mapping.view.y)});
        AgeTouchPhases();
        // One ageing shows the end and this one removes it; otherwise OnlyTouch in the next case
        // would find two touches.
        AgeTouchPhases();
    }
}

// A point of the picture as the host shows it (turned for the orientation, from its top-left
// corner), taken back to the device's view, is the screen point of the same place: a tap on
// what is seen lands where it was drawn.
TEST(ShownTouchTest, AShownPointTakenToTheViewIsTheScreenPointOfThatPlace)
{
    // Unlike the fixture's screen, this one swaps width and height in landscape, as the shown
    // picture does.
    class TurningScreen final : public ScreenState
    {
    public:
        int32_t GetOrientation() const override { return orientation; }
        int32_t GetWidth() const override { return Landscape() ? 480 : 320; }
        int32_t GetHeight() const override { return Landscape() ? 320 : 480; }
        float GetContentScale() const override { return 1.0f; }
        int32_t GetRefreshRate() const override { return 60; }
        void RequestResolution(int32_t, int32_t, bool, int32_t) override {}
        bool Landscape() const { return orientation == kLandscapeLeft || orientation == kLandscapeRight; }
        int32_t orientation = kPortrait;
    } screen;
    SetScreenState(&screen);
    for (int32_t orientation = 1; orientation <= 4; ++orientation)
    {
        screen.orientation = orientation;
        const ScreenTurn turn(orientation, 320, 480);
        ASSERT_EQ(turn.GetShownWidth(), screen.GetWidth());
        // The points stay below 320 in both x and y, so they lie inside the picture whether it is
        // upright or turned.
        for (const Vector2f shown : {Vector2f(0, 0), Vector2f(30, 70), Vector2f(300, 10), Vector2f(120, 310)})
        {
            float viewX = 0.0f;
            float viewY = 0.0f;
            turn.ViewPoint(shown.x, shown.y, viewX, viewY);
            const Vector2f point = ViewPointToScreen(Vector2f(viewX, viewY));
            EXPECT_FLOAT_EQ(point.x, shown.x) << orientation;
            // Shown points count y from the top and screen points from the bottom: (30, 70) must
            // give y 410 on the upright picture and 250 on the turned one.
            EXPECT_FLOAT_EQ(point.y, static_cast<float>(screen.GetHeight()) - shown.y) << orientation;
        }
    }
    // The screen is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetScreenState(nullptr);
}

TEST_F(TouchInputTest, AccelerationEventsQueueUntilTheFirstSampleOfANewFrame)
{
    // The last sample's time outlives start-up and shutdown of touch input, so only the
    // first run in the process sees a first sample; repeated runs start later.
    static bool firstRun = true;
    static double base = 5.0;
    base += 10.0;
    AccelerationEvent event;
    QueueAccelerationEvent(0.1f, 0.2f, -1.0f, base);
    QueueAccelerationEvent(0.3f, 0.2f, -1.0f, base + 1.0 / 60.0);
    ASSERT_EQ(GetAccelerationEventCount(), 2u);
    GetAccelerationEvent(0, event);
    // A run ends with a sample at its base + 3/60 and the next base is 10 later, so a repeated run
    // first sees 10 - 3/60, about 9.95 seconds.
    if (firstRun)
        EXPECT_EQ(event.deltaTime, 0.0f) << "the first sample after start-up";
    else
        EXPECT_FLOAT_EQ(event.deltaTime, 10.0f - 3.0f / 60.0f);
    firstRun = false;
    GetAccelerationEvent(1, event);
    EXPECT_FLOAT_EQ(event.deltaTime, 1.0f / 60.0f);
    EXPECT_EQ(event.acceleration.x, 0.3f);
    EXPECT_EQ(GetAcceleration().x, 0.3f);

    // A frame without a sample still shows the previous samples.
    AgeTouchPhases();
    EXPECT_EQ(GetAccelerationEventCount(), 2u);
    QueueAccelerationEvent(0.5f, 0.0f, 0.0f, base + 3.0 / 60.0);
    // The first sample after an ageing replaces the old queue instead of joining it. The time of
    // the last sample survives that, so the delta is 3/60 - 1/60 = 2/60.
    ASSERT_EQ(GetAccelerationEventCount(), 1u);
    GetAccelerationEvent(0, event);
    EXPECT_FLOAT_EQ(event.deltaTime, 2.0f / 60.0f);
    EXPECT_EQ(GetAcceleration().x, 0.5f);
    GetAccelerationEvent(1, event);
    // The event still held 0.5 from the read before, so zero shows that an index past the end
    // overwrites it with an empty event.
    EXPECT_EQ(event.acceleration.x, 0.0f);

    // TearDown shuts touch input down once more after this, so a second shutdown has to be
    // harmless.
    ShutdownTouchInput();
    EXPECT_EQ(GetAccelerationEventCount(), 0u);
    EXPECT_EQ(GetAcceleration().x, 0.0f);
}
} // namespace
