// Scripts' on-screen keyboard: opening, text, state flags and area through the script class, a
// finalised keyboard object, and coroutines that yield a keyboard.
#include <gtest/gtest.h>

#include "Platform/Host/SystemKeyboard.h"
#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
struct KeyboardScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        // The process-wide keyboard outlives the test, so its window does too.
        static HostView window;
        GetOnScreenKeyboard().SetMainWindow(&window);
        CreateKeyboardController();
        behaviour = AddScript(*MakeGameObject("Typist"), "KeyboardProbe");
    }
    void TearDown() override
    {
        HideKeyboardIfOpen();
        ScriptSceneFixture::TearDown();
    }

    std::string Call(const char* method) { return CallStringOnScript(*behaviour, method); }
    std::string CallWithText(const char* method, const char* text)
    {
        void* arguments[] = {CreateManagedStringFromCString(text)};
        return CallStringOnScript(*behaviour, method, arguments, 1);
    }

    MonoBehaviour* behaviour = nullptr;
};

TEST_F(KeyboardScriptTest, AScriptOpensTypesIntoAndClosesTheKeyboard)
{
    EXPECT_EQ(Call("OpenFish"), "True False fish");
    EXPECT_EQ(GetSystemKeyboard().GetFirstResponder(), GetOnScreenKeyboard().GetDelegate()->textField.get());
    EXPECT_EQ(Call("Area"), "0 0 0 0");

    GetSystemKeyboard().AnnounceDidShow({160.0f, 372.0f, 320.0f, 216.0f});
    EXPECT_EQ(Call("Area"), "0 264 320 216");
    GetSystemKeyboard().Type(" food");
    EXPECT_EQ(CallWithText("RenameAndDescribe", "carp"), "True False carp");
    EXPECT_EQ(GetOnScreenKeyboard().GetDelegate()->textField->text, "carp");

    EXPECT_EQ(Call("CloseAndDescribe"), "False True carp");
    EXPECT_EQ(Call("Area"), "0 0 0 0");
    EXPECT_EQ(Call("Switches"), "False False True False True");
}

TEST_F(KeyboardScriptTest, AFinalisedKeyboardAnswersEmptyAndIgnoresWrites)
{
    Call("OpenFish");
    Call("CloseAndDescribe");
    EXPECT_EQ(Call("FinalizeAndDescribe"), "False False |False");
    EXPECT_FALSE(GetOnScreenKeyboard().IsActive());
    EXPECT_EQ(GetOnScreenKeyboard().GetDelegate()->text, "fish");
}

// A coroutine yielding a keyboard continues once the keyboard is closed: by Done, or hidden.
TEST_F(KeyboardScriptTest, ACoroutineYieldingAKeyboardResumesOnceItIsClosed)
{
    Frame();
    TakeJournal();
    Call("WaitOnOpen");
    EXPECT_EQ(TakeJournal(), "waiting");
    GetSystemKeyboard().AnnounceDidShow({160.0f, 372.0f, 320.0f, 216.0f});
    Frames(3);
    EXPECT_EQ(TakeJournal(), "");
    GetSystemKeyboard().Type(" food");
    ASSERT_TRUE(GetOnScreenKeyboard().GetDelegate()->fieldToolbar->TapDone());
    Frame();
    EXPECT_EQ(TakeJournal(), "resumed False True fish food");

    // A keyboard already closed when it is yielded does not hold the coroutine.
    Call("WaitOnClosed");
    EXPECT_EQ(TakeJournal(), "waiting");
    Frame();
    EXPECT_EQ(TakeJournal(), "resumed False True fish");

    // The system can hide the keyboard without Done: the wait ends as well.
    Call("WaitOnOpen");
    TakeJournal();
    GetSystemKeyboard().AnnounceDidShow({160.0f, 372.0f, 320.0f, 216.0f});
    GetSystemKeyboard().AnnounceWillHide();
    Frame();
    EXPECT_EQ(TakeJournal(), "resumed False False fish");
}

// Each wait ends on its own: the first to resume does not cancel the other's.
TEST_F(KeyboardScriptTest, TwoCoroutinesWaitingOnOneKeyboardBothResume)
{
    Frame();
    TakeJournal();
    Call("WaitTwiceOnOpen");
    EXPECT_EQ(TakeJournal(), "waiting,waiting");
    Frame();
    EXPECT_EQ(TakeJournal(), "");
    Call("CloseAndDescribe");
    Frame();
    EXPECT_EQ(TakeJournal(), "resumed False True fish,resumed False True fish");
}
} // namespace
