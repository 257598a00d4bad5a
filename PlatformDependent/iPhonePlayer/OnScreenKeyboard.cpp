// The on-screen keyboard's show and hide flow, text exchange, flags and coroutine wait.
#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// These values go into the host text input's traits, in ApplyInputTraits and, for the return key,
// in ShowOnScreenKeyboard.
constexpr int32_t kAutocorrectionDefault = 0;
constexpr int32_t kAutocorrectionNo = 1;
constexpr int32_t kAppearanceDefault = 0;
constexpr int32_t kAppearanceAlert = 1;
constexpr int32_t kReturnKeyDefault = 0;
constexpr int32_t kReturnKeyDone = 9;

// What a coroutine's wait on the keyboard keeps between frames.
struct KeyboardWait
{
    // WaitForKeyboard allocates one of these per wait and DeleteKeyboardWait frees it. The
    // keyboard is not owned.
    OnScreenKeyboard* keyboard;
    DelayedCallback continuation;
    void* userData;
    DelayedCallCleanup cleanup;
};
} // namespace

// Each type maps to the same number. The table is indexed without a check in ApplyInputTraits, so
// ShowOnScreenKeyboard tests the range first.
const int32_t OnScreenKeyboard::kKeyboardTypes[kKeyboardTypeCount] = {0, 1, 2, 3, 4, 5, 6, 7};
// Types 4, 5 and 6 keep their input field on screen even when the hide-input flag is set.
const bool OnScreenKeyboard::kInputMayBeHidden[kKeyboardTypeCount] = {true,  true,  true,  true,
                                                                      false, false, false, true};

// Only a reference is kept, so the system keyboard must outlive this object.
OnScreenKeyboard::OnScreenKeyboard(SystemKeyboard& system) : m_System(system)
{
}

OnScreenKeyboard::~OnScreenKeyboard() = default;

// Does nothing on a second call. The main window should be set before the first one: without it
// the view is created but joins no window until AttachKeyboardView runs.
void OnScreenKeyboard::CreateKeyboardController()
{
    if (m_Controller != nullptr)
        return;
    m_Controller = std::make_unique<KeyboardViewController>(m_Autorotation);
    m_Controller->GetView().hidden = true;
    m_Controller->GetView().autoresizesSubviews = true;
    CreateInputViews();
    if (m_MainWindow != nullptr)
        m_MainWindow->AddSubview(m_Controller->GetView());
}

// Called from the create, open and show paths, so whichever runs first makes the delegate and the
// others share it.
KeyboardDelegate& OnScreenKeyboard::CreateInputViews()
{
    if (m_Delegate == nullptr)
        m_Delegate = KeyboardDelegate::CreateInputViews(*this);
    return *m_Delegate;
}

void OnScreenKeyboard::OpenKeyboard(const KeyboardRecord& record, const std::string& text)
{
    // The text must be stored before the show, because ApplyInputTraits copies the delegate's text
    // into the input view.
    CreateInputViews().text = text;
    ShowOnScreenKeyboard(record.keyboardType, record.autocorrection, record.multiline, record.secure, record.alert,
                         record.placeholder);
}

// Needs an existing delegate and a keyboard type from 0 to 7; the caller has ensured both.
void OnScreenKeyboard::ApplyInputTraits(HostTextInput& input, int32_t keyboardType, bool autocorrection, bool secure,
                                        bool alert)
{
    input.text = m_Delegate->text;
    input.keyboardType = kKeyboardTypes[keyboardType];
    input.autocorrectionType = autocorrection ? kAutocorrectionDefault : kAutocorrectionNo;
    input.secureTextEntry = secure;
    input.keyboardAppearance = alert ? kAppearanceAlert : kAppearanceDefault;
}

