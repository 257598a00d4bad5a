// The window's mouse and keys as touches and device events, fed with synthetic SDL events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PlatformDependent/iPhonePlayer/WindowInputMapper.h"

namespace
{
SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Motion(int x, int y, Uint32 state)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = state;
    return event;
}

SDL_Event Wheel(int notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = direction;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Window(Uint8 windowEvent)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    return event;
}

class WindowInputMapperTest : public ::testing::Test
{
protected:
    std::vector<HostEvent> Map(const SDL_Event& event, double now = 0.0)
    {
        std::vector<HostEvent> out;
        m_Mapper.Map(event, now, out);
        return out;
    }
    std::vector<HostEvent> AfterFrame(double now)
    {
        std::vector<HostEvent> out;
        m_Mapper.AfterFrame(now, out);
        return out;
    }

    WindowInputMapper m_Mapper;
};

// Both fingers of a pinch, in finger order, with their phase and x positions, at height y.
void ExpectPinch(const std::vector<HostEvent>& events, int32_t phase, float leftX, float rightX, float y)
{
    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(events[i].kind, HostEvent::kTouch);
        EXPECT_EQ(events[i].finger, WindowInputMapper::kPinchFingers[i]);
        EXPECT_EQ(events[i].phase, phase);
        EXPECT_FLOAT_EQ(events[i].values[1], y);
    }
    EXPECT_NEAR(events[0].values[0], leftX, 1e-3);
    EXPECT_NEAR(events[1].values[0], rightX, 1e-3);
}

TEST_F(WindowInputMapperTest, TheLeftButtonIsOneFingerAndTheWindowItsLifeCycle)
{
    struct Case
    {
        SDL_Event event;
        HostEvent::Kind kind;
        int32_t phase;
    };
    const Case cases[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), HostEvent::kTouch, HostTouch::kBegan},
        {Motion(12, 25, SDL_BUTTON_LMASK), HostEvent::kTouch, HostTouch::kMoved},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 25), HostEvent::kTouch, HostTouch::kEnded},
        {Window(SDL_WINDOWEVENT_FOCUS_LOST), HostEvent::kResignActive, 0},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED), HostEvent::kBecomeActive, 0},
        {Window(SDL_WINDOWEVENT_CLOSE), HostEvent::kTerminate, 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<HostEvent> events = Map(c.event);
        ASSERT_EQ(events.size(), 1u) << c.event.type;
        EXPECT_EQ(events[0].kind, c.kind);
        if (c.kind != HostEvent::kTouch)
            continue;
        EXPECT_EQ(events[0].finger, WindowInputMapper::kMouseFinger);
        EXPECT_EQ(events[0].phase, c.phase);
        EXPECT_FLOAT_EQ(events[0].values[0],
                        static_cast<float>(c.event.type == SDL_MOUSEMOTION ? c.event.motion.x : c.event.button.x));
    }
    // Moving without a button, and the middle button, touch nothing.
    EXPECT_TRUE(Map(Motion(5, 5, 0)).empty());
    EXPECT_TRUE(Map(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5)).empty());
}

TEST_F(WindowInputMapperTest, ARightButtonDragIsAPinchAboutWherePressed)
{
    const float r = WindowInputMapper::kPinchRadius;
    ExpectPinch(Map(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200)), HostTouch::kBegan, 100 - r, 100 + r, 200);
    // To the right spreads the fingers, to the left brings them together, never onto each other.
    ExpectPinch(Map(Motion(130, 260, SDL_BUTTON_RMASK)), HostTouch::kMoved, 100 - (r + 30), 100 + r + 30, 200);
    ExpectPinch(Map(Motion(80, 200, SDL_BUTTON_RMASK)), HostTouch::kMoved, 100 - (r - 20), 100 + r - 20, 200);
    const float least = WindowInputMapper::kMinimumPinchRadius;
    ExpectPinch(Map(Motion(-500, 200, SDL_BUTTON_RMASK)), HostTouch::kMoved, 100 - least, 100 + least, 200);
    ExpectPinch(Map(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -500, 200)), HostTouch::kEnded, 100 - least,
                100 + least, 200);
    EXPECT_TRUE(Map(Motion(0, 0, SDL_BUTTON_RMASK)).empty());
    // The wheel's pinch is ended by a right-button press, which starts its own.
    Map(Wheel(1), 0.0);
    const std::vector<HostEvent> events = Map(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 60));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].phase, HostTouch::kEnded);
    EXPECT_EQ(events[2].phase, HostTouch::kBegan);
    EXPECT_FLOAT_EQ(events[2].values[0], 50 - r);
}

