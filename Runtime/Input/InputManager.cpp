// The input manager's state, queries and default axes.
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
// Holds the input state of the current frame and answers queries on it. SetKeyState and the other
// setters record key, joystick and mouse values; ProcessInput then lets each axis read them back
// through this manager, and ClearFrameState drops what belongs to one frame. That order matters,
// since clearing first would leave the axes without mouse movement or short key presses. Axes may
// share a name, as the default key and joystick "Horizontal" do, so queries by name do not stop at
// the first axis that matches.
InputAxis KeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                  const char* altNegative)
{
    InputAxis axis;
    axis.m_Name = name;
    axis.positiveButton = StringToKeyCode(positive);
    axis.negativeButton = StringToKeyCode(negative);
    axis.altPositiveButton = StringToKeyCode(altPositive);
    axis.altNegativeButton = StringToKeyCode(altNegative);
    // 3 per second: at a dt of 0.1 a held key adds 0.3 per update and reaches 1 on the fourth.
    axis.sensitivity = 3.0f;
    axis.gravity = 3.0f;
    axis.snap = true;
    return axis;
}

// At 1000 per second, a frame longer than 1 ms moves the value the full way to 1 or back to 0, so
// the button acts as a switch with no visible ramp.
InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis;
    axis.m_Name = name;
    axis.positiveButton = StringToKeyCode(positive);
    axis.altPositiveButton = StringToKeyCode(altPositive);
    axis.sensitivity = 1000.0f;
    axis.gravity = 1000.0f;
    return axis;
}

// The value becomes the movement times 0.1 with no clamp, so a movement of 20 gives 2. The
// movement branches of the axis update read neither the dead zone nor gravity.
InputAxis MovementAxis(const char* name, int32_t type, int32_t subAxis)
{
    InputAxis axis;
    axis.m_Name = name;
    axis.type = type;
    axis.axis = subAxis;
    axis.sensitivity = 0.1f;
    axis.dead = 0.0f;
    return axis;
}

InputAxis JoystickAxis(const char* name, int32_t subAxis, bool invert)
{
    InputAxis axis;
    axis.m_Name = name;
    axis.type = InputAxis::kJoystickAxis;
    axis.axis = subAxis;
    axis.sensitivity = 1.0f;
    axis.dead = 0.19f;
    axis.gravity = 0.0f;
    axis.invert = invert;
    return axis;
}
} // namespace

InputManager::InputManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
    // The key names are built before the default axes look their keys up by name.
    BuildKeyCodeNames();
    MakeDefaultAxes();
    // One bit per key code, so a code that IsKeyCode accepts is a valid index.
    m_KeyHeld.ResizeAndClear(kKeyCodeCount);
    m_KeyDown.ResizeAndClear(kKeyCodeCount);
    m_KeyUp.ResizeAndClear(kKeyCodeCount);
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    // MakeDefaultAxes appends; without this clear, resetting a default list would grow it from 17
    // to 34 axes.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputState();
}

void InputManager::MakeDefaultAxes()
{
    m_Axes.push_back(KeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(KeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left cmd", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space", ""));
    m_Axes.push_back(MovementAxis("Mouse X", InputAxis::kMouseMovement, 0));
    m_Axes.push_back(MovementAxis("Mouse Y", InputAxis::kMouseMovement, 1));
    m_Axes.push_back(MovementAxis("Mouse ScrollWheel", InputAxis::kMouseMovement, 2));
    m_Axes.push_back(MovementAxis("Window Shake X", InputAxis::kWindowMovement, 0));
    m_Axes.push_back(MovementAxis("Window Shake Y", InputAxis::kWindowMovement, 1));
    m_Axes.push_back(JoystickAxis("Horizontal", 0, false));
    // Inverted: a stick reading of 1 gives -1.
    m_Axes.push_back(JoystickAxis("Vertical", 1, true));
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
}

