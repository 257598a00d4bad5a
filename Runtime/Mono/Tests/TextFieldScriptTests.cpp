// Text editing: the text field editor's operations, key bindings and clipboard on plain texts;
// its measured moves and scrolling with a font of known glyph sizes; and the GUI text fields
// that a tap opens the on-screen keyboard for, following its text until it is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/SystemKeyboard.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MeasuringFont.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
std::string Probe(const char* method, std::vector<void*> arguments)
{
    return CallProbeClassString("TextFieldProbes", method, arguments.data(), static_cast<int>(arguments.size()));
}

MonoString* Managed(const char* text)
{
    return CreateManagedStringFromCString(text);
}

TEST(TextFieldEditorTest, OperationsMoveSelectAndEdit)
{
    struct Case
    {
        const char* text;
        int32_t cursor, selection, operation;
        const char* expected;
    };
    // "changed|text|cursor selection" afterwards.
    const Case cases[] = {
        {"abc", 3, 3, 37, "True|ab|2 2"},
        {"abc", 0, 0, 37, "False|abc|0 0"},
        {"abcd", 3, 1, 37, "True|ad|1 1"},
        {"abc", 1, 1, 36, "True|ac|1 1"},
        {"abc", 3, 3, 36, "False|abc|3 3"},
        {"aaa bbb", 7, 7, 38, "True|aaa |4 4"},
        {"aaa bbb", 0, 0, 39, "True|bbb|0 0"},
        {"aaa bbb", 7, 7, 39, "False|aaa bbb|7 7"},
        // Left and right collapse a selection first, and stop at the ends.
        {"abcd", 3, 1, 0, "False|abcd|1 1"},
        {"abcd", 2, 2, 0, "False|abcd|1 1"},
        {"abcd", 0, 0, 0, "False|abcd|0 0"},
        {"abcd", 1, 3, 1, "False|abcd|3 3"},
        {"abcd", 4, 4, 1, "False|abcd|4 4"},
        // Lines and paragraphs of "ab", "cd", "ef".
        {"ab\ncd\nef", 4, 4, 4, "False|ab\ncd\nef|3 3"},
        {"ab\ncd\nef", 4, 4, 5, "False|ab\ncd\nef|5 5"},
        {"ab\ncd\nef", 4, 4, 6, "False|ab\ncd\nef|0 0"},
        {"ab\ncd\nef", 4, 4, 7, "False|ab\ncd\nef|8 8"},
        {"ab\ncd\nef", 2, 2, 14, "False|ab\ncd\nef|5 5"},
        {"ab\ncd\nef", 4, 4, 15, "False|ab\ncd\nef|3 3"},
        {"ab\ncd\nef", 1, 1, 15, "False|ab\ncd\nef|0 0"},
        {"ab\ncd\nef", 7, 7, 34, "False|ab\ncd\nef|6 7"},
        {"ab\ncd\nef", 0, 0, 35, "False|ab\ncd\nef|2 0"},
        // Words: three letters, a space, three letters, two spaces, five letters.
        {"aaa bbb  ccccc", 0, 0, 16, "False|aaa bbb  ccccc|4 4"},
        {"aaa bbb  ccccc", 7, 7, 16, "False|aaa bbb  ccccc|9 9"},
        {"aaa bbb  ccccc", 9, 9, 17, "False|aaa bbb  ccccc|4 4"},
        {"aaa bbb", 0, 0, 13, "False|aaa bbb|3 3"},
        {"aaa bbb", 7, 7, 12, "False|aaa bbb|4 4"},
        {"aaa bbb", 0, 0, 33, "False|aaa bbb|4 0"},
        // Growing by words stops at the selection's anchor instead of crossing it.
        {"aaa bbb", 6, 5, 30, "False|aaa bbb|5 5"},
        {"aaa bbb", 1, 2, 31, "False|aaa bbb|2 2"},
        {"abcd", 2, 2, 18, "False|abcd|1 2"},
        {"abcd", 1, 1, 23, "False|abcd|4 1"},
        {"abcd", 3, 3, 22, "False|abcd|0 3"},
        {"abcd", 2, 2, 43, "False|abcd|0 4"},
        {"abcd", 1, 3, 44, "False|abcd|1 1"},
    };
    for (const Case& c : cases)
    {
        int32_t cursor = c.cursor;
        int32_t selection = c.selection;
        int32_t operation = c.operation;
        EXPECT_EQ(Probe("Apply", {Managed(c.text), &cursor, &selection, &operation}), c.expected)
            << c.text << " " << c.cursor << " " << c.selection << " operation " << c.operation;
    }
}

