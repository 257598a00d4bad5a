// The on-screen keyboard of the player: one hidden controller and one delegate shared by every
// script keyboard, the show and hide flow, the text exchange with scripts, the keyboard's screen
// area, the hide-input and autorotation flags, and the coroutine wait on a keyboard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Host/HostView.h"
#include "Platform/Host/SystemKeyboard.h"
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/KeyboardRecord.h"
#include "PlatformDependent/iPhonePlayer/KeyboardViewController.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Math/Rect.h"

class OnScreenKeyboard
{
public:
    static constexpr int32_t kKeyboardTypeCount = 8;
    // The system keyboard type of each keyboard type.
    static const int32_t kKeyboardTypes[kKeyboardTypeCount];
    // Whether a keyboard of each type may hide its input: the pads have no return key.
    static const bool kInputMayBeHidden[kKeyboardTypeCount];

    explicit OnScreenKeyboard(SystemKeyboard& system);
    ~OnScreenKeyboard();
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    // Set by the front once the main window exists; null for none.
    void SetMainWindow(HostView* window) { m_MainWindow = window; }

    void CreateKeyboardController();
    // Creates the delegate and its input views once.
    KeyboardDelegate& CreateInputViews();
    void OpenKeyboard(const KeyboardRecord& record, const std::string& text);
    // Keyboard types outside 0 to 7 are refused with an error and change nothing.
    void ShowOnScreenKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                              const std::string& placeholder);
    void SetKeyboardActive(const KeyboardRecord& record, bool active);
    void HideKeyboard();
    void HideKeyboardIfOpen();
    void DetachKeyboardView();
    void AttachKeyboardView();
    std::string GetKeyboardText(const KeyboardRecord& record);
    void SetKeyboardText(const KeyboardRecord& record, const std::string& text);
    // Repeats each frame from the next one on the behaviour; continues the coroutine once the
    // keyboard is closed (done, or hidden by the system), then ends (the cleanup gets the user
    // data).
    void WaitForKeyboard(const KeyboardRecord& record, DelayedCallback continuation, Object* behaviour, void* userData,
                         DelayedCallCleanup cleanup);

    // False when there is no delegate.
    bool IsActive() const { return m_Delegate != nullptr && m_Delegate->active; }
    bool IsDone() const { return m_Delegate != nullptr && m_Delegate->done; }
    bool IsVisible() const { return m_Delegate != nullptr && m_Delegate->visible; }
    const Rectf& GetArea() const { return m_Area; }
    void SetArea(const Rectf& area) { m_Area = area; }
    bool GetHideInput() const { return m_HideInput; }
    void SetHideInput(bool hide) { m_HideInput = hide; }
    bool IsInputHidden() const { return m_InputHidden; }
    // Orientations 1 to 4; others answer false and ignore writes.
    bool GetAutorotation(int orientation) const;
    void SetAutorotation(int orientation, bool allowed);

    KeyboardDelegate* GetDelegate() const { return m_Delegate.get(); }
    KeyboardViewController* GetController() const { return m_Controller.get(); }
    SystemKeyboard& GetSystem() const { return m_System; }

private:
    void ApplyInputTraits(HostTextInput& input, int32_t keyboardType, bool autocorrection, bool secure, bool alert);
    static void PollKeyboardWait(Object* behaviour, void* data);
    static void DeleteKeyboardWait(void* data);

    SystemKeyboard& m_System;
    HostView* m_MainWindow = nullptr;
    bool m_Autorotation[KeyboardViewController::kOrientationFlagCount] = {};
    std::unique_ptr<KeyboardViewController> m_Controller;
    std::unique_ptr<KeyboardDelegate> m_Delegate;
    Rectf m_Area;
    bool m_HideInput = false;
    bool m_InputHidden = false;
};

// The process-wide keyboard, on the process-wide system keyboard.
OnScreenKeyboard& GetOnScreenKeyboard();

// The player's entry points, on the process-wide keyboard.
void CreateKeyboardController();
void OpenKeyboard(const KeyboardRecord& record, const std::string& text);
void ShowOnScreenKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                          const std::string& placeholder);
void HideKeyboard();
void HideKeyboardIfOpen();
void DetachKeyboardView();
void AttachKeyboardView();
std::string GetKeyboardText(const KeyboardRecord& record);
void SetKeyboardText(const KeyboardRecord& record, const std::string& text);
void WaitForKeyboard(const KeyboardRecord& record, DelayedCallback continuation, Object* behaviour, void* userData,
                     DelayedCallCleanup cleanup);
// The coroutines' wait on a keyboard: the same wait.
void WaitForKeyboardInCoroutine(const KeyboardRecord& record, DelayedCallback continuation, Object* behaviour,
                                void* userData, DelayedCallCleanup cleanup);