void InputManager::ProcessInput()
{
    const float dt = GetTimeManager().GetDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

// A key tapped and released within one frame is known to GetKey only by its pressed bit, so this
// must wait until ProcessInput has run.
void InputManager::ClearFrameState()
{
    m_KeyDown.ResizeAndClear(kKeyCodeCount);
    m_KeyUp.ResizeAndClear(kKeyCodeCount);
    m_MouseDelta = Vector3f();
    m_WindowDelta = Vector2f();
    m_InputString.clear();
}

// Unlike ClearFrameState, this also drops held keys, and without setting their released bits, so
// GetKeyUp reports nothing for them.
void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_KeyHeld.ResizeAndClear(kKeyCodeCount);
    m_KeyDown.ResizeAndClear(kKeyCodeCount);
    m_KeyUp.ResizeAndClear(kKeyCodeCount);
    m_JoystickAxes.fill(0.0f);
    m_MouseDelta = Vector3f();
    m_WindowDelta = Vector2f();
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (!IsKeyCode(code))
        return;
    const size_t bit = static_cast<size_t>(code);
    // Read before the held bit is overwritten below: a repeated down while held, or an up while
    // not held, sets no edge bit. Down and up in the same frame leave both edge bits set.
    const bool held = m_KeyHeld.Test(bit);
    if (down && !held)
        m_KeyDown.Set(bit);
    if (!down && held)
        m_KeyUp.Set(bit);
    m_KeyHeld.Assign(bit, down);
}

bool InputManager::GetKey(int32_t code) const
{
    if (!IsKeyCode(code))
        return false;
    const size_t bit = static_cast<size_t>(code);
    return m_KeyHeld.Test(bit) || m_KeyDown.Test(bit);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsKeyCode(code) && m_KeyDown.Test(static_cast<size_t>(code));
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsKeyCode(code) && m_KeyUp.Test(static_cast<size_t>(code));
}

bool InputManager::AnyBitSet(const BitVector& bits) const
{
    for (size_t bit = 0; bit < bits.GetBitCount(); ++bit)
    {
        if (bits.Test(bit))
            return true;
    }
    return false;
}

bool InputManager::GetAnyKey() const
{
    return AnyBitSet(m_KeyHeld) || AnyBitSet(m_KeyDown);
}

bool InputManager::GetAnyKeyDown() const
{
    return AnyBitSet(m_KeyDown);
}

bool InputManager::GetButton(const std::string& name) const
{
    // Reads the key bits directly, so the smoothed axis values play no part in the answer.
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && (GetKey(axis.positiveButton) || GetKey(axis.negativeButton) ||
                                    GetKey(axis.altPositiveButton) || GetKey(axis.altNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.type == InputAxis::kKeyOrMouseButton &&
            (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) ||
             GetKeyDown(axis.altNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.type == InputAxis::kKeyOrMouseButton &&
            (GetKeyUp(axis.positiveButton) || GetKeyUp(axis.negativeButton) || GetKeyUp(axis.altPositiveButton) ||
             GetKeyUp(axis.altNegativeButton)))
            return true;
    }
    return false;
}

float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The sign is kept: a key axis at 0.4 and a joystick axis at -0.7 under one name give
        // -0.7.
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    }
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // Button axes enter this comparison as -1, 0 or 1, without their ramp.
        if (axis.m_Name == name && std::fabs(axis.GetValueRaw()) > std::fabs(result))
            result = axis.GetValueRaw();
    }
    return result;
}

float InputManager::GetJoystickAxis(int32_t joystick, int32_t axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    // One row of 20 per joystick: joystick 2, axis 3 is element 43, and the largest pair, 9 and
    // 19, is element 199 of 200.
    return m_JoystickAxes[static_cast<size_t>(joystick * kJoystickAxisCount + axis)];
}

void InputManager::SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[static_cast<size_t>(joystick * kJoystickAxisCount + axis)] = value;
}

InputManager& GetInputManager()
{
    // The cast checks nothing at run time, so an InputManager must already sit in this slot.
    return *static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(InputManager)
