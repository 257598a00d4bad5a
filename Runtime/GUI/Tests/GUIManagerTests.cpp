// The GUI manager's queue and dispatch: the layout pass, the depth order of input and
// repaint, the window pass, the used event, keyboard focus and tab search.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/Tests/GUITestClasses.h"
#include "Runtime/Input/InputManager.h"

namespace
{
class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUIManager::Create();
        InstallGUIScriptHooks(hooks);
    }
    void TearDown() override
    {
        GetGUIScriptHooks().Clear();
        for (int32_t id : m_Objects)
            DestroyObjectNow(InstanceIDToObject(id));
        GUIManager::Destroy();
    }

    GUITestBehaviour& AddScript(const char* tag, int32_t depth = 1)
    {
        auto* script = static_cast<GUITestBehaviour*>(
            Object::Produce(GUITestBehaviour::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        script->tag = tag;
        script->depth = depth;
        m_Objects.push_back(script->GetInstanceID());
        GetGUIManager().AddGUIBehaviour(script->guiNode);
        return *script;
    }

    static InputEvent Event(int32_t type, uint16_t character = 0, int32_t modifiers = 0)
    {
        InputEvent event;
        event.type = type;
        event.character = character;
        event.modifiers = modifiers;
        return event;
    }

    void Send(const InputEvent& event)
    {
        GetGUIManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
    }

    RecordingGUIHooks hooks;
    std::vector<int32_t> m_Objects;
};

TEST_F(GUIManagerTest, WithoutGUIScriptsAMouseDownOnlyClearsMouseUsed)
{
    GetGUIManager().SetMouseUsed(true);
    Send(Event(GUIManager::kMouseDown));
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(hooks.Take(), "");
}

// Depth 5 and -1: input goes front to back with the windows before the first script at depth
// 1 or more; the repaint goes back to front and the back script draws the windows.
TEST_F(GUIManagerTest, InputAndRepaintFollowTheDepthOrderWithTheWindowsBetween)
{
    GUITestBehaviour& back = AddScript("back", 5);
    GUITestBehaviour& front = AddScript("front", -1);

    Send(Event(GUIManager::kMouseDown));
    EXPECT_EQ(hooks.Take(), "windows:8,back:8,front:8w,front:0,windows:0,back:0w,focus0");
    ASSERT_EQ(GetGUIManager().GetSortedRecords().size(), 2u);
    EXPECT_EQ(GetGUIManager().GetSortedRecords()[0].instanceID, front.GetInstanceID());
    EXPECT_EQ(GetGUIManager().GetKeyboardScriptInstanceID(), front.GetInstanceID());

    GetGUIManager().Repaint();
    EXPECT_EQ(hooks.Take(), "windows:8,back:8,front:8w,windows:7,back:7w,front:7");

    // The keyboard owner stays while it has a record.
    GetGUIManager().SetKeyboardScriptInstanceID(back.GetInstanceID());
    GetGUIManager().Repaint();
    EXPECT_EQ(GetGUIManager().GetKeyboardScriptInstanceID(), back.GetInstanceID());
}

TEST_F(GUIManagerTest, TheFirstScriptThatUsesAnEventStopsIt)
{
    AddScript("back", 5);
    GUITestBehaviour& front = AddScript("front", -1);
    front.usesTypes = 1u << GUIManager::kMouseDown;

    Send(Event(GUIManager::kMouseDown));
    EXPECT_EQ(hooks.Take(), "windows:8,back:8,front:8w,front:0");
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());

    // Windows that use the event stop it before the scripts behind them.
    front.usesTypes = 0;
    hooks.windowsUseTypes = 1u << GUIManager::kMouseUp;
    Send(Event(GUIManager::kMouseUp));
    EXPECT_EQ(hooks.Take(), "windows:8,back:8,front:8w,front:1,windows:1");
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());

    // A key nobody uses leaves mouseUsed alone and keeps keyboard focus.
    Send(Event(GUIManager::kKeyDown, 'a'));
    EXPECT_EQ(hooks.Take(), "windows:8,back:8,front:8w,front:4,windows:4,back:4w");
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIManagerTest, TabAndBackTabStartAndEndATabSearch)
{
    struct Case
    {
        uint16_t character;
        int32_t modifiers;
        bool used;
        const char* journal;
    };
    const Case cases[] = {
        {9, 0, false, "tab+,windows:8,solo:8w,windows:4,solo:4w,tab1"},
        {25, GUIManager::kShiftModifier, false, "tab+,windows:8,solo:8w,windows:4,solo:4w,tab-1"},
        {9, GUIManager::kShiftModifier, true, "tab+,windows:8,solo:8w,windows:4,solo:4w"},
        {'x', 0, false, "windows:8,solo:8w,windows:4,solo:4w"},
    };
    GUITestBehaviour& solo = AddScript("solo");
    for (const Case& c : cases)
    {
        solo.usesTypes = c.used ? 1u << GUIManager::kKeyDown : 0;
        Send(Event(GUIManager::kKeyDown, c.character, c.modifiers));
        EXPECT_EQ(hooks.Take(), c.journal) << c.character << " " << c.modifiers;
    }
}

