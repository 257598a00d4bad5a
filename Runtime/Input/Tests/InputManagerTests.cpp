// The input manager: axis smoothing over frames, key state over frames, key names both
// ways, the default axes, the name queries and the stored form of the axes.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Drives an input manager as a player loop would: the tests feed in key, mouse and joystick state,
// run frames and read axes or keys back. The fixture places newly produced input and time managers
// in the manager context, with a test clock installed, and puts the old state back afterwards.
// Axis smoothing is checked by one parameterised test that replays a table of cases, while the
// other fixture tests set state directly and query it by key or axis name. Order within a frame
// matters, because key edges and mouse movement last only until the clear at its end.
constexpr float kTolerance = 1e-5f;
// Looked up during static initialisation, which works because the name table is built on the first
// query. The codes are 275 for "right" and 276 for "left".
const int32_t kRight = StringToKeyCode("right");
const int32_t kLeft = StringToKeyCode("left");

// An input manager and a time manager that steps exactly 1/30 s per frame, in their slots.
class InputManagerTest : public ::testing::Test
{
protected:
    // Installs the clock before producing the managers, and saves the two slots before overwriting
    // them so that TearDown can restore them.
    void SetUp() override
    {
        SetRealTimeClock(&m_Clock);
        ManagerContext& context = GetManagerContext();
        m_SavedTime = context.m_Managers[ManagerContext::kTimeManager];
        m_SavedInput = context.m_Managers[ManagerContext::kInputManager];
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
        // The capture rate fixes the step whatever the clock says. The expected axis values depend
        // on it: three frames at sensitivity 3 give 3 * 3 / 30 = 0.3.
        m_Time->SetCaptureFramerate(30);
        input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kTimeManager] = m_Time;
        context.m_Managers[ManagerContext::kInputManager] = input;
    }
    void TearDown() override
    {
        DestroyObjectNow(input);
        DestroyObjectNow(m_Time);
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = m_SavedTime;
        context.m_Managers[ManagerContext::kInputManager] = m_SavedInput;
        // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
        // destroyed.
        SetRealTimeClock(nullptr);
    }

    // One frame as the player loop runs it: time, axes, then the end-of-frame clear.
    void Frame()
    {
        m_Time->Update();
        input->ProcessInput();
        // Has to follow ProcessInput, since clearing first would drop the mouse movement before
        // the axes read it.
        input->ClearFrameState();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    InputManager* input = nullptr;

private:
    // Nothing in these tests advances it; the capture rate alone sets the frame step.
    FixedStepClock m_Clock;
    TimeManager* m_Time = nullptr;
    GameManager* m_SavedTime = nullptr;
    GameManager* m_SavedInput = nullptr;
};

// One frame of an axis case: what is pressed or moved, and the values after the update.
struct AxisStep
{
    // The same input is held for this many frames, and the values are checked once, after the last
    // of them.
    int frames;
    bool positive;
    bool negative;
    // Fed to the mouse and the joystick alike; the axis type decides which of them counts.
    float source; // mouse x movement or joystick 0 axis 0 value
    float value;
    // The input before smoothing, scaling, dead zone and clamp, but after inversion: -1, 0 or 1
    // for keys, otherwise the source with its sign.
    float raw;
};

// Axis settings and the steps to replay on them. Steps run on from one another, so each starts at
// the value the previous one left.
struct AxisCase
{
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // 0 in the key cases, 1 in the mouse case and 2 in the joystick cases.
    int32_t type;
    float sensitivity;
    float gravity;
    float dead;
    bool snap;
    bool invert;
    std::vector<AxisStep> steps;
};

