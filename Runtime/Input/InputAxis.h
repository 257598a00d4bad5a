// One named virtual input axis: its buttons or source, and the smoothing that turns key
// presses, mouse, joystick or window movement into a value each frame.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Input/KeyCodeNames.h"

class InputManager;

class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        kWindowMovement = 3,
    };

    virtual ~InputAxis() = default;

    // Once per frame; dt is the frame's delta time.
    virtual void Update(const InputManager& input, float dt);

    // The raw value for button axes, the scaled value for every other kind.
    float GetValueRaw() const { return type == kKeyOrMouseButton ? rawValue : value; }
    float GetValue() const { return value; }

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kKeyOrMouseButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void UpdateButtons(const InputManager& input, float dt);
    void UpdateJoystick(const InputManager& input);
    // Moves the value toward 0 by dt × gravity without crossing it.
    void ApplyGravity(float dt);
};

namespace InputAxisDetail
{
// Buttons are stored by their key names.
template <class TransferFunction>
void TransferKeyCode(TransferFunction& transfer, int32_t& code, const char* name, int32_t metaFlags)
{
    std::string keyName;
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyCodeToString(code);
    transfer.Transfer(keyName, name, metaFlags);
    if constexpr (TransferFunction::IsReading())
        code = StringToKeyCode(keyName);
}
} // namespace InputAxisDetail

template <class TransferFunction> inline void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    InputAxisDetail::TransferKeyCode(transfer, negativeButton, "negativeButton", 2048);
    InputAxisDetail::TransferKeyCode(transfer, positiveButton, "positiveButton", 2048);
    InputAxisDetail::TransferKeyCode(transfer, altNegativeButton, "altNegativeButton", 0);
    InputAxisDetail::TransferKeyCode(transfer, altPositiveButton, "altPositiveButton", 0);
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 2048);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 2048);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
