// The keyboard delegate: its input views, the appear and hide handling, and Done and Return.
#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"

#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"

namespace
{
// Builds the keyboard's two input views with their toolbars, lays them out above the system
// keyboard when it appears, and hides them when it leaves. Both pairs exist from the start;
// inputView and toolbar point at the pair in use. The views and toolbar buttons call back into the
// delegate, which stores the final text and then asks its owner to hide the keyboard. The owner is
// held by reference and is used even in the destructor, so it must outlive the delegate.
constexpr float kToolbarHeight = 48.0f;
constexpr float kTextViewHeight = 100.0f;
// The field leaves room for the toolbar's margins and its Done button.
constexpr float kFieldWidthReserve = 36.0f + 50.0f;
constexpr int32_t kRoundedRectBorder = 3;
constexpr int32_t kClearButtonWhileEditing = 1;

// The frame is a starting value; KeyboardDidShow replaces it for the toolbar in use and then
// reveals it.
std::unique_ptr<HostToolbar> MakeToolbar()
{
    std::unique_ptr<HostToolbar> toolbar = std::make_unique<HostToolbar>();
    toolbar->frame = {0.0f, 160.0f, 320.0f, 64.0f};
    toolbar->hidden = true;
    return toolbar;
}
} // namespace

KeyboardDelegate::KeyboardDelegate(OnScreenKeyboard& owner) : m_Owner(owner)
{
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Unregistering comes before giving up first responder, so a hide announcement caused by that
    // step no longer reaches this object.
    m_Owner.GetSystem().RemoveObserver(*this);
    if (inputView != nullptr)
        m_Owner.GetSystem().ResignFirstResponder(*inputView);
}

std::unique_ptr<KeyboardDelegate> KeyboardDelegate::CreateInputViews(OnScreenKeyboard& owner)
{
    std::unique_ptr<KeyboardDelegate> delegate = std::make_unique<KeyboardDelegate>(owner);

    delegate->textView = std::make_unique<HostTextInput>(true);
    delegate->textView->frame = {0.0f, 480.0f, 480.0f, 30.0f};
    // The views and toolbar items keep plain pointers to the delegate. They stay valid after the
    // return because only the unique_ptr moves, not the object on the heap.
    delegate->textView->delegate = delegate.get();
    delegate->textView->fontSize = 18.0f;
    delegate->textView->hidden = true;
    delegate->viewToolbar = MakeToolbar();
    delegate->viewToolbar->items.push_back({nullptr, &TextViewDoneAction, delegate.get()});

    delegate->textField = std::make_unique<HostTextInput>(false);
    delegate->textField->frame = {0.0f, 0.0f, 480.0f, 30.0f};
    delegate->textField->delegate = delegate.get();
    delegate->textField->borderStyle = kRoundedRectBorder;
    delegate->textField->fontSize = 20.0f;
    delegate->textField->clearButtonMode = kClearButtonWhileEditing;
    delegate->fieldToolbar = MakeToolbar();
    // The single-line field sits inside its toolbar as an item, whereas the text view is placed
    // separately above its own toolbar.
    delegate->fieldToolbar->items.push_back({delegate->textField.get(), nullptr, nullptr});
    delegate->fieldToolbar->items.push_back({nullptr, &TextFieldDoneAction, delegate.get()});

    owner.GetSystem().AddObserver(*delegate);
    return delegate;
}

void KeyboardDelegate::KeyboardDidShow(const SystemKeyboard::Notification* notification)
{
    // Only inputView is tested, so toolbar must be set whenever inputView is.
    if (notification == nullptr || inputView == nullptr)
        return;
    const float width = notification->boundsWidth;
    const float height = notification->boundsHeight;
    // The announcement gives the keyboard's centre and size. With a size of 320 by 216 centred at
    // (160, 372), the top is 264, the toolbar starts at 216, a text view at 116, and a single-line
    // field is 320 - 86 = 234 wide.
    const float top = notification->endCentreY - height / 2.0f;
    m_Owner.SetArea(Rectf(notification->endCentreX - width / 2.0f, top, width, height));
    const float y = top - kToolbarHeight;
    toolbar->frame = {0.0f, y, width, kToolbarHeight};
    if (multiline)
    {
        textView->frame = {0.0f, y - kTextViewHeight, width, kTextViewHeight};
        textView->hidden = false;
    }
    else
    {
        textField->frame.width = width - kFieldWidthReserve;
    }
    toolbar->hidden = false;
    if (KeyboardViewController* controller = m_Owner.GetController())
        controller->GetView().hidden = m_Owner.IsInputHidden();
    active = true;
    visible = true;
}

void KeyboardDelegate::KeyboardWillHide(const SystemKeyboard::Notification*)
{
    // The area is cleared even when no input view is set; the remaining steps need one.
    m_Owner.SetArea(Rectf());
    if (inputView == nullptr)
        return;
    if (KeyboardViewController* controller = m_Owner.GetController())
        controller->GetView().hidden = true;
    toolbar->hidden = true;
    textView->hidden = true;
    active = false;
    visible = false;
}

bool KeyboardDelegate::TextFieldShouldReturn(HostTextInput& field)
{
    // The text is stored before the owner is told to hide, so it already holds the final input
    // while HideKeyboard runs.
    text = field.text;
    m_Owner.HideKeyboard();
    return true;
}

void KeyboardDelegate::TextFieldDone()
{
    text = textField->text;
    m_Owner.HideKeyboard();
}

void KeyboardDelegate::TextViewDone()
{
    text = textView->text;
    m_Owner.HideKeyboard();
}

void KeyboardDelegate::TextFieldDoneAction(void* target)
{
    // Toolbar actions are plain functions with an untyped target, which must be the delegate that
    // CreateInputViews put into the item.
    static_cast<KeyboardDelegate*>(target)->TextFieldDone();
}

void KeyboardDelegate::TextViewDoneAction(void* target)
{
    static_cast<KeyboardDelegate*>(target)->TextViewDone();
}