void OnScreenKeyboard::ShowOnScreenKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                                            bool alert, const std::string& placeholder)
{
    // The type indexes the keyboard tables.
    if (keyboardType < 0 || keyboardType >= kKeyboardTypeCount)
    {
        ErrorString(FormatToString("Keyboard type %d is not one of the keyboard types 0 to 7.", keyboardType));
        return;
    }
    KeyboardDelegate& delegate = CreateInputViews();
    // An open keyboard is closed before the fields below change, since HideKeyboard still needs
    // the old input view, toolbar and multiline flag.
    if (delegate.active)
        HideKeyboard();
    // Without a window or controller nothing is shown, but the delegate and any text stored by
    // OpenKeyboard remain.
    if (m_MainWindow == nullptr || m_Controller == nullptr)
        return;

    delegate.multiline = multiline;
    // Three conditions must hold. With hide-input set, a single-line keyboard of type 0 gives
    // true, type 4 gives false from the table, and any multiline keyboard gives false.
    m_InputHidden = m_HideInput && !multiline && kInputMayBeHidden[keyboardType];
    if (!multiline)
    {
        HostTextInput& field = *delegate.textField;
        field.placeholder = placeholder;
        ApplyInputTraits(field, keyboardType, autocorrection, secure, alert);
        // With the field hidden, the return key is labelled as Done.
        field.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
        // The delegate owns both the field and the text view; inputView and toolbar only point at
        // the pair now in use.
        delegate.inputView = &field;
        delegate.toolbar = delegate.fieldToolbar.get();
    }
    else
    {
        // The multiline view gets neither the placeholder nor a return key type.
        ApplyInputTraits(*delegate.textView, keyboardType, autocorrection, secure, alert);
        delegate.inputView = delegate.textView.get();
        delegate.toolbar = delegate.viewToolbar.get();
    }

    HostView& view = m_Controller->GetView();
    view.AddSubview(*delegate.inputView);
    view.AddSubview(*delegate.toolbar);
    m_MainWindow->BringSubviewToFront(view);
    // The input takes the focus only after it is in the controller's view and that view is in
    // front.
    m_System.BecomeFirstResponder(*delegate.inputView);
    // Reset after the possible HideKeyboard above, which sets done; a stale true would end a wait
    // on the new keyboard at its first poll.
    delegate.done = false;
    delegate.active = true;
}

// No text is passed, so activating again shows whatever text the delegate still holds.
void OnScreenKeyboard::SetKeyboardActive(const KeyboardRecord& record, bool active)
{
    if (active)
        ShowOnScreenKeyboard(record.keyboardType, record.autocorrection, record.multiline, record.secure, record.alert,
                             record.placeholder);
    else
        HideKeyboard();
}

void OnScreenKeyboard::HideKeyboard()
{
    if (m_Delegate == nullptr)
        return;
    KeyboardDelegate& delegate = *m_Delegate;
    delegate.KeyboardWillHide(nullptr);
    // Null until the first keyboard has been shown.
    if (delegate.inputView != nullptr)
    {
        m_System.ResignFirstResponder(*delegate.inputView);
        // Both views are kept for the next keyboard.
        if (delegate.multiline)
            delegate.inputView->RemoveFromSuperview();
    }
    if (delegate.toolbar != nullptr)
        delegate.toolbar->RemoveFromSuperview();
    // Set even if no keyboard was open, as long as the delegate exists. PollKeyboardWait ends its
    // wait on this flag.
    delegate.done = true;
}

// Unlike HideKeyboard, this leaves the done flag alone when nothing is open.
void OnScreenKeyboard::HideKeyboardIfOpen()
{
    if (IsActive())
        HideKeyboard();
}

// Only takes the view out of the window; the controller keeps owning it, so AttachKeyboardView can
// add the same view again. The movie context calls the two as a pair around a movie.
void OnScreenKeyboard::DetachKeyboardView()
{
    if (m_Delegate != nullptr && m_MainWindow != nullptr && m_Controller != nullptr)
        m_Controller->GetView().RemoveFromSuperview();
}

void OnScreenKeyboard::AttachKeyboardView()
{
    if (m_Delegate != nullptr && m_MainWindow != nullptr && m_Controller != nullptr)
        m_MainWindow->AddSubview(m_Controller->GetView());
}

std::string OnScreenKeyboard::GetKeyboardText(const KeyboardRecord& record)
{
    if (m_Delegate == nullptr)
        return std::string();
    // The record's own multiline flag picks the input, not the flag of the keyboard shown last.
    const HostTextInput* input = record.multiline ? m_Delegate->textView.get() : m_Delegate->textField.get();
    // The typed text is copied back to the delegate, so the next show starts from it.
    if (input != nullptr && !input->text.empty())
        m_Delegate->text = input->text;
    return m_Delegate->text;
}

void OnScreenKeyboard::SetKeyboardText(const KeyboardRecord& record, const std::string& text)
{
    if (m_Delegate == nullptr)
        return;
    HostTextInput* input = record.multiline ? m_Delegate->textView.get() : m_Delegate->textField.get();
    if (input != nullptr)
        input->text = text;
    // Both copies are written, so the text survives the next ApplyInputTraits, which overwrites
    // the input from the delegate.
    m_Delegate->text = text;
}

