// Per-frame update of a virtual axis for each kind of source.
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"

#include <algorithm>

// Turns the source of an axis into its value once per frame. The type picks the path: button axes
// ramp the value over time through UpdateButtons and ApplyGravity, while mouse, window and
// joystick axes compute it afresh from the input manager's current readings. Only the button path
// builds on the previous value, which is why the inversion is stripped first and put back last.
void InputAxis::Update(const InputManager& input, float dt)
{
    // Undoes the inversion of the previous update, so the smoothing runs on the plain value.
    if (invert)
        value = -value;
    switch (type)
    {
    case kKeyOrMouseButton:
        UpdateButtons(input, dt);
        break;
    case kMouseMovement:
        rawValue = input.GetMouseDelta()[axis == 0 ? 0 : (axis == 1 ? 1 : 2)];
        value = rawValue * sensitivity;
        break;
    case kJoystickAxis:
        UpdateJoystick(input);
        break;
    case kWindowMovement:
        rawValue = input.GetWindowDelta()[axis == 0 ? 0 : 1];
        value = rawValue * sensitivity;
        break;
    default:
        break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputAxis::UpdateButtons(const InputManager& input, float dt)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    rawValue = 0.0f;
    // Opposite keys held together freeze the value where it is: neither sensitivity nor gravity
    // acts, and the raw value reads 0.
    if (positive && negative)
        return;
    if (positive)
    {
        if (snap && value < 0.0f)
            value = 0.0f;
        else
        {
            // From -0.5 with dt 0.1 and sensitivity and gravity 3, this step gives -0.2 and the
            // gravity step carries it on to 0.1.
            value += dt * sensitivity;
            // Still coming back from the negative side: gravity helps.
            if (value < 0.0f)
                value += dt * gravity;
        }
        value = std::min(value, 1.0f);
        rawValue = 1.0f;
    }
    else if (negative)
    {
        if (snap && value > 0.0f)
            value = 0.0f;
        else
        {
            value -= dt * sensitivity;
            if (value > 0.0f)
                value -= dt * gravity;
        }
        value = std::max(value, -1.0f);
        rawValue = -1.0f;
    }
    else
        ApplyGravity(dt);
}

void InputAxis::UpdateJoystick(const InputManager& input)
{
    rawValue = input.GetJoystickAxis(joyNum, axis);
    const float scaled = rawValue * sensitivity;
    // Outside the dead zone the range is stretched so that the output starts at 0 instead of
    // jumping: with dead 0.19, a scaled 0.595 gives 0.405 / 0.81 = 0.5.
    if (scaled > 1.0f)
        value = 1.0f;
    else if (scaled < -1.0f)
        value = -1.0f;
    else if (scaled > -dead && scaled < dead)
        value = 0.0f;
    else if (scaled > 0.0f)
        value = (scaled - dead) / (1.0f - dead);
    else
        value = -((-scaled - dead) / (1.0f - dead));
}

void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    const float step = dt * gravity;
    if (value > 0.0f)
        value = std::max(value - step, 0.0f);
    else if (value < 0.0f)
        value = std::min(value + step, 0.0f);
}