// Worked out at 1/30 s a frame. With snap, pressing the opposite key spends one frame on 0 before
// moving to -0.1. Without it, gravity 1 and sensitivity 3 together take 1/30 + 3/30 a frame, so
// 0.3 falls to 0.1667 and then 0.0333; the frame that crosses zero takes sensitivity alone, ending
// at -0.0667. A joystick value of 0.5 loses the dead zone of 0.19 and is rescaled by the remaining
// 0.81, giving about 0.383, while 2.0 would give 2.23 and is clamped to 1.
const AxisCase kAxisCases[] = {
    {"KeyRisesAtSensitivityAndSaturates",
     0,
     3.0f,
     3.0f,
     0.001f,
     true,
     false,
     {{3, true, false, 0, 0.3f, 1.0f}, {10, true, false, 0, 1.0f, 1.0f}}},
    {"KeyFallsBackAtGravityAndStopsAtZero",
     0,
     3.0f,
     3.0f,
     0.001f,
     true,
     false,
     {{20, true, false, 0, 1.0f, 1.0f}, {1, false, false, 0, 0.9f, 0.0f}, {20, false, false, 0, 0.0f, 0.0f}}},
    {"SnapJumpsToZeroWhenTheOppositeIsPressed",
     0,
     3.0f,
     3.0f,
     0.001f,
     true,
     false,
     {{3, true, false, 0, 0.3f, 1.0f}, {1, false, true, 0, 0.0f, -1.0f}, {1, false, true, 0, -0.1f, -1.0f}}},
    {"WithoutSnapGravityHelpsTheWayBack",
     0,
     3.0f,
     1.0f,
     0.001f,
     false,
     false,
     {{3, true, false, 0, 0.3f, 1.0f},
      {1, false, true, 0, 0.3f - 0.1f - 1.0f / 30.0f, -1.0f},
      {1, false, true, 0, 0.3f - 0.2f - 2.0f / 30.0f, -1.0f},
      {1, false, true, 0, 0.3f - 0.3f - 2.0f / 30.0f, -1.0f}}},
    {"BothDirectionsHoldTheValue",
     0,
     3.0f,
     3.0f,
     0.001f,
     true,
     false,
     {{2, true, false, 0, 0.2f, 1.0f}, {5, true, true, 0, 0.2f, 0.0f}}},
    {"InvertedKeyAxisSmoothsThePlainValue",
     0,
     3.0f,
     3.0f,
     0.001f,
     true,
     true,
     {{1, true, false, 0, -0.1f, -1.0f}, {2, true, false, 0, -0.3f, -1.0f}, {1, false, false, 0, -0.2f, 0.0f}}},
    {"MouseScalesByTheSensitivity",
     1,
     0.1f,
     0.0f,
     0.0f,
     false,
     false,
     {{1, false, false, 5.0f, 0.5f, 5.0f}, {1, false, false, -2.0f, -0.2f, -2.0f}}},
    {"JoystickDeadZoneAndClamp",
     2,
     1.0f,
     0.0f,
     0.19f,
     false,
     false,
     {{1, false, false, 0.1f, 0.0f, 0.1f},
      {1, false, false, 0.5f, (0.5f - 0.19f) / 0.81f, 0.5f},
      {1, false, false, -0.5f, -(0.5f - 0.19f) / 0.81f, -0.5f},
      {1, false, false, 2.0f, 1.0f, 2.0f}}},
    {"InvertedJoystick", 2, 2.0f, 0.0f, 0.0f, false, true, {{1, false, false, 0.25f, -0.5f, -0.25f}}},
};

// Combines the fixture with a table row, so each case starts with its own new managers.
class InputAxisCaseTest : public InputManagerTest, public ::testing::WithParamInterface<AxisCase>
{
};

// Builds a single axis from the row, replays each step frame by frame and compares the smoothed
// and raw values at the end of the step.
TEST_P(InputAxisCaseTest, ValuesOverFrames)
{
    const AxisCase& axisCase = GetParam();
    InputAxis axis;
    axis.m_Name = "Probe";
    axis.type = axisCase.type;
    axis.positiveButton = kRight;
    axis.negativeButton = kLeft;
    axis.sensitivity = axisCase.sensitivity;
    axis.gravity = axisCase.gravity;
    axis.dead = axisCase.dead;
    axis.snap = axisCase.snap;
    axis.invert = axisCase.invert;
    // Replaces all the default axes, so the probe is at index 0. The manager holds a copy, which
    // is why results are read from GetAxes() and not from the local axis.
    input->GetAxes() = {axis};

    // Runs on across the steps, so a failure message gives the total number of frames played.
    int frame = 0;
    for (const AxisStep& step : axisCase.steps)
    {
        for (int i = 0; i < step.frames; ++i, ++frame)
        {
            input->SetKeyState(kRight, step.positive);
            input->SetKeyState(kLeft, step.negative);
            // Has to be repeated each frame, because the end-of-frame clear drops the movement.
            input->SetMouseDelta(Vector3f(step.source, 0.0f, 0.0f));
            input->SetJoystickAxis(0, 0, step.source);
            Frame();
        }
        const InputAxis& updated = input->GetAxes()[0];
        EXPECT_NEAR(updated.value, step.value, kTolerance) << "after frame " << frame;
        EXPECT_NEAR(updated.rawValue, step.raw, kTolerance) << "after frame " << frame;
    }
}

// The lambda names each test after its row, which gives names such as
// Axes/InputAxisCaseTest.ValuesOverFrames/BothDirectionsHoldTheValue.
INSTANTIATE_TEST_SUITE_P(Axes, InputAxisCaseTest, ::testing::ValuesIn(kAxisCases),
                         [](const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; });