TEST(TextFieldEditorTest, UnimplementedOperationsAreLoggedAndChangeNothing)
{
    for (int32_t operation : {8, 9, 24, 25, 45, -1})
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        int32_t cursor = 1;
        int32_t selection = 3;
        EXPECT_EQ(Probe("Apply", {Managed("abcd"), &cursor, &selection, &operation}), "False|abcd|1 3");
        EXPECT_TRUE(log.HasMessage("Unimplemented text editing operation " + std::to_string(operation))) << operation;
    }
}

TEST(TextFieldEditorTest, KeysMapToTheirOperations)
{
    struct Case
    {
        const char* text;
        int32_t cursor, selection;
        const char* key;
        bool capsLock;
        const char* expected;
    };
    const Case cases[] = {
        {"abcd", 2, 2, "left", false, "abcd|1 1"},
        {"abcd", 2, 2, "#right", false, "abcd|3 2"},
        {"abcd", 2, 2, "backspace", false, "acd|1 1"},
        {"abcd", 1, 1, "delete", false, "acd|1 1"},
        {"aaa bbb", 7, 7, "^left", false, "aaa bbb|4 4"},
        {"aaa bbb", 7, 7, "^backspace", false, "aaa |4 4"},
        {"abcd", 2, 2, "^a", false, "abcd|0 4"},
        {"ab\ncd", 0, 0, "%e", false, "ab\ncd|2 2"},
        // Caps lock plays no part in the lookup and is kept on the event.
        {"abcd", 2, 2, "left", true, "abcd|1 1"},
        {"abcd", 2, 2, "^q", false, "unbound"},
    };
    for (const Case& c : cases)
    {
        int32_t cursor = c.cursor;
        int32_t selection = c.selection;
        MonoBoolean capsLock = c.capsLock;
        EXPECT_EQ(Probe("Key", {Managed(c.text), &cursor, &selection, Managed(c.key), &capsLock}), c.expected) << c.key;
    }
}

TEST(TextFieldEditorTest, WordBoundariesAndWordSelection)
{
    int32_t from0 = 0;
    int32_t from9 = 9;
    EXPECT_EQ(Probe("WordStarts", {Managed("aaa bbb  ccccc"), &from0}), "4 0");
    EXPECT_EQ(Probe("WordStarts", {Managed("aaa bbb  ccccc"), &from9}), "14 4");
    struct Case
    {
        const char* text;
        int32_t cursor, step;
        const char* expected;
    };
    // The selected run (cursor selection), then the cursor and selection after the step.
    const Case cases[] = {
        {"abc.def", 1, 0, "3 0|3 0"},
        {"abc.def", 3, 0, "4 3|4 3"},
        {"abc.def", 7, 0, "7 4|7 4"},
        {"", 0, 0, "0 0|0 0"},
        // The first character-wise step after a word selection moves the end it points to.
        {"abc.def", 1, 18, "3 0|0 3"},
        {"abc.def", 1, 19, "3 0|4 0"},
    };
    for (const Case& c : cases)
    {
        int32_t cursor = c.cursor;
        int32_t step = c.step;
        EXPECT_EQ(Probe("SelectWord", {Managed(c.text), &cursor, &step}), c.expected) << c.text << " " << c.cursor;
    }
}

TEST(TextFieldEditorTest, ClipboardFocusAndClamping)
{
    // An empty clipboard pastes nothing; a password is neither copied nor cut.
    EXPECT_EQ(Probe("Clipboard", {}),
              "False fish food|0 4,True  food|0 0 'fish',True  foodfish|9 9,False secret|0 6 'fish'");
    EXPECT_EQ(Probe("Focus", {}), "0 4 0 0 0,0");
    EXPECT_EQ(Probe("Clamp", {}), "3 0 -1 3");
}

