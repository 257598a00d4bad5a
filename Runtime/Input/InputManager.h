// The input manager: the script-visible input state. Named virtual axes with their
// smoothing, the held, pressed and released bits of every key and button, mouse, window and
// joystick values, and the text and quit flags that other subsystems keep here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BitVector.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class InputManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(InputManager, GlobalGameManager)

public:
    static constexpr int32_t kJoystickCount = 10;
    static constexpr int32_t kJoystickAxisCount = 20;

    InputManager(BaseAllocator* allocator, ObjectCreationMode mode);

    // Restores the default axes and empties the composition string.
    void Reset() override;
    // Loaded data starts from a clear input state.
    void CheckConsistency() override;

    // Every axis's update, in list order, with the time manager's delta time.
    void ProcessInput();
    // End of frame: clears the pressed and released bits, the mouse and window movement and
    // the input string. Held bits, the mouse position and the axis values stay.
    void ClearFrameState();
    // Clears every axis value, key bit, joystick value and movement.
    void ResetInputState();
    void MakeDefaultAxes();

    // The only writer of key state.
    void SetKeyState(int32_t code, bool down);
    // Held or pressed this frame. Codes outside 0 to 529 have no state and read false.
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;
    bool GetAnyKey() const;
    bool GetAnyKeyDown() const;

    // Over every axis of that name; an unknown name gives false or 0.
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    // The value of largest magnitude; the first axis in list order wins a tie.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;

    // 0 when either index is out of range.
    float GetJoystickAxis(int32_t joystick, int32_t axis) const;
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value);

    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetWindowDelta() const { return m_WindowDelta; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    std::string& GetInputString() { return m_InputString; }
    std::string& GetCompositionString() { return m_CompositionString; }
    const Vector2f& GetTextFieldCursorPosition() const { return m_TextFieldCursorPosition; }
    void SetTextFieldCursorPosition(const Vector2f& position) { m_TextFieldCursorPosition = position; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    static bool IsKeyCode(int32_t code) { return code >= 0 && code < kKeyCodeCount; }
    bool AnyBitSet(const BitVector& bits) const;

    std::vector<InputAxis> m_Axes;
    BitVector m_KeyHeld;
    BitVector m_KeyDown;
    BitVector m_KeyUp;
    Vector3f m_MouseDelta;
    Vector2f m_MousePosition;
    Vector2f m_WindowDelta;
    std::array<float, kJoystickCount* kJoystickAxisCount> m_JoystickAxes = {};
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_TextFieldCursorPosition;
    bool m_TextFieldInput = false;
    bool m_ShouldQuit = false;
};

// The manager at manager-context index 1; the slot is not checked.
InputManager& GetInputManager();

template <class TransferFunction> inline void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", 2048);
}
