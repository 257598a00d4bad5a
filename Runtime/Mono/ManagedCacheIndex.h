// The native mirror of the managed value type VorixEngine.CacheIndex. Its name is a managed
// reference: elements are filled field by field, the name through the collector's write barrier.
#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

struct ManagedCacheIndex
{
    MonoString* name;
    int32_t size;
    int32_t expiryTime;
};
