// The on-screen keyboard over the system keyboard stand-in: replacing an open keyboard, the
// hide-input rules per keyboard kind, the keyboard area, typed text, and autorotation.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"

namespace
{
struct OnScreenKeyboardTest : ::testing::Test
{
    void SetUp() override
    {
        keyboard.SetMainWindow(&window);
        keyboard.CreateKeyboardController();
    }

    KeyboardRecord Record(int32_t type, bool multiline)
    {
        KeyboardRecord record;
        record.keyboardType = type;
        record.placeholder = "name";
        record.autocorrection = true;
        record.multiline = multiline;
        return record;
    }
    // A 320 x 216 keyboard at the bottom of a 320 x 480 window.
    void DidShow() { system.AnnounceDidShow({160.0f, 372.0f, 320.0f, 216.0f}); }
    KeyboardDelegate& Delegate() { return *keyboard.GetDelegate(); }
    bool ControllerHolds(const HostView& view)
    {
        const std::vector<HostView*>& views = keyboard.GetController()->GetView().GetSubviews();
        return std::find(views.begin(), views.end(), &view) != views.end();
    }

    SystemKeyboard system;
    HostView window;
    OnScreenKeyboard keyboard{system};
};

TEST_F(OnScreenKeyboardTest, OpeningASecondKeyboardHidesTheFirst)
{
    keyboard.OpenKeyboard(Record(0, false), "fish");
    DidShow();
    ASSERT_TRUE(keyboard.IsVisible());
    EXPECT_EQ(system.GetFirstResponder(), Delegate().textField.get());

    keyboard.OpenKeyboard(Record(0, true), "reef");
    // The first keyboard went through its hide: area cleared, field resigned, toolbar taken off.
    EXPECT_EQ(keyboard.GetArea(), Rectf());
    EXPECT_FALSE(keyboard.IsVisible());
    EXPECT_FALSE(ControllerHolds(*Delegate().fieldToolbar));
    // The second is open and not done.
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_EQ(system.GetFirstResponder(), Delegate().textView.get());
    EXPECT_EQ(Delegate().textView->text, "reef");
    EXPECT_TRUE(ControllerHolds(*Delegate().viewToolbar));
}

TEST_F(OnScreenKeyboardTest, HideInputDependsOnTheKeyboardKind)
{
    struct Case
    {
        int32_t type;
        bool multiline;
        int32_t returnKey;
        bool controllerHidden;
    };
    const Case cases[] = {
        {0, false, 9, true},  // default field: Done return key, nothing visible
        {4, false, 0, false}, // number pad: no return key, the field and its Done stay
        {0, true, 0, false},  // text view: always visible
    };
    keyboard.SetHideInput(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " multiline " << c.multiline);
        keyboard.OpenKeyboard(Record(c.type, c.multiline), "");
        DidShow();
        EXPECT_EQ(keyboard.IsInputHidden(), c.controllerHidden);
        EXPECT_EQ(keyboard.GetController()->GetView().hidden, c.controllerHidden);
        if (!c.multiline)
        {
            EXPECT_EQ(Delegate().textField->returnKeyType, c.returnKey);
            EXPECT_EQ(Delegate().textField->keyboardType, c.type);
        }
        else
        {
            EXPECT_FALSE(Delegate().textView->hidden);
        }
        EXPECT_FALSE(Delegate().toolbar->hidden);
    }
}

TEST_F(OnScreenKeyboardTest, AreaIsKnownOnlyBetweenShowAndHide)
{
    keyboard.OpenKeyboard(Record(0, false), "");
    EXPECT_EQ(keyboard.GetArea(), Rectf());
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsVisible());

    DidShow();
    EXPECT_EQ(keyboard.GetArea(), Rectf(0.0f, 264.0f, 320.0f, 216.0f));
    const HostRect toolbar = Delegate().toolbar->frame;
    EXPECT_EQ(toolbar.y, 264.0f - 48.0f);
    EXPECT_EQ(toolbar.width, 320.0f);
    EXPECT_EQ(toolbar.height, 48.0f);
    EXPECT_EQ(Delegate().textField->frame.width, 320.0f - 86.0f);

    // The system hides the keyboard on its own: not done.
    system.AnnounceWillHide();
    EXPECT_EQ(keyboard.GetArea(), Rectf());
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsVisible());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_TRUE(keyboard.GetController()->GetView().hidden);
}