bool OnScreenKeyboard::GetAutorotation(int orientation) const
{
    // The range test comes first, so an orientation such as 0 or 5 answers false without reading
    // the array. Orientations index it directly.
    return orientation >= 1 && orientation <= 4 && m_Autorotation[orientation];
}

void OnScreenKeyboard::SetAutorotation(int orientation, bool allowed)
{
    if (orientation >= 1 && orientation <= 4)
        m_Autorotation[orientation] = allowed;
}

void OnScreenKeyboard::WaitForKeyboard(const KeyboardRecord&, DelayedCallback continuation, Object* behaviour,
                                       void* userData, DelayedCallCleanup cleanup)
{
    // The wait does not keep the record: a script may destroy its keyboard while waiting.
    KeyboardWait* wait = new KeyboardWait{this, continuation, userData, cleanup};
    // The wait is both the call's data and what its cleanup frees, so the manager holds the only
    // lasting pointer to it.
    GetDelayedCallManager().ScheduleCall(&PollKeyboardWait, behaviour, 0.0f, wait, -1.0f, &DeleteKeyboardWait,
                                         kRunDynamicFrameRate | kNotBeforeNextFrame);
}

// Runs once per frame for each wait. Active and not done keeps waiting; active and done, or not
// active, continues the coroutine. With no delegate the keyboard counts as not active, so the
// first poll ends the wait.
void OnScreenKeyboard::PollKeyboardWait(Object* behaviour, void* data)
{
    KeyboardWait* wait = static_cast<KeyboardWait*>(data);
    // The wait lasts while the keyboard is open: it ends once the keyboard was closed through
    // Done, Return or a script, or hidden by the system.
    if (wait->keyboard->IsActive() && !wait->keyboard->IsDone())
        return;
    // The continuation runs before the cancel, while the wait and its user data are still valid.
    wait->continuation(behaviour, wait->userData);
    // Only this wait ends; other coroutines waiting on the keyboard run their own poll.
    GetDelayedCallManager().CancelCalls(
        behaviour, &PollKeyboardWait, [](void* callData, void* match) { return callData == match; }, wait);
}

// Cleans the user data up before the wait that points to it is freed. Either the data or the
// cleanup function may be null, and then only the wait is freed.
void OnScreenKeyboard::DeleteKeyboardWait(void* data)
{
    KeyboardWait* wait = static_cast<KeyboardWait*>(data);
    if (wait->userData != nullptr && wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}

OnScreenKeyboard& GetOnScreenKeyboard()
{
    // Built on the first call and shared by every entry point below.
    static OnScreenKeyboard keyboard(GetSystemKeyboard());
    return keyboard;
}

void CreateKeyboardController()
{
    GetOnScreenKeyboard().CreateKeyboardController();
}

// The controller and the main window must exist by now; otherwise the text is stored but no
// keyboard appears.
void OpenKeyboard(const KeyboardRecord& record, const std::string& text)
{
    GetOnScreenKeyboard().OpenKeyboard(record, text);
}

void ShowOnScreenKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                          const std::string& placeholder)
{
    GetOnScreenKeyboard().ShowOnScreenKeyboard(keyboardType, autocorrection, multiline, secure, alert, placeholder);
}

void HideKeyboard()
{
    GetOnScreenKeyboard().HideKeyboard();
}

void HideKeyboardIfOpen()
{
    GetOnScreenKeyboard().HideKeyboardIfOpen();
}

void DetachKeyboardView()
{
    GetOnScreenKeyboard().DetachKeyboardView();
}

void AttachKeyboardView()
{
    GetOnScreenKeyboard().AttachKeyboardView();
}

// Gives an empty string while no delegate exists.
std::string GetKeyboardText(const KeyboardRecord& record)
{
    return GetOnScreenKeyboard().GetKeyboardText(record);
}

void SetKeyboardText(const KeyboardRecord& record, const std::string& text)
{
    GetOnScreenKeyboard().SetKeyboardText(record, text);
}

// The record is passed along but does not affect the wait, which follows the shared keyboard's
// state.
void WaitForKeyboard(const KeyboardRecord& record, DelayedCallback continuation, Object* behaviour, void* userData,
                     DelayedCallCleanup cleanup)
{
    GetOnScreenKeyboard().WaitForKeyboard(record, continuation, behaviour, userData, cleanup);
}

void WaitForKeyboardInCoroutine(const KeyboardRecord& record, DelayedCallback continuation, Object* behaviour,
                                void* userData, DelayedCallCleanup cleanup)
{
    WaitForKeyboard(record, continuation, behaviour, userData, cleanup);
}
