// The native half of a script keyboard object: the parameters it opens the keyboard with.
#pragma once

#include <cstdint>
#include <string>

struct KeyboardRecord
{
    // 0 to 7, the index into the keyboard tables.
    int32_t keyboardType = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};
