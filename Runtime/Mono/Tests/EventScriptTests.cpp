// Scripts' GUI passes through the GUI manager: OnGUI per layout, input and repaint event with
// the current event's fields, the used event, exceptions, and the scripts passed over; key events from key strings,
// event equality and command names; UTF-16 views of managed strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/UTF16String.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Feeds events to the GUI manager and checks what the scripts' OnGUI methods see, in which order.
// GUIJournalProbe scripts write the type and fields of each event to the journal, and AddGUIScript
// sets whether a script uses an event, throws on one or goes without layout. Events reach the
// scripts either through QueueEvent followed by SendQueuedEvents or through Repaint. The GUI
// manager has to exist before the scene is set up and is destroyed after the scene is gone, so the
// fixture wraps the base SetUp and TearDown in its own calls. Event methods that need no scene
// object are reached through the static GUIProbes class.
struct EventScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        GUIManager::Create();
        ScriptSceneFixture::SetUp();
    }
    void TearDown() override
    {
        ScriptSceneFixture::TearDown();
        GUIManager::Destroy();
    }

    // A GUI script that uses events of one type and throws on another (11: none).
    MonoBehaviour* AddGUIScript(const char* tag, int32_t uses = 11, int32_t throws = 11, bool layout = true)
    {
        MonoBehaviour* behaviour = AddScript(*MakeGameObject(tag), "GUIJournalProbe");
        MonoBoolean useLayout = layout ? 1 : 0;
        // The string goes in as a reference and the three values as addresses. The flag is first
        // copied into a MonoBoolean so that the address points to a value of the size the managed
        // side reads.
        void* arguments[] = {CreateManagedStringFromCString(tag), &uses, &throws, &useLayout};
        CallOnScript(*behaviour, "Setup", arguments, 4);
        return behaviour;
    }

    static std::string KeyString(const char* key)
    {
        // A null key is passed on as a managed null, which is a different input from the empty
        // string; both are covered in the key table.
        void* arguments[] = {key != nullptr ? CreateManagedStringFromCString(key) : nullptr};
        return CallProbeClassString("GUIProbes", "KeyString", arguments, 1);
    }
};

TEST_F(EventScriptTest, AScriptWithOnGUIGetsLayoutAndRepaintEveryFrame)
{
    AddGUIScript("gui");
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame();
        // The repaint is asked for separately after the frame. The second round gives the same
        // journal, so the layout is sent again for each repaint.
        GetGUIManager().Repaint();
        EXPECT_EQ(TakeJournal(), "gui Layout,gui Repaint 0,0 0 0 None");
    }
    // Once the passes are over there is no current event for a script to read.
    EXPECT_EQ(CallProbeClassString("GUIProbes", "ActiveOutsideAPass", nullptr, 0), "<none>");
}

TEST_F(EventScriptTest, QueuedEventsReachOnGUIWithTheirFields)
{
    AddGUIScript("gui");
    InputEvent down;
    down.type = GUIManager::kMouseDown;
    down.mousePosition = Vector2f(12.5f, 30.0f);
    down.button = 1;
    down.clickCount = 2;
    down.modifiers = 2;
    down.SetCommandName("Tap");
    InputEvent key;
    key.type = GUIManager::kKeyDown;
    key.keyCode = 97;
    key.character = 'a';
    key.modifiers = 1;
    GetGUIManager().QueueEvent(down);
    GetGUIManager().QueueEvent(key);
    GetGUIManager().SendQueuedEvents();
    // A layout comes before each queued event and carries that event's command name, so 'Tap'
    // appears twice for the click and not at all for the key. The modifier value 2 reads as
    // Control and 1 as Shift.
    EXPECT_EQ(TakeJournal(),
              "gui Layout 'Tap',gui MouseDown 12.5,30 1 2 Control 'Tap',gui Layout,gui KeyDown A 97 Shift");
    // Scripts work on copies: the native template of the repaint is unchanged.
    EXPECT_EQ(GetGUIManager().GetLastEvent().type, GUIManager::kKeyDown);
}

TEST_F(EventScriptTest, TheUsedEventStopsAtTheFirstScript)
{
    AddGUIScript("first", GUIManager::kMouseDown);
    AddGUIScript("second");
    InputEvent down;
    down.type = GUIManager::kMouseDown;
    GetGUIManager().QueueEvent(down);
    GetGUIManager().SendQueuedEvents();
    // Both scripts get the layout first. The mouse event then goes to "first", which uses it, so
    // "second" has no MouseDown entry.
    EXPECT_EQ(TakeJournal(), "first Layout,second Layout,first MouseDown 0,0 0 0 None");
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
}

TEST_F(EventScriptTest, AnExceptionInOnGUIIsLoggedAndOthersStillRun)
{
    AddGUIScript("first", 11, GUIManager::kRepaint);
    AddGUIScript("second");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    GetGUIManager().Repaint();
    // Layouts run from the first script to the second, repaints from the second to the first.
    EXPECT_EQ(TakeJournal(), "first Layout,second Layout,second Repaint 0,0 0 0 None,first Repaint 0,0 0 0 None");
    size_t logged = 0;
    for (const std::string& message : log.GetMessages())
        logged += message.find("InvalidOperationException: gui failed") != std::string::npos ? 1 : 0;
    // The script throws only on the repaint, so its layout adds no message and the count stays at
    // one.
    EXPECT_EQ(logged, 1u);
}

