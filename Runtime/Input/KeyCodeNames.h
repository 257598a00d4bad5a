// Key codes and their names: the only textual form of key codes in saved data and in the
// string overloads of the key queries. The table is built once per process and never freed.
#pragma once

#include <cstdint>
#include <string>

// Codes 0 to 529 carry state; mouse buttons start at 323, joystick buttons at 330.
constexpr int32_t kKeyCodeCount = 530;
constexpr int32_t kMouseButtonKeyCode = 323;
constexpr int32_t kJoystickButtonKeyCode = 330;
constexpr int32_t kJoystickButtonsPerJoystick = 20;

// Builds the table on the first call; later calls do nothing.
void BuildKeyCodeNames();
// The empty string for a code without a name.
const std::string& KeyCodeToString(int32_t code);
// 0 for an unknown name; names match exactly, case included.
int32_t StringToKeyCode(const std::string& name);
