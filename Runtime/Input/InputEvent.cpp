// Copies of input events duplicate their command name.
#include "Runtime/Input/InputEvent.h"

#include <cstring>

// Deep-copies an event so that each copy owns its command name buffer. The copy constructor goes
// through assignment, which hands the name to SetCommandName.
InputEvent::InputEvent(const InputEvent& other)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // On self-assignment the name passed on would lie in the buffer that SetCommandName replaces
    // before it copies.
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.GetCommandName());
    return *this;
}

void InputEvent::SetCommandName(const char* name)
{
    if (name == nullptr)
    {
        commandName.reset();
        return;
    }
    // Counts the terminator too: "Copy" takes 5 bytes.
    const size_t size = std::strlen(name) + 1;
    commandName = std::make_unique<char[]>(size);
    std::memcpy(commandName.get(), name, size);
}
