// The native GUI input event record: built by the mouse emulation from touches and read by
// the GUI manager and the GUI event bindings.
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/Math/Vector2.h"

struct InputEvent
{
    static constexpr int32_t kTypeIgnore = 11;

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    InputEvent(InputEvent&&) = default;
    InputEvent& operator=(InputEvent&&) = default;

    // Null when the event has none.
    const char* GetCommandName() const { return commandName.get(); }
    // Copies the name; null clears it.
    void SetCommandName(const char* name);

    int32_t type = kTypeIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;

private:
    std::unique_ptr<char[]> commandName;
};
