// Scripts' input: key queries by code and name with their refusals, axes and buttons, touches
// and accelerometer samples copied field by field, and the device's orientation and
// multiple-touch setting.
#include <gtest/gtest.h>

#include "Platform/Host/HostDevice.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

#include <vector>

namespace
{
HostTouch MakeTouch(uint64_t identity, int32_t phase, float x, float y, float previousX, float previousY)
{
    HostTouch touch;
    touch.identity = identity;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    touch.previousX = previousX;
    touch.previousY = previousY;
    touch.timestamp = 1.0;
    touch.tapCount = 2;
    return touch;
}

class InputScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        ManagerContext& context = GetManagerContext();
        m_SavedInput = context.m_Managers[ManagerContext::kInputManager];
        m_Input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kInputManager] = m_Input;
        SetScreenState(&GetScreenManager());
        InitTouchInput();
    }
    void TearDown() override
    {
        ShutdownTouchInput();
        SetScreenState(nullptr);
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = m_SavedInput;
        DestroyObjectNow(m_Input);
        HostDevice& device = GetHostDevice();
        device.hasOpenGLView = false;
        device.multipleTouchEnabled = false;
        device.orientation = HostDevice::kPortrait;
        ScriptSceneFixture::TearDown();
    }

    static std::string Call(const char* method) { return CallProbeClassString("InputProbes", method, nullptr, 0); }

    InputManager* m_Input = nullptr;
    GameManager* m_SavedInput = nullptr;
};

TEST_F(InputScriptTest, KeysAreQueriedByCodeAndByNameAndBadOnesRaise)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(323, true);
    m_Input->GetInputString() = "fish";
    EXPECT_EQ(Call("Keys"), "False|Invalid KeyCode enum.|Invalid KeyCode enum.|True|True|False|"
                            "Input Key named: Space is unknown|True|True|False|True True [fish] 0");

    // Held from an earlier frame: no longer pressed, still held; then released.
    m_Input->ClearFrameState();
    m_Input->SetKeyState(32, false);
    EXPECT_EQ(Call("Keys"), "False|Invalid KeyCode enum.|Invalid KeyCode enum.|False|False|True|"
                            "Input Key named: Space is unknown|True|True|False|True False [] 0");
}

TEST_F(InputScriptTest, AxesAndButtonsComeFromTheInputManagersAxes)
{
    m_Input->MakeDefaultAxes();
    m_Input->SetKeyState(275, true); // right arrow
    m_Input->SetKeyState(306, true); // left ctrl, the first fire button
    m_Input->ProcessInput();
    const std::string expected = [&] {
        char text[128];
        std::snprintf(text, sizeof(text), "%g %g 0 True True", static_cast<double>(m_Input->GetAxis("Horizontal")),
                      static_cast<double>(m_Input->GetAxisRaw("Horizontal")));
        return std::string(text);
    }();
    EXPECT_EQ(Call("Axes"), expected);
}

TEST_F(InputScriptTest, TouchesAndSamplesReachScriptsFieldByField)
{
    EXPECT_EQ(Call("Touches"), "0: mouse 0,0,0 | Index out of bounds.");

    const std::vector<HostTouch> touches = {MakeTouch(5, HostTouch::kBegan, 10, 20, 10, 20),
                                            MakeTouch(6, HostTouch::kBegan, 30, 40, 30, 40)};
    ProcessTouches(touches, touches);
    AgeTouchPhases();
    const std::vector<HostTouch> moved = {MakeTouch(5, HostTouch::kMoved, 14, 17, 10, 20)};
    ProcessTouches(moved, touches);
    AgeTouchPhases();
    m_Input->SetMousePosition(Vector2f(7.5f, 8.25f));
    // Screen coordinates have their origin at the bottom left of the 480-point-high screen, so
    // a finger moving up the view moves up the screen.
    EXPECT_EQ(Call("Touches"), "2: 0,14,463,4,3,2,Moved 1,30,440,0,0,2,Stationary mouse 7.5,8.25,0 | "
                               "Index out of bounds.");

    // A sample of the previous frame gives the first one of this frame its delta time; the
    // frame's queue holds only its own samples.
    QueueAccelerationEvent(1.0f, 1.0f, 1.0f, 1.75);
    AgeTouchPhases();
    QueueAccelerationEvent(0.5f, -1.0f, 0.25f, 2.0);
    QueueAccelerationEvent(0.0f, -0.5f, 1.0f, 2.25);
    EXPECT_EQ(Call("Acceleration"), "2: 0.5,-1,0.25,0.25 0,-0.5,1,0.25 now 0,-0.5,1 | Index out of bounds.");
}

TEST_F(InputScriptTest, MultipleTouchNeedsTheOpenGLViewAndOrientationStartsNotifications)
{
    HostDevice& device = GetHostDevice();
    device.orientation = HostDevice::kLandscapeRight;
    device.generatesOrientationNotifications = false;
    EXPECT_EQ(Call("Device"), "False 4");
    EXPECT_TRUE(device.generatesOrientationNotifications);

    device.hasOpenGLView = true;
    EXPECT_EQ(Call("Device"), "True 4");
    EndDeviceOrientationNotifications();
    EXPECT_FALSE(device.generatesOrientationNotifications);
}
} // namespace