// A drawing scene with the GUI and input managers and the on-screen keyboard. What the GUI drawing made
// (its clip texture and materials) goes with the device.
struct TextFieldScriptTest : RenderingScriptFixture
{
    void SetUp() override
    {
        GUIManager::Create();
        RenderingScriptFixture::SetUp();
        ManagerContext& context = GetManagerContext();
        savedInput = context.m_Managers[ManagerContext::kInputManager];
        input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kInputManager] = input;
        static HostView window;
        GetOnScreenKeyboard().SetMainWindow(&window);
        CreateKeyboardController();
        savedWidth = GetScreenManager().GetWidth();
        savedHeight = GetScreenManager().GetHeight();
        SetScreenSize(64, 32);
        CallProbeClassString("ImmediateGUIProbes", "ResetState", nullptr, 0);
        std::vector<Object*> textures;
        Object::FindObjectsOfClassID(ClassID::Texture, &textures);
        existingTextures.insert(textures.begin(), textures.end());
    }

    void TearDown() override
    {
        HideKeyboardIfOpen();
        TextMeshGenerator2::Flush();
        GUIDrawingState& state = GetGUIDrawingState();
        for (PPtr<Vorix::Material>* material :
             {&state.clipMaterial, &state.clipTextMaterial, &state.blitMaterial, &state.textureMaterial})
            *material = PPtr<Vorix::Material>();
        state.clipTexture = PPtr<Texture2D>();
        std::vector<Object*> textures;
        Object::FindObjectsOfClassID(ClassID::Texture, &textures);
        for (Object* texture : textures)
        {
            if (existingTextures.count(texture) == 0)
                DestroyObjectNow(texture);
        }
        SetScreenSize(savedWidth, savedHeight);
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = savedInput;
        DestroyObjectNow(input);
        RenderingScriptFixture::TearDown();
        GUIManager::Destroy();
    }

    MonoBehaviour* AddField(const char* kind, int32_t limit, const char* text)
    {
        MonoBehaviour* probe = AddScript(*MakeGameObject("Field"), "TextFieldProbe");
        void* arguments[] = {Managed(kind), &limit, Managed(text)};
        CallOnScript(*probe, "Setup", arguments, 3);
        return probe;
    }

    std::string Tap(float x, float y)
    {
        InputEvent event;
        event.type = GUIManager::kMouseDown;
        event.mousePosition = Vector2f(x, y);
        GetGUIManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        return TakeJournal();
    }

    std::string Repaint()
    {
        GetGUIManager().Repaint();
        return TakeJournal();
    }

    static KeyboardDelegate& Keyboard() { return *GetOnScreenKeyboard().GetDelegate(); }

    GameManager* savedInput = nullptr;
    InputManager* input = nullptr;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
    std::set<Object*> existingTextures;
};

TEST_F(TextFieldScriptTest, MeasuredMovesFollowTheLaidOutLines)
{
    Font* font = MakeMeasuringFont();
    struct Case
    {
        const char* text;
        int32_t cursor;
        float width;
        const char* operations;
        const char* expected;
    };
    // Each operation's cursor:selection in turn.
    const Case cases[] = {
        // Up and down keep the column; visual line start and end.
        {"ABC\nDEF", 5, 200, "2 3 10 11", "1:1 5:5 4:4 7:7"},
        {"ABC\nDEF", 1, 200, "21 20", "5:1 1:1"},
        // Wrapped at 40 pixels the visual lines are "AB CD " and "EFG".
        {"AB CD EFG", 4, 40, "10 11 29", "0:0 5:5 5:5"},
        {"AB CD EFG", 7, 40, "11 10 2", "9:9 6:6 0:0"},
    };
    for (const Case& c : cases)
    {
        int32_t cursor = c.cursor;
        float width = c.width;
        EXPECT_EQ(Probe("MeasuredMoves",
                        {GetOrCreateManagedWrapper(font), Managed(c.text), &cursor, &width, Managed(c.operations)}),
                  c.expected)
            << c.text << " " << c.operations;
    }
    DestroyObjectNow(font);
}

