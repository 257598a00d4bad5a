// The payload of the managed iPhoneKeyboard_InternalConstructorHelperArguments value: the
// keyboard type and four flags, each an unsigned 32-bit value (flags 0 or 1).
#pragma once

#include <cstdint>

struct iPhoneKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(iPhoneKeyboard_InternalConstructorHelperArguments) == 20,
              "must match the managed payload: five 32-bit values");
