// The mouse that touches emulate: buttons by finger count, the mean position and its movement,
// and the GUI mouse events of each frame.
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

void RecordEvent(const InputEvent* event)
{
    Events().push_back(std::to_string(event->type) + ":" + std::to_string(event->button) + "@" +
                       std::to_string(static_cast<int>(event->mousePosition.x)) + "," +
                       std::to_string(static_cast<int>(event->mousePosition.y)));
}

HostTouch MakeTouch(uint64_t identity, int32_t phase, float x, float y)
{
    HostTouch touch;
    touch.identity = identity;
    touch.phase = phase;
    touch.x = touch.previousX = x;
    touch.y = touch.previousY = y;
    touch.timestamp = 1.0;
    touch.tapCount = 1;
    return touch;
}

class MouseEmulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ManagerContext& context = GetManagerContext();
        m_SavedInput = context.m_Managers[ManagerContext::kInputManager];
        input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kInputManager] = input;
        GetPlayerHooks().queueGUIEvent = &RecordEvent;
        Events().clear();
        InitTouchInput();
    }
    void TearDown() override
    {
        // Every finger is up again, so the next test starts from a released mouse.
        Frame({});
        Frame({});
        ShutdownTouchInput();
        GetPlayerHooks().queueGUIEvent = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = m_SavedInput;
        DestroyObjectNow(input);
    }

    // The host's touches of one interval (with every touch still on the screen when others are
    // given), then the frame's ageing; the input state is cleared at the frame's start.
    void Frame(std::vector<HostTouch> touches, std::vector<HostTouch> allTouches = {})
    {
        input->ClearFrameState();
        if (!touches.empty())
            ProcessTouches(touches, allTouches.empty() ? touches : allTouches);
        AgeTouchPhases();
    }
    std::string TakeEvents()
    {
        std::string text;
        for (const std::string& event : Events())
            text += (text.empty() ? "" : " ") + event;
        Events().clear();
        return text;
    }

    InputManager* input = nullptr;
    GameManager* m_SavedInput = nullptr;
};

TEST_F(MouseEmulationTest, ATapWithinOneFrameHoldsButtonZeroForThatFrame)
{
    Frame({MakeTouch(1, HostTouch::kBegan, 100, 100), MakeTouch(1, HostTouch::kEnded, 100, 100)});
    // ProcessTouches merges the two reports of the interval into one began-then-ended slot.
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_TRUE(input->GetKeyDown(323));
    // The first touch moves the mouse from the origin; the screen is 480 points high.
    EXPECT_EQ(TakeEvents(), "3:0@100,100 0:0@100,100");
    Frame({});
    EXPECT_FALSE(input->GetKey(323));
    EXPECT_TRUE(input->GetKeyUp(323));
    EXPECT_EQ(TakeEvents(), "1:0@100,100");
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAtTheirMidpoint)
{
    Frame({MakeTouch(1, HostTouch::kBegan, 100, 100), MakeTouch(2, HostTouch::kBegan, 200, 300)});
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_TRUE(input->GetKey(324));
    EXPECT_FALSE(input->GetKey(325));
    EXPECT_EQ(input->GetMousePosition().x, 150.0f);
    EXPECT_EQ(input->GetMousePosition().y, 480.0f - 200.0f);
    TakeEvents();

    // Fingers that stay put make no movement and no move event.
    Frame({});
    EXPECT_EQ(TakeEvents(), "");

    Frame({MakeTouch(2, HostTouch::kEnded, 200, 300)},
          {MakeTouch(1, HostTouch::kStationary, 100, 100), MakeTouch(2, HostTouch::kEnded, 200, 300)});
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_FALSE(input->GetKey(324));
    EXPECT_TRUE(input->GetKeyUp(324));
    EXPECT_EQ(TakeEvents(), "1:1@150,200");
}
} // namespace
