// The argument of a message from native code to scripts: none, an integer, a float, a text or
// an array of such values. Copies are deep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptMessageValue
{
    enum Kind : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    int32_t kind = kNone;
    int32_t integerValue = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<ScriptMessageValue> elements;
};