TEST_F(TextFieldScriptTest, DrawingScrollsTheCursorIntoView)
{
    Font* font = MakeMeasuringFont();
    // 64 pixels of text in a 20 pixel field: the end, back to the start, then the middle. The
    // text cursor's screen position is kept for input-method windows, a line below the cursor.
    EXPECT_EQ(Probe("Scroll", {GetOrCreateManagedWrapper(font), Managed("ABCDEFGH"), Managed("8 0 4")}),
              "44 0 12 ABCDEFGH 0 32,12");
    DestroyObjectNow(font);
}

TEST_F(TextFieldScriptTest, ATapOpensTheKeyboardAndTheFieldFollowsItUntilDone)
{
    AddField("line", -1, "fish");
    EXPECT_EQ(Repaint(), "Repaint fish False False False other");
    // A touch outside the field does nothing.
    EXPECT_EQ(Tap(200, 200), "MouseDown fish False False False other");
    EXPECT_FALSE(GetOnScreenKeyboard().IsActive());

    EXPECT_EQ(Tap(20, 20), "MouseDown fish False True True other");
    ASSERT_TRUE(GetOnScreenKeyboard().IsActive());
    EXPECT_EQ(Keyboard().textField->text, "fish");
    EXPECT_FALSE(Keyboard().multiline);
    EXPECT_FALSE(Keyboard().textField->secureTextEntry);

    // The text follows the keyboard, but the change is reported once, when it is done.
    GetSystemKeyboard().Type(" food");
    EXPECT_EQ(Repaint(), "Repaint fish food False False True other");
    ASSERT_TRUE(Keyboard().fieldToolbar->TapDone());
    EXPECT_EQ(Repaint(), "Repaint fish food True False True other");
    EXPECT_EQ(Repaint(), "Repaint fish food False False True other");
}

TEST_F(TextFieldScriptTest, ALengthLimitCutsTheTextAndWhatTheKeyboardGives)
{
    MonoBehaviour* field = AddField("line", 5, "goldfish");
    EXPECT_EQ(Repaint(), "Repaint goldf False False False other");
    Tap(20, 20);
    EXPECT_EQ(Keyboard().textField->text, "goldf");
    GetSystemKeyboard().Type("ish");
    EXPECT_EQ(Repaint(), "Repaint goldf False False True other");
    DestroyGameObject(field->GetGameObjectPtr());

    AddField("line", 0, "carp");
    EXPECT_EQ(Repaint(), "Repaint  False False True other");
}

TEST_F(TextFieldScriptTest, AMultiLineFieldOpensAMultiLineKeyboard)
{
    AddField("block", -1, "carp\npike");
    Repaint();
    Tap(20, 20);
    EXPECT_TRUE(Keyboard().multiline);
    EXPECT_EQ(Keyboard().textView->text, "carp\npike");
}

TEST_F(TextFieldScriptTest, APasswordFieldShowsMasksAndReturnsThePasswordOnceDone)
{
    AddField("secret", -1, "pw1");
    EXPECT_EQ(Repaint(), "Repaint pw1 False False False other ***");
    Tap(20, 20);
    // The keyboard edits the password itself, hiding it.
    EXPECT_EQ(Keyboard().textField->text, "pw1");
    EXPECT_TRUE(Keyboard().textField->secureTextEntry);
    GetSystemKeyboard().Type("23");
    EXPECT_EQ(Repaint(), "Repaint pw1 False False True other ***");
    ASSERT_TRUE(Keyboard().fieldToolbar->TapDone());
    EXPECT_EQ(Repaint(), "Repaint pw123 True False True other *****");
}

TEST_F(TextFieldScriptTest, OnlyTheFocusedFieldTakesTheKeyboardText)
{
    AddField("line", -1, "fish");
    Repaint();
    Tap(20, 20);
    GetSystemKeyboard().Type(" food");
    EXPECT_EQ(Repaint(), "Repaint fish food False False True other");
    // The second field takes focus and the keyboard; the first keeps its text.
    Tap(20, 50);
    EXPECT_EQ(Keyboard().textField->text, "other");
    GetSystemKeyboard().Type("s");
    EXPECT_EQ(Repaint(), "Repaint fish food False False True others");
    EXPECT_EQ(Repaint(), "Repaint fish food False False True others");
}
} // namespace
