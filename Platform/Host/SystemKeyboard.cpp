// The system keyboard stand-in: first responder, typing and the appear and hide announcements.
#include "Platform/Host/SystemKeyboard.h"

#include <algorithm>

// Routes typing to a single first responder and tells a list of observers about the keyboard.
// Observers and inputs are held as plain pointers, so they must unregister or resign before they
// are destroyed. Taking or resigning first responder announces nothing; only the Announce methods
// and Dismiss do.
void SystemKeyboard::AddObserver(Observer& observer)
{
    if (std::find(m_Observers.begin(), m_Observers.end(), &observer) == m_Observers.end())
        m_Observers.push_back(&observer);
}

void SystemKeyboard::RemoveObserver(Observer& observer)
{
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), &observer), m_Observers.end());
}

void SystemKeyboard::BecomeFirstResponder(HostTextInput& input)
{
    m_FirstResponder = &input;
}

void SystemKeyboard::ResignFirstResponder(HostTextInput& input)
{
    if (m_FirstResponder == &input)
        m_FirstResponder = nullptr;
}

void SystemKeyboard::AnnounceDidShow(const Notification& notification)
{
    // A copy: an observer may add or remove observers.
    const std::vector<Observer*> observers = m_Observers;
    for (Observer* observer : observers)
        observer->KeyboardDidShow(&notification);
}

void SystemKeyboard::AnnounceWillHide()
{
    // Observers get a notification of zeros here, not a null pointer.
    const Notification notification;
    const std::vector<Observer*> observers = m_Observers;
    for (Observer* observer : observers)
        observer->KeyboardWillHide(&notification);
}

bool SystemKeyboard::Type(const std::string& text)
{
    if (m_FirstResponder == nullptr)
        return false;
    m_FirstResponder->text += text;
    return true;
}

bool SystemKeyboard::Backspace()
{
    if (m_FirstResponder == nullptr)
        return false;
    std::string& text = m_FirstResponder->text;
    // Continuation bytes (10xxxxxx) belong to the character that starts before them.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    // Drops the lead byte, or a plain ASCII character. For "a" followed by the bytes C3 A9, the
    // loop removes A9 and this removes C3, leaving "a".
    if (!text.empty())
        text.pop_back();
    return true;
}

bool SystemKeyboard::Dismiss()
{
    if (m_FirstResponder == nullptr)
        return false;
    // Announced before the pointer is cleared, so observers can still ask which input was being
    // typed into.
    AnnounceWillHide();
    m_FirstResponder = nullptr;
    return true;
}

bool SystemKeyboard::PressReturn()
{
    // The delegate's answer is not passed on: true means only that some input was first responder.
    HostTextInput* input = m_FirstResponder;
    if (input == nullptr)
        return false;
    if (input->IsMultiline())
        input->text += '\n';
    else if (input->delegate != nullptr)
        input->delegate->TextFieldShouldReturn(*input);
    return true;
}

SystemKeyboard& GetSystemKeyboard()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static SystemKeyboard keyboard;
    return keyboard;
}