TEST_F(OnScreenKeyboardTest, TextFollowsTypingAndStaysFinalAfterDone)
{
    const KeyboardRecord field = Record(0, false);
    keyboard.OpenKeyboard(field, "gold");
    DidShow();
    ASSERT_TRUE(system.Type("fi"));
    EXPECT_EQ(keyboard.GetKeyboardText(field), "goldfi");
    system.Type("sh");
    EXPECT_EQ(keyboard.GetKeyboardText(field), "goldfish");

    ASSERT_TRUE(Delegate().fieldToolbar->TapDone());
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(system.Type("x"));
    EXPECT_EQ(keyboard.GetKeyboardText(field), "goldfish");

    // A multi-line keyboard takes Return as a line break and closes through its Done.
    const KeyboardRecord view = Record(0, true);
    keyboard.OpenKeyboard(view, "");
    system.Type("a");
    system.PressReturn();
    system.Type("b");
    EXPECT_FALSE(keyboard.IsDone());
    Delegate().viewToolbar->TapDone();
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetKeyboardText(view), "a\nb");
    EXPECT_FALSE(ControllerHolds(*Delegate().textView));

    // Return in a field closes it; text set while closed is shown at the next show.
    keyboard.OpenKeyboard(field, "");
    system.Type("eel");
    system.PressReturn();
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetKeyboardText(field), "eel");
    keyboard.SetKeyboardText(field, "carp");
    keyboard.SetKeyboardActive(field, true);
    EXPECT_EQ(Delegate().textField->text, "carp");
    EXPECT_FALSE(keyboard.IsDone());
}

// Backspace takes back whole characters; Escape is the system hiding the keyboard by itself:
// the keyboard is no longer active nor visible, and it is not done, so nothing is taken.
TEST_F(OnScreenKeyboardTest, BackspaceTakesBackCharactersAndEscapeHidesWithoutFinishing)
{
    const KeyboardRecord field = Record(0, false);
    keyboard.OpenKeyboard(field, "K\xC3\xB6");
    DidShow();
    ASSERT_TRUE(system.Backspace());
    EXPECT_EQ(keyboard.GetKeyboardText(field), "K");
    system.Backspace();
    system.Backspace();
    EXPECT_EQ(Delegate().textField->text, "");
    system.Type("Reef");
    EXPECT_EQ(keyboard.GetKeyboardText(field), "Reef");

    ASSERT_TRUE(system.Dismiss());
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsVisible());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_EQ(keyboard.GetArea(), Rectf());
    EXPECT_EQ(system.GetFirstResponder(), nullptr);
    EXPECT_FALSE(system.Type("x"));
    EXPECT_FALSE(system.Backspace());
    EXPECT_FALSE(system.Dismiss());
}

TEST_F(OnScreenKeyboardTest, AutorotationIsRefusedUntilAllowed)
{
    const KeyboardViewController& controller = *keyboard.GetController();
    for (int orientation = 0; orientation <= 6; ++orientation)
        EXPECT_FALSE(controller.ShouldAutorotateToInterfaceOrientation(orientation)) << orientation;
    keyboard.SetAutorotation(3, true);
    keyboard.SetAutorotation(0, true);
    for (int orientation = 0; orientation <= 6; ++orientation)
    {
        EXPECT_EQ(controller.ShouldAutorotateToInterfaceOrientation(orientation), orientation == 3) << orientation;
        EXPECT_EQ(keyboard.GetAutorotation(orientation), orientation == 3) << orientation;
    }
}

TEST_F(OnScreenKeyboardTest, NoWindowOrAnUnknownTypeOpensNothing)
{
    keyboard.ShowOnScreenKeyboard(8, true, false, false, false, "");
    keyboard.ShowOnScreenKeyboard(-1, true, false, false, false, "");
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_EQ(system.GetFirstResponder(), nullptr);

    SystemKeyboard otherSystem;
    OnScreenKeyboard windowless(otherSystem);
    windowless.CreateKeyboardController();
    windowless.OpenKeyboard(Record(0, false), "fish");
    EXPECT_FALSE(windowless.IsActive());
    EXPECT_FALSE(windowless.IsDone());
    EXPECT_EQ(otherSystem.GetFirstResponder(), nullptr);
}
} // namespace
