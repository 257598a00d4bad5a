// The one delegate of the on-screen keyboard: it owns the single-line field and the multi-line
// text view with their toolbars, follows the system keyboard's appear and hide announcements,
// and keeps the state scripts poll (active, done, visible) and the last text.
#pragma once

#include <memory>
#include <string>

#include "Platform/Host/HostTextInput.h"
#include "Platform/Host/HostToolbar.h"
#include "Platform/Host/SystemKeyboard.h"

class OnScreenKeyboard;

class KeyboardDelegate final : public SystemKeyboard::Observer, public HostTextInput::Delegate
{
public:
    explicit KeyboardDelegate(OnScreenKeyboard& owner);
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Creates the delegate with both input views and toolbars, registered with the system
    // keyboard for its announcements.
    static std::unique_ptr<KeyboardDelegate> CreateInputViews(OnScreenKeyboard& owner);

    void KeyboardDidShow(const SystemKeyboard::Notification* notification) override;
    void KeyboardWillHide(const SystemKeyboard::Notification* notification) override;
    bool TextFieldShouldReturn(HostTextInput& field) override;
    void TextFieldDone();
    void TextViewDone();

    std::string text;
    std::unique_ptr<HostTextInput> textView;
    std::unique_ptr<HostTextInput> textField;
    // The current keyboard's input view and toolbar; null before the first keyboard.
    HostTextInput* inputView = nullptr;
    std::unique_ptr<HostToolbar> viewToolbar;
    std::unique_ptr<HostToolbar> fieldToolbar;
    HostToolbar* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;

private:
    static void TextFieldDoneAction(void* target);
    static void TextViewDoneAction(void* target);

    OnScreenKeyboard& m_Owner;
};
