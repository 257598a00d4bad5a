// The host's stand-in for the device's system keyboard: it follows which text input is the
// first responder, takes typed text into it, presses Return, and announces to its observers
// when it has appeared (with its end centre and size) and when it starts to hide. Tests drive
// it directly; the player's scripted input and the window's text input drive it the same way.
#pragma once

#include <string>
#include <vector>

#include "Platform/Host/HostTextInput.h"

class SystemKeyboard
{
public:
    // What the appear and hide announcements carry: the keyboard's end centre and bounds
    // size in window points.
    struct Notification
    {
        float endCentreX = 0.0f;
        float endCentreY = 0.0f;
        float boundsWidth = 0.0f;
        float boundsHeight = 0.0f;
    };

    class Observer
    {
    public:
        // A null notification carries no information.
        virtual void KeyboardDidShow(const Notification* notification) = 0;
        virtual void KeyboardWillHide(const Notification* notification) = 0;

    protected:
        ~Observer() = default;
    };

    void AddObserver(Observer& observer);
    void RemoveObserver(Observer& observer);

    // The keyboard comes up for the input; the appearance is announced separately.
    void BecomeFirstResponder(HostTextInput& input);
    // Nothing when the input is not the first responder.
    void ResignFirstResponder(HostTextInput& input);
    HostTextInput* GetFirstResponder() const { return m_FirstResponder; }

    void AnnounceDidShow(const Notification& notification);
    void AnnounceWillHide();

    // Appends UTF-8 text to the first responder; answers false without one.
    bool Type(const std::string& text);
    // Takes the last character (a whole UTF-8 sequence) back; false without a first responder.
    bool Backspace();
    // A field asks its delegate; a text view takes a line break. False without a first responder.
    bool PressReturn();
    // The user hides the keyboard without finishing: the hide is announced and the input stops
    // being the first responder. False without one.
    bool Dismiss();
    bool IsTyping() const { return m_FirstResponder != nullptr; }

private:
    std::vector<Observer*> m_Observers;
    HostTextInput* m_FirstResponder = nullptr;
};

// The process-wide system keyboard.
SystemKeyboard& GetSystemKeyboard();