TEST_F(InputManagerTest, AKeyPressedAndReleasedBetweenFramesCountsOnceAndIsGoneNextFrame)
{
    const int32_t mouse0 = StringToKeyCode("mouse 0");
    input->SetKeyState(mouse0, true);
    input->SetKeyState(mouse0, false);
    // The key is already up again, yet it counts as held until the frame ends; otherwise a click
    // shorter than a frame would go unseen.
    EXPECT_TRUE(input->GetKey(mouse0));
    EXPECT_TRUE(input->GetKeyDown(mouse0));
    EXPECT_TRUE(input->GetKeyUp(mouse0));
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_TRUE(input->GetAnyKeyDown());
    // No frame has run yet, so button queries must follow the key state itself and not wait for
    // the axes to be updated.
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetButtonUp("Fire1"));
    Frame();
    EXPECT_FALSE(input->GetKey(mouse0));
    EXPECT_FALSE(input->GetKeyDown(mouse0));
    EXPECT_FALSE(input->GetKeyUp(mouse0));
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(InputManagerTest, AHeldKeyIsDownOnlyInItsFirstFrameAndUpOnlyWhenReleased)
{
    input->SetKeyState(kRight, true);
    input->SetKeyState(kRight, true);
    EXPECT_TRUE(input->GetKeyDown(kRight));
    Frame();
    // Reporting a held key again must not start a new press, so GetKeyDown stays false below.
    input->SetKeyState(kRight, true);
    EXPECT_TRUE(input->GetKey(kRight));
    EXPECT_FALSE(input->GetKeyDown(kRight));
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_FALSE(input->GetAnyKeyDown());
    input->SetKeyState(kRight, false);
    EXPECT_TRUE(input->GetKeyUp(kRight));
    // The press belongs to an earlier frame, so the release shows at once, unlike a press and
    // release within one frame.
    EXPECT_FALSE(input->GetKey(kRight));
    // Codes without state are refused rather than read past the bits.
    input->SetKeyState(-1, true);
    // kKeyCodeCount is 530, the first code past the last one with state.
    input->SetKeyState(kKeyCodeCount, true);
    EXPECT_FALSE(input->GetKey(kKeyCodeCount));
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(InputManagerTest, NameQueriesOverAxesThatShareAName)
{
    // "Fire1" is a keyboard axis and a joystick button axis; both count.
    input->SetKeyState(StringToKeyCode("joystick button 0"), true);
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_FALSE(input->GetButton("Fire2"));
    EXPECT_FALSE(input->GetButton("NoSuchAxis"));
    EXPECT_EQ(input->GetAxis("NoSuchAxis"), 0.0f);

    std::vector<InputAxis>& axes = input->GetAxes();
    axes[0].value = 0.5f;   // keyboard "Horizontal"
    axes[11].value = -0.5f; // joystick "Horizontal": same magnitude, later in the list
    // Among axes that share a name the value of largest magnitude wins, and on a tie the earlier
    // axis does. So 0.5 holds against -0.5 but loses to -0.75 below.
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.5f);
    axes[11].value = -0.75f;
    EXPECT_EQ(input->GetAxis("Horizontal"), -0.75f);
    // Raw values: exact -1, 0 or 1 for keys; the scaled value for the others.
    axes[0].rawValue = -1.0f;
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0f);

    input->SetMouseDelta(Vector3f(3.0f, 0.0f, 0.0f));
    Frame();
    // A movement of 3.0 reads as 0.3: the query applies the sensitivity, which the rawValue field
    // in the axis cases leaves out.
    EXPECT_NEAR(input->GetAxisRaw("Mouse X"), 0.3f, kTolerance);
    // The mouse position stays after the end-of-frame clear; the movement does not.
    input->SetMousePosition(Vector2f(10.0f, 20.0f));
    Frame();
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input->GetMousePosition().y, 20.0f);
    // The inverted joystick "Vertical" reads 0 without joystick data.
    EXPECT_EQ(input->GetAxis("Vertical"), 0.0f);
}