TEST_F(WindowInputMapperTest, TheWheelPinchesAboutThePointerAcrossFramesAndLiftsAfterItRests)
{
    const float r = WindowInputMapper::kPinchRadius;
    const float f = WindowInputMapper::kWheelNotchFactor;
    Map(Motion(160, 240, 0));
    // The fingers go down at the first notch and move to its spread after the next frame.
    ExpectPinch(Map(Wheel(1), 1.0), HostTouch::kBegan, 160 - r, 160 + r, 240);
    ExpectPinch(AfterFrame(1.03), HostTouch::kMoved, 160 - r * f, 160 + r * f, 240);
    // Two notches towards the user in one frame: one move, together by two steps.
    EXPECT_TRUE(Map(Wheel(-1), 1.05).empty());
    EXPECT_TRUE(Map(Wheel(-1), 1.06).empty());
    ExpectPinch(AfterFrame(1.07), HostTouch::kMoved, 160 - r / f, 160 + r / f, 240);
    // A flipped wheel turns the other way.
    Map(Wheel(1, SDL_MOUSEWHEEL_FLIPPED), 1.08);
    ExpectPinch(AfterFrame(1.1), HostTouch::kMoved, 160 - r / (f * f), 160 + r / (f * f), 240);
    // Resting: nothing until the rest time passed, then both fingers lift.
    EXPECT_TRUE(AfterFrame(1.08 + WindowInputMapper::kWheelRestSeconds / 2).empty());
    ExpectPinch(AfterFrame(1.09 + WindowInputMapper::kWheelRestSeconds), HostTouch::kEnded, 160 - r / (f * f),
                160 + r / (f * f), 240);
    EXPECT_TRUE(AfterFrame(5.0).empty());
    // A slow turn, a notch every half second with frames between: one pinch that keeps
    // spreading, each notch a step further than the last.
    ExpectPinch(Map(Wheel(1), 5.1), HostTouch::kBegan, 160 - r, 160 + r, 240);
    ExpectPinch(AfterFrame(5.13), HostTouch::kMoved, 160 - r * f, 160 + r * f, 240);
    for (double frame = 5.16; frame < 5.6; frame += 0.033)
        EXPECT_TRUE(AfterFrame(frame).empty()) << frame;
    EXPECT_TRUE(Map(Wheel(1), 5.6).empty());
    ExpectPinch(AfterFrame(5.63), HostTouch::kMoved, 160 - r * f * f, 160 + r * f * f, 240);
    EXPECT_TRUE(Map(Wheel(1), 6.1).empty());
    ExpectPinch(AfterFrame(6.13), HostTouch::kMoved, 160 - r * f * f * f, 160 + r * f * f * f, 240);
    ExpectPinch(AfterFrame(6.2 + WindowInputMapper::kWheelRestSeconds), HostTouch::kEnded, 160 - r * f * f * f,
                160 + r * f * f * f, 240);
    // A right-button pinch takes no wheel.
    Map(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_TRUE(Map(Wheel(3), 8.0).empty());
    EXPECT_TRUE(AfterFrame(8.1).empty());
}

TEST_F(WindowInputMapperTest, KeysAreTheDeviceEventsAndArrowsTiltTheDevice)
{
    struct Case
    {
        SDL_Keycode key;
        HostEvent::Kind kind;
    };
    // P and B toggle; a held key's repeats and key releases give nothing.
    const Case cases[] = {
        {SDLK_p, HostEvent::kResignActive},    {SDLK_p, HostEvent::kBecomeActive},
        {SDLK_b, HostEvent::kEnterBackground}, {SDLK_b, HostEvent::kEnterForeground},
        {SDLK_m, HostEvent::kMemoryWarning},
    };
    for (const Case& c : cases)
    {
        const std::vector<HostEvent> events = Map(Key(SDL_KEYDOWN, c.key));
        ASSERT_EQ(events.size(), 1u) << c.key;
        EXPECT_EQ(events[0].kind, c.kind) << c.key;
        EXPECT_TRUE(Map(Key(SDL_KEYDOWN, c.key, 1)).empty());
        EXPECT_TRUE(Map(Key(SDL_KEYUP, c.key)).empty());
    }
    EXPECT_TRUE(Map(Key(SDL_KEYDOWN, SDLK_q)).empty());

    struct Tilt
    {
        SDL_Event event;
        float x, y;
    };
    const float t = WindowInputMapper::kTilt;
    const Tilt tilts[] = {
        {Key(SDL_KEYDOWN, SDLK_LEFT), -t, 0}, {Key(SDL_KEYDOWN, SDLK_UP), -t, -t}, {Key(SDL_KEYUP, SDLK_LEFT), 0, -t},
        {Key(SDL_KEYDOWN, SDLK_DOWN), 0, 0},  {Key(SDL_KEYUP, SDLK_UP), 0, t},     {Key(SDL_KEYDOWN, SDLK_RIGHT), t, t},
        {Key(SDL_KEYUP, SDLK_DOWN), t, 0},    {Key(SDL_KEYUP, SDLK_RIGHT), 0, 0},
    };
    for (const Tilt& tilt : tilts)
    {
        const std::vector<HostEvent> events = Map(tilt.event);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, HostEvent::kAcceleration);
        EXPECT_FLOAT_EQ(events[0].values[0], tilt.x);
        EXPECT_FLOAT_EQ(events[0].values[1], tilt.y);
        // What gravity the edges leave points out of the screen's back.
        EXPECT_FLOAT_EQ(events[0].values[2], -std::sqrt(std::max(0.0f, 1.0f - tilt.x * tilt.x - tilt.y * tilt.y)));
    }
    // A repeat of a held arrow is no new sample.
    Map(Key(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_TRUE(Map(Key(SDL_KEYDOWN, SDLK_LEFT, 1)).empty());
}
TEST_F(WindowInputMapperTest, MinimisingGoesToTheBackgroundAndRestoringComesBack)
{
    const std::vector<HostEvent> minimised = Map(Window(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_EQ(minimised.size(), 1u);
    EXPECT_EQ(minimised[0].kind, HostEvent::kEnterBackground);
    // The focus a minimised window gains on the way back does not activate it before it is back.
    EXPECT_TRUE(Map(Window(SDL_WINDOWEVENT_FOCUS_GAINED)).empty());
    const std::vector<HostEvent> restored = Map(Window(SDL_WINDOWEVENT_RESTORED));
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].kind, HostEvent::kEnterForeground);
    EXPECT_TRUE(Map(Window(SDL_WINDOWEVENT_RESTORED)).empty());
}

TEST_F(WindowInputMapperTest, WhileTypingKeysEditTheTextAndStandForNoDeviceEvent)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "K\xC3\xB6");
    EXPECT_TRUE(Map(text).empty()) << "text without an open keyboard is nobody's";

    m_Mapper.SetTyping(true);
    const std::vector<HostEvent> typed = Map(text);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].kind, HostEvent::kText);
    EXPECT_EQ(typed[0].text, "K\xC3\xB6");

    struct Case
    {
        SDL_Event event;
        int count;
        int32_t key;
    };
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE), 1, HostEvent::kBackspaceKey},
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1), 1, HostEvent::kBackspaceKey}, // held: it repeats
        {Key(SDL_KEYDOWN, SDLK_RETURN), 1, HostEvent::kReturnKey},
        {Key(SDL_KEYDOWN, SDLK_KP_ENTER), 1, HostEvent::kReturnKey},
        {Key(SDL_KEYDOWN, SDLK_RETURN, 1), 0, 0},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), 1, HostEvent::kEscapeKey},
        {Key(SDL_KEYUP, SDLK_ESCAPE), 0, 0},
        {Key(SDL_KEYDOWN, SDLK_p), 0, 0}, // a letter types, it does not pause
        {Key(SDL_KEYDOWN, SDLK_b), 0, 0},
        {Key(SDL_KEYDOWN, SDLK_LEFT), 0, 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<HostEvent> events = Map(c.event);
        ASSERT_EQ(static_cast<int>(events.size()), c.count) << c.event.key.keysym.sym;
        if (c.count == 1)
        {
            EXPECT_EQ(events[0].kind, HostEvent::kKey);
            EXPECT_EQ(events[0].key, c.key);
        }
    }

    m_Mapper.SetTyping(false);
    const std::vector<HostEvent> paused = Map(Key(SDL_KEYDOWN, SDLK_p));
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].kind, HostEvent::kResignActive);
}
} // namespace
