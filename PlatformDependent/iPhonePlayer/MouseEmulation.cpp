// The mouse emulation over the touch table and the input manager.
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/ScreenState.h"

#include <cstdint>

namespace
{
// Derives mouse buttons, position and GUI events from the current touches, once per call. The
// number of live touches sets the button keys, and the mean touch position sets the mouse position
// and its delta. The event step then reads both back from the input manager, so it has to run
// last. State kept between calls supplies the previous count, position and reported buttons that
// changes are measured against.
constexpr int32_t kFirstMouseKey = 323;
constexpr uint32_t kEmulatedButtons = 3;
// Compared with the squared length of the delta, so the mouse must move more than 0.001 units for
// an event.
constexpr float kMovementEpsilon = 1e-6f;

enum GUIEventType : int32_t
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDrag = 3,
};

// What the previous call left behind; a change in any of these is what produces a release, a delta
// or a button event.
struct MouseEmulationState
{
    uint32_t previousLiveTouches = 0;
    Vector2f lastAverage;
    bool reportedPressed[2] = {false, false};
};

MouseEmulationState& GetMouseEmulationState()
{
    static MouseEmulationState state;
    return state;
}

InputEvent NewMouseEvent(const InputManager& input, int32_t type, int32_t button)
{
    InputEvent event;
    const Vector2f& mouse = input.GetMousePosition();
    // GUI coordinates have their origin at the top left.
    event.mousePosition = Vector2f(mouse.x, static_cast<float>(GetScreenState().GetHeight()) - mouse.y);
    event.pressure = 1.0f;
    event.clickCount = 1;
    event.type = type;
    event.button = button;
    return event;
}

void QueueGUIEvent(const InputEvent& event)
{
    // The event is the caller's temporary, so the pointer is valid only during this call.
    GetPlayerHooks().queueGUIEvent(&event);
}

void UpdateButtons(InputManager& input, MouseEmulationState& state)
{
    const uint32_t live = static_cast<uint32_t>(CountLiveTouches());
    for (uint32_t button = 0; button < kEmulatedButtons; ++button)
    {
        // Going from three live touches to one holds button 0 and releases buttons 1 and 2. A
        // button that neither count covers is left alone, so its key state is not overwritten on
        // each call.
        if (button < live)
            input.SetKeyState(kFirstMouseKey + static_cast<int32_t>(button), true);
        else if (button < state.previousLiveTouches)
            input.SetKeyState(kFirstMouseKey + static_cast<int32_t>(button), false);
    }
    state.previousLiveTouches = live;
}

void UpdatePosition(InputManager& input, MouseEmulationState& state)
{
    const size_t count = GetActiveTouchCount();
    // Without touches the mouse stays where it was, and lastAverage is kept too. This also avoids
    // dividing by zero.
    if (count == 0)
        return;
    Vector2f sum;
    for (size_t i = 0; i < count; ++i)
    {
        Touch touch;
        if (GetTouch(i, touch))
            sum += touch.position;
    }
    // Touches at (100, 200) and (200, 300) put the mouse at (150, 250).
    const Vector2f average = sum / static_cast<float>(count);
    input.SetMousePosition(average);
    const Vector2f movement = average - state.lastAverage;
    input.SetMouseDelta(Vector3f(movement.x, movement.y, 0.0f));
    state.lastAverage = average;
}

void SendEmulatedMouseEvents(const InputManager& input, MouseEmulationState& state)
{
    const Vector3f& delta = input.GetMouseDelta();
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > kMovementEpsilon)
    {
        int32_t type = kMouseMove;
        int32_t button = 0;
        if (input.GetKey(kFirstMouseKey))
            type = kMouseDrag;
        // Checked second so that button 1 wins: a drag with two fingers is reported once, for
        // button 1, and not for both.
        if (input.GetKey(kFirstMouseKey + 1))
        {
            type = kMouseDrag;
            button = 1;
        }
        QueueGUIEvent(NewMouseEvent(input, type, button));
    }
    // Events are sent on changes only, so a held button gives one mouse-down. They follow any move
    // event, and therefore carry a position the GUI has already been told about.
    for (int32_t button = 0; button < 2; ++button)
    {
        const bool pressed = input.GetKey(kFirstMouseKey + button);
        if (pressed == state.reportedPressed[button])
            continue;
        QueueGUIEvent(NewMouseEvent(input, pressed ? kMouseDown : kMouseUp, button));
        state.reportedPressed[button] = pressed;
    }
}
} // namespace

void UpdateMouseEmulationFromTouches()
{
    auto* input = static_cast<InputManager*>(LookupGameManager(ManagerContext::kInputManager));
    // Without an input manager nothing is touched, so the stored state still matches what was last
    // reported.
    if (input == nullptr)
        return;
    MouseEmulationState& state = GetMouseEmulationState();
    UpdateButtons(*input, state);
    UpdatePosition(*input, state);
    SendEmulatedMouseEvents(*input, state);
}