TEST_F(InputManagerTest, DefaultAxes)
{
    // The order matters, since tests address axes by index. The last six repeat the names of the
    // first six, so index i + 11 is the joystick partner of index i.
    const std::vector<InputAxis>& axes = input->GetAxes();
    std::vector<std::string> names;
    for (const InputAxis& axis : axes)
        names.push_back(axis.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X",
                                               "Mouse Y", "Mouse ScrollWheel", "Window Shake X", "Window Shake Y",
                                               "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump"}));
    const InputAxis& vertical = axes[1];
    // 273 and 274 are "up" and "down"; the alternatives 119 and 115 are "w" and "s".
    EXPECT_EQ(vertical.positiveButton, 273);
    EXPECT_EQ(vertical.negativeButton, 274);
    EXPECT_EQ(vertical.altPositiveButton, 119);
    EXPECT_EQ(vertical.altNegativeButton, 115);
    EXPECT_TRUE(vertical.snap);
    EXPECT_EQ(vertical.gravity, 3.0f);
    EXPECT_EQ(axes[5].positiveButton, 32);
    EXPECT_EQ(axes[5].sensitivity, 1000.0f);
    EXPECT_FALSE(axes[5].snap);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_EQ(axes[8].dead, 0.0f);
    EXPECT_EQ(axes[10].type, InputAxis::kWindowMovement);
    EXPECT_EQ(axes[12].type, InputAxis::kJoystickAxis);
    EXPECT_EQ(axes[12].dead, 0.19f);
    EXPECT_TRUE(axes[12].invert);
    EXPECT_FALSE(axes[11].invert);
    // 330 + 3, which is "joystick button 3".
    EXPECT_EQ(axes[16].positiveButton, 333);

    // The reset hook brings the defaults back and leaves the input string alone.
    input->GetAxes().resize(1);
    input->GetInputString() = "typed";
    input->GetCompositionString() = "composing";
    // Must restore all 17 axes from the single one left, and empty the composition string while
    // keeping the typed text.
    input->Reset();
    EXPECT_EQ(input->GetAxes().size(), 17u);
    EXPECT_EQ(input->GetInputString(), "typed");
    EXPECT_EQ(input->GetCompositionString(), "");
}

// Writes a changed axis to bytes, looks for the key name in them, then reads them into a second
// manager and compares the codes.
TEST_F(InputManagerTest, TheStoredFormNamesTheButtonsByKeyName)
{
    // Keeps only the keyboard "Horizontal" axis, so the size check after loading shows that stored
    // axes replace the defaults and are not added to them.
    input->GetAxes().resize(1);
    input->GetAxes()[0].positiveButton = StringToKeyCode("joystick 3 button 5");
    input->GetAxes()[0].sensitivity = 7.0f;
    std::vector<uint8_t> bytes = WriteFields(*input);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("joystick 3 button 5"), std::string::npos);

    InputManager* loaded =
        static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_TRUE(ReadFields(*loaded, bytes));
    ASSERT_EQ(loaded->GetAxes().size(), 1u);
    // 330 + 3 * 20 + 5, so the name was turned back into the same code.
    EXPECT_EQ(loaded->GetAxes()[0].positiveButton, 395);
    EXPECT_EQ(loaded->GetAxes()[0].negativeButton, kLeft);
    EXPECT_EQ(loaded->GetAxes()[0].altPositiveButton, StringToKeyCode("d"));
    EXPECT_EQ(loaded->GetAxes()[0].sensitivity, 7.0f);
    // This manager was never put in a context slot and TearDown does not know it, so the test
    // destroys it itself.
    DestroyObjectNow(loaded);
}

TEST(KeyCodeNames, NamesBothWays)
{
    // Mostly the first and last codes of the named ranges, where a wrong start or count would
    // show. Each pair is checked in both directions.
    const std::pair<int32_t, const char*> kNamed[] = {{8, "backspace"},
                                                      {13, "return"},
                                                      {32, "space"},
                                                      {44, ","},
                                                      {48, "0"},
                                                      {64, "@"},
                                                      {91, "["},
                                                      {97, "a"},
                                                      {122, "z"},
                                                      {127, "delete"},
                                                      {160, "world 0"},
                                                      {255, "world 95"},
                                                      {256, "[0]"},
                                                      {266, "[.]"},
                                                      {271, "enter"},
                                                      {272, "equals"},
                                                      {273, "up"},
                                                      {281, "page down"},
                                                      {296, "f15"},
                                                      {300, "numlock"},
                                                      {313, "alt gr"},
                                                      {322, "undo"},
                                                      {323, "mouse 0"},
                                                      {329, "mouse 6"},
                                                      {330, "joystick button 0"},
                                                      {349, "joystick button 19"},
                                                      {350, "joystick 1 button 0"},
                                                      {395, "joystick 3 button 5"},
                                                      {529, "joystick 9 button 19"}};
    for (const auto& [code, name] : kNamed)
    {
        EXPECT_EQ(KeyCodeToString(code), name) << code;
        EXPECT_EQ(StringToKeyCode(name), code) << name;
    }
    // Picks codes at the edges of the gaps: 65 and 90 bound the upper-case letters, 128 and 159
    // the stretch before "world 0", 297 follows f15, and 530 is one past the end.
    for (int32_t unnamed : {0, 1, 37, 65, 90, 128, 159, 297, 530, -1})
        EXPECT_EQ(KeyCodeToString(unnamed), "") << unnamed;
    // Wrong case, and numbers just outside their ranges: mouse buttons end at 6, and numbered
    // joysticks run from 1 to 9.
    for (const char* unknown : {"Space", "A", "", "mouse 7", "joystick 0 button 0", "joystick 10 button 0"})
        EXPECT_EQ(StringToKeyCode(unknown), 0) << unknown;
}
} // namespace
