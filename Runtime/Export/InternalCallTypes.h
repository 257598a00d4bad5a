// The types internal-call signatures use: managed objects, strings and arrays as the
// runtime hands them over, MonoBoolean (8 bits) for every bool, fixed-width integers.
#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

static_assert(sizeof(MonoBoolean) == 1, "managed booleans cross the boundary as one byte");
