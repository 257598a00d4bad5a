// Internal calls of VorixEngine.Input: keys and buttons by code or name, the virtual axes, the
// mouse, and the touches and accelerometer samples of the frame.
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodeNames.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// Button 0 reads key 323 and button 2 reads key 325, so mouse buttons go through the same key
// queries of the input manager as the keyboard.
constexpr int32_t kFirstMouseButtonKey = 323;
// The last code that passes: CheckedKeyCode lets 529 through and raises for 530.
constexpr int32_t kLastKeyCode = 529;

// Key 0 is "none" and is never held; codes outside the enumeration raise.
int32_t CheckedKeyCode(int32_t key)
{
    // The raise leaves by a C++ exception that the trampoline catches, so the return below is
    // reached only with a code from 0 to 529.
    if (key < 0 || key > kLastKeyCode)
        RaiseVorixException("Invalid KeyCode enum.");
    return key;
}

// Key 0 doubles as the answer for a name that is not found, so a query by name raises where the
// same query by integer 0 just answers false.
int32_t KeyCodeOfName(MonoString* name)
{
    const std::string text = ManagedStringToString(name);
    const int32_t key = StringToKeyCode(text);
    if (key == 0)
        RaiseVorixException("Input Key named: %s is unknown", text.c_str());
    return key;
}
} // namespace

MonoBoolean Input_GetKeyInt(int32_t key)
{
    // The zero test comes first and ends the expression, so key 0 answers false before the check
    // or the manager is reached, while -1 goes on and raises.
    return key != 0 && GetInputManager().GetKey(CheckedKeyCode(key));
}

MonoBoolean Input_GetKeyString(MonoString* name)
{
    return GetInputManager().GetKey(KeyCodeOfName(name));
}

MonoBoolean Input_GetKeyUpInt(int32_t key)
{
    return key != 0 && GetInputManager().GetKeyUp(CheckedKeyCode(key));
}

MonoBoolean Input_GetKeyUpString(MonoString* name)
{
    return GetInputManager().GetKeyUp(KeyCodeOfName(name));
}

MonoBoolean Input_GetKeyDownInt(int32_t key)
{
    return key != 0 && GetInputManager().GetKeyDown(CheckedKeyCode(key));
}

MonoBoolean Input_GetKeyDownString(MonoString* name)
{
    return GetInputManager().GetKeyDown(KeyCodeOfName(name));
}

float Input_GetAxis(MonoString* axisName)
{
    // Axis names go to the manager as text with no check here, unlike key names, which are turned
    // into a code first.
    return GetInputManager().GetAxis(ManagedStringToString(axisName));
}

float Input_GetAxisRaw(MonoString* axisName)
{
    return GetInputManager().GetAxisRaw(ManagedStringToString(axisName));
}

MonoBoolean Input_GetButton(MonoString* buttonName)
{
    return GetInputManager().GetButton(ManagedStringToString(buttonName));
}

MonoBoolean Input_GetButtonDown(MonoString* buttonName)
{
    return GetInputManager().GetButtonDown(ManagedStringToString(buttonName));
}

MonoBoolean Input_GetButtonUp(MonoString* buttonName)
{
    return GetInputManager().GetButtonUp(ManagedStringToString(buttonName));
}

MonoArray* Input_GetJoystickNames()
{
    // An empty array rather than null, so a script can read its length or loop over it without a
    // test.
    return mono_array_new(mono_domain_get(), mono_get_string_class(), 0);
}

// Mouse buttons are the key codes from 323 on; the button is not checked against the range.
MonoBoolean Input_GetMouseButton(int32_t button)
{
    return GetInputManager().GetKey(kFirstMouseButtonKey + button);
}

MonoBoolean Input_GetMouseButtonDown(int32_t button)
{
    return GetInputManager().GetKeyDown(kFirstMouseButtonKey + button);
}

MonoBoolean Input_GetMouseButtonUp(int32_t button)
{
    return GetInputManager().GetKeyUp(kFirstMouseButtonKey + button);
}

// The player has nothing to reset.
void Input_ResetInputAxes()
{
}

Vector3f Input_get_mousePosition()
{
    const Vector2f& position = GetInputManager().GetMousePosition();
    // The manager's position has two components; z is set to 0 to fill the vector the signature
    // returns.
    return Vector3f(position.x, position.y, 0.0f);
}

MonoBoolean Input_get_anyKey()
{
    return GetInputManager().GetAnyKey();
}

MonoBoolean Input_get_anyKeyDown()
{
    return GetInputManager().GetAnyKeyDown();
}

MonoString* Input_get_inputString()
{
    return CreateManagedString(GetInputManager().GetInputString());
}

Vector3f Input_get_acceleration()
{
    return GetAcceleration();
}

AccelerationEvent Input_GetAccelerationEvent(int32_t index)
{
    // With three events, 0 to 2 pass and 3 raises; with none, every index raises. The sign is
    // tested first so that the cast to the unsigned type keeps the value.
    if (index < 0 || static_cast<size_t>(index) >= GetAccelerationEventCount())
        RaiseVorixException("Index out of bounds.");
    AccelerationEvent event;
    GetAccelerationEvent(static_cast<size_t>(index), event);
    return event;
}

int32_t Input_get_accelerationEventCount()
{
    return static_cast<int32_t>(GetAccelerationEventCount());
}

Touch Input_GetTouch(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= GetActiveTouchCount())
        RaiseVorixException("Index out of bounds.");
    Touch touch;
    // The index has passed the count check, yet GetTouch can still refuse it; raising then keeps
    // an unfilled touch from being returned.
    if (!GetTouch(static_cast<size_t>(index), touch))
        RaiseVorixException("Internal error.");
    return touch;
}

int32_t Input_get_touchCount()
{
    return static_cast<int32_t>(GetActiveTouchCount());
}

MonoBoolean Input_get_multiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

void Input_set_multiTouchEnabled(MonoBoolean value)
{
    SetMultiTouchEnabled(value != 0);
}

int32_t Input_get_deviceOrientation()
{
    return GetDeviceOrientation();
}