TEST_F(EventScriptTest, ScriptsWithoutLayoutDisabledOrWithParametersAreHandledApart)
{
    // Without layout the script gets the repaint alone, with no Layout entry before it.
    MonoBehaviour* raw = AddGUIScript("raw", 11, 11, false);
    GetGUIManager().Repaint();
    EXPECT_EQ(TakeJournal(), "raw Repaint 0,0 0 0 None");

    raw->SetEnabled(false);
    GetGUIManager().Repaint();
    EXPECT_EQ(TakeJournal(), "");

    // "raw" is still disabled here, so an entry in the journal could come only from the script
    // whose OnGUI takes parameters.
    AddScript(*MakeGameObject("odd"), "GUIParameterProbe");
    GetGUIManager().Repaint();
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(EventScriptTest, KeyStringsMakeKeyEvents)
{
    struct Case
    {
        const char* key;
        const char* event;
        bool error;
    };
    // The numbers after the event type are key code, character and modifiers. A leading # adds 1
    // and ^ adds 2; together with & and % they make 15. With "#a" the character drops to 0, while
    // "#return" keeps its 10. Arrow, page and function keys add 64, so "#left" gives 64 + 1 = 65.
    // An unknown name keeps the modifiers read before it: "^fishkey" ends as key 0 with modifiers
    // 2 and an error. Empty and null keys, or a prefix alone, give key 0 without an error.
    const Case cases[] = {
        {"a", "KeyDown 97 97 0", false},
        {"A", "KeyDown 97 97 0", false},
        {"#a", "KeyDown 97 0 1", false},
        {"#^&%a", "KeyDown 97 0 15", false},
        {"[3]", "KeyDown 259 51 0", false},
        {"[equals]", "KeyDown 61 61 0", false},
        {"[enter]", "KeyDown 271 10 0", false},
        {"up", "KeyDown 273 0 64", false},
        {"#left", "KeyDown 276 0 65", false},
        {"page up", "KeyDown 280 0 64", false},
        {"pageup", "KeyDown 280 0 64", false},
        {"pgdn", "KeyDown 281 0 64", false},
        {"page down", "KeyDown 281 0 64", false},
        {"backspace", "KeyDown 8 0 64", false},
        {"F12", "KeyDown 293 0 64", false},
        {"[esc]", "KeyDown 27 0 0", false},
        {"#return", "KeyDown 13 10 1", false},
        {"space", "KeyDown 32 32 0", false},
        {"LeftShift", "KeyDown 304 0 0", false},
        {"joystick3button4", "KeyDown 394 0 0", false},
        {"", "KeyDown 0 0 0", false},
        {nullptr, "KeyDown 0 0 0", false},
        {"#", "KeyDown 0 0 1", false},
        // A prefix character after the name belongs to the name.
        {"a#", "KeyDown 0 0 0", true},
        {"^fishkey", "KeyDown 0 0 2", true},
        // Numbers and lists are not key names.
        {"12", "KeyDown 0 0 0", true},
        {"a,b", "KeyDown 0 0 0", true},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each row, so the error of one key is not counted for the next.
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(KeyString(c.key), c.event) << (c.key != nullptr ? c.key : "null");
        bool logged = false;
        for (const std::string& message : log.GetMessages())
            logged = logged || message.find("Unable to find a key name that matches") != std::string::npos;
        EXPECT_EQ(logged, c.error) << (c.key != nullptr ? c.key : "null");
    }
}

TEST_F(EventScriptTest, EventsCompareCopyAndKeepTheirCommandNames)
{
    EXPECT_EQ(CallProbeClassString("GUIProbes", "Equality", nullptr, 0),
              "True True False True False False False False");
    // The name with an umlaut shows that a command name outside ASCII comes back unchanged.
    EXPECT_EQ(CallProbeClassString("GUIProbes", "CommandNames", nullptr, 0), "[] [] [Päste] False");
    EXPECT_EQ(CallProbeClassString("GUIProbes", "Modifiers", nullptr, 0), "33 True False False True");
}

TEST(UTF16StringOfManagedString, ViewsTheStringsOwnUnitsAndCopiesThem)
{
    // A surrogate pair, a zero unit and a lone surrogate all stay as they are.
    const std::vector<mono_unichar2> units = {'f', 0xD83D, 0xDC1F, 0, 0xDC00, 'h'};
    // The length is passed explicitly because the units contain a zero, which would end a
    // null-terminated string after three units.
    MonoString* managed = mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(units.size()));
    // The handle pins the string. The view below holds a pointer to the string's own characters,
    // which must not move while it is in use.
    const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(managed), 1);
    {
        const UTF16String view(managed);
        // The addresses are equal, so the view reads the managed characters in place and must not
        // free them; the owns flag records this.
        EXPECT_EQ(view.text, reinterpret_cast<uint16_t*>(mono_string_chars(managed)));
        EXPECT_EQ(view.length, 6);
        EXPECT_FALSE(view.owns);
        // Copying a view allocates its own buffer, so the copy does not depend on the managed
        // string. All six units are compared, including those after the zero.
        const UTF16String copy(view);
        EXPECT_TRUE(copy.owns);
        EXPECT_EQ(std::vector<uint16_t>(copy.text, copy.text + copy.length),
                  std::vector<uint16_t>(units.begin(), units.end()));
    }
    // View and copy have been destroyed by now, and the managed string still has its length and
    // its units.
    EXPECT_EQ(mono_string_length(managed), 6);
    EXPECT_EQ(mono_string_chars(managed)[1], 0xD83D);
    mono_gchandle_free(handle);

    // An empty string gives a null text pointer instead of one into the string, so nothing here
    // needs a pinned handle.
    const UTF16String empty(mono_string_new_utf16(mono_domain_get(), units.data(), 0));
    EXPECT_EQ(empty.text, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_FALSE(empty.owns);
}
} // namespace
