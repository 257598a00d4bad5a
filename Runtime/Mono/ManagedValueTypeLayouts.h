// The managed value types that cross to native code as payload bytes, with the host
// size and field offsets of their native mirrors. The engine assembly must match them
// exactly: a mismatch fails the start instead of corrupting memory later.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

struct ManagedFieldLayout
{
    const char* name;
    size_t offset;
};

struct ManagedValueTypeLayout
{
    const char* namespaceName;
    const char* className;
    size_t size;
    std::vector<ManagedFieldLayout> fields;
};

// Every mirrored value type of the engine assembly, with this host's sizes (payloads
// that hold a native pointer are larger on a 64-bit host than on the device).
const std::vector<ManagedValueTypeLayout>& GetManagedValueTypeLayouts();

// Checks each layout against the image; logs every difference and answers whether there was none.
bool CheckManagedValueTypeLayouts(MonoImage* image, const std::vector<ManagedValueTypeLayout>& layouts);
