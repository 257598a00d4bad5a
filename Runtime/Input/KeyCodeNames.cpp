// The key-name table: code to name, then the reverse map from name to code.
#include "Runtime/Input/KeyCodeNames.h"

#include "Runtime/Utilities/StringUtility.h"

#include <map>
#include <unordered_map>

namespace
{
// Serves lookups in both directions from two maps that are filled once, on first use. Both query
// functions call the build function themselves and it returns at once when the table is filled, so
// callers need no set-up order. The Add functions write only the code-to-name map. The
// name-to-code map is derived from that one in a single pass at the end, so a new name has to be
// added in one place only.
struct KeyCodeNameTable
{
    std::map<int32_t, std::string> names;
    std::unordered_map<std::string, int32_t> codes;
};

// The caller counts the list by hand and nothing checks the count. Entry i names code first + i,
// so the ninth cursor name, starting from 273, lands on 281.
void AddNamedRange(std::map<int32_t, std::string>& names, int32_t first, const char* const* list, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        names[first + i] = list[i];
}

void AddPrintableCodes(std::map<int32_t, std::string>& names)
{
    // 37 and the upper-case letters have no name of their own.
    for (int32_t code = 33; code <= 122; ++code)
    {
        // Skipped codes never enter the map: 65 gives the empty string and "A" gives 0, while "a"
        // gives 97.
        if (code == 37 || (code >= 65 && code <= 90))
            continue;
        names[code] = std::string(1, static_cast<char>(code));
    }
}

void AddNamedKeys(std::map<int32_t, std::string>& names)
{
    names[8] = "backspace";
    names[9] = "tab";
    names[12] = "clear";
    names[13] = "return";
    names[19] = "pause";
    names[27] = "escape";
    names[32] = "space";
    names[127] = "delete";
    // Fills 160 to 255, ending just below the keypad digits at 256.
    for (int32_t i = 0; i < 96; ++i)
        names[160 + i] = FormatToString("world %d", i);
    for (int32_t i = 0; i < 10; ++i)
        names[256 + i] = FormatToString("[%d]", i);
    static const char* const kKeypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"};
    AddNamedRange(names, 266, kKeypad, 7);
    static const char* const kCursor[] = {"up",   "down", "right",   "left",     "insert",
                                          "home", "end",  "page up", "page down"};
    AddNamedRange(names, 273, kCursor, 9);
    // Numbering starts at f1 for 282 and ends with f15 at 296, which leaves 297 to 299 unnamed.
    for (int32_t i = 0; i < 15; ++i)
        names[282 + i] = FormatToString("f%d", i + 1);
    static const char* const kModifiers[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                             "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                             "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                             "help",       "print screen", "sys req",     "break",       "menu",
                                             "power",      "euro",         "undo"};
    AddNamedRange(names, 300, kModifiers, 23);
}

void AddButtons(std::map<int32_t, std::string>& names)
{
    for (int32_t i = 0; i < 7; ++i)
        names[kMouseButtonKeyCode + i] = FormatToString("mouse %d", i);
    for (int32_t button = 0; button < kJoystickButtonsPerJoystick; ++button)
        names[kJoystickButtonKeyCode + button] = FormatToString("joystick button %d", button);
    // Starts at 1 because the first block of 20 codes holds the names without a joystick number.
    // Joystick 3 button 5 is 330 + 20 * 3 + 5 = 395, and the last code is 330 + 180 + 19 = 529.
    for (int32_t joystick = 1; joystick < 10; ++joystick)
    {
        for (int32_t button = 0; button < kJoystickButtonsPerJoystick; ++button)
            names[kJoystickButtonKeyCode + kJoystickButtonsPerJoystick * joystick + button] =
                FormatToString("joystick %d button %d", joystick, button);
    }
}

KeyCodeNameTable& GetKeyCodeNameTable()
{
    // Created on the first call, so lookups also work while other files initialise their globals.
    static KeyCodeNameTable table;
    return table;
}
} // namespace

void BuildKeyCodeNames()
{
    KeyCodeNameTable& table = GetKeyCodeNameTable();
    if (!table.names.empty())
        return;
    AddPrintableCodes(table.names);
    AddNamedKeys(table.names);
    AddButtons(table.names);
    // Codes come in ascending order and emplace keeps an existing entry, so if two codes shared a
    // name the lower one would win.
    for (const auto& [code, name] : table.names)
        table.codes.emplace(name, code);
}

const std::string& KeyCodeToString(int32_t code)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    BuildKeyCodeNames();
    const KeyCodeNameTable& table = GetKeyCodeNameTable();
    auto found = table.names.find(code);
    return found != table.names.end() ? found->second : empty;
}

int32_t StringToKeyCode(const std::string& name)
{
    BuildKeyCodeNames();
    const KeyCodeNameTable& table = GetKeyCodeNameTable();
    auto found = table.codes.find(name);
    // 0 can mean "not found" because no name is entered for code 0.
    return found != table.codes.end() ? found->second : 0;
}