TEST_F(GUIManagerTest, AMouseMoveIsNotQueuedButBecomesTheRepaintTemplate)
{
    GUITestBehaviour& solo = AddScript("solo");
    std::vector<InputEvent> seen;
    solo.onGUI = [&](const InputEvent& event) { seen.push_back(event); };

    InputEvent move = Event(GUIManager::kMouseMove);
    move.mousePosition = Vector2f(3.0f, 4.0f);
    move.SetCommandName("point");
    GetGUIManager().QueueEvent(move);
    GetGUIManager().QueueEvent(Event(GUIManager::kIgnore));
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u);

    GetGUIManager().Repaint();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, GUIManager::kRepaint);
    EXPECT_EQ(seen[1].mousePosition.x, 3.0f);
    EXPECT_EQ(seen[1].mousePosition.y, 4.0f);
    EXPECT_STREQ(seen[1].GetCommandName(), "point");
    // The template itself keeps its type.
    EXPECT_EQ(GetGUIManager().GetLastEvent().type, GUIManager::kMouseMove);
}

TEST_F(GUIManagerTest, AScriptWithoutLayoutGetsTheRawEventAndNoLayoutPass)
{
    GUITestBehaviour& solo = AddScript("solo");
    solo.useLayout = false;
    GetGUIManager().SetMouseUsed(true);
    Send(Event(GUIManager::kMouseUp));
    EXPECT_EQ(hooks.Take(), "solo:1 raw");
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());

    solo.useLayout = true;
    GetGUIManager().Repaint();
    EXPECT_EQ(hooks.Take(), "windows:8,solo:8w,windows:7,solo:7w");
}

// The repaint clears the text-field input flag; a text field drawn in the pass sets it again.
TEST_F(GUIManagerTest, TheRepaintClearsTheTextFieldInputFlag)
{
    auto* input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(input, nullptr);
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = input;
    GUITestBehaviour& field = AddScript("field");
    bool drawsField = false;
    field.onGUI = [&](const InputEvent& event) {
        if (drawsField && event.type == GUIManager::kRepaint)
            input->SetTextFieldInput(true);
    };
    input->SetTextFieldInput(true);
    GetGUIManager().Repaint();
    EXPECT_FALSE(input->GetTextFieldInput());
    drawsField = true;
    GetGUIManager().Repaint();
    EXPECT_TRUE(input->GetTextFieldInput());
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = nullptr;
    DestroyObjectNow(input);
}

// Events queued while the queue is sent are handled in the same call.
TEST_F(GUIManagerTest, EventsQueuedDuringDispatchAreSentInTheSameFrame)
{
    GUITestBehaviour& solo = AddScript("solo");
    solo.useLayout = false;
    solo.onGUI = [](const InputEvent& event) {
        if (event.type == GUIManager::kMouseDown)
            GetGUIManager().QueueEvent(Event(GUIManager::kMouseUp));
    };
    Send(Event(GUIManager::kMouseDown));
    EXPECT_EQ(hooks.Take(), "solo:0 raw,solo:1 raw");
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u);
}

// A script that destroys another, or takes it out of the GUI list, during its pass: the other
// is passed over, in the walk of the list and in the depth order.
TEST_F(GUIManagerTest, ScriptsThatLeaveDuringAPassArePassedOver)
{
    GUITestBehaviour& front = AddScript("front", -1);
    GUITestBehaviour& middle = AddScript("middle", 0);
    GUITestBehaviour& back = AddScript("back", 5);
    const int32_t backID = back.GetInstanceID();
    front.onGUI = [&](const InputEvent& event) {
        if (event.type == GUIManager::kMouseDown)
        {
            DestroyObjectNow(InstanceIDToObject(backID));
            middle.guiNode.RemoveFromList();
        }
    };
    Send(Event(GUIManager::kMouseDown));
    EXPECT_EQ(hooks.Take(), "windows:8,front:8,middle:8,back:8w,front:0,windows:0,focus0");

    GetGUIManager().Repaint();
    EXPECT_EQ(hooks.Take(), "windows:8,front:8w,windows:7,front:7w");
}
} // namespace
