// The managed value types that cross to native code as payload bytes, with the host
// size and field offsets of their native mirrors. The engine assembly must match them
// exactly: a mismatch fails the start instead of corrupting memory later. The table of them is
// the script bindings' (Runtime/Export/ManagedValueTypeLayoutTable.h).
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

// Checks each layout against the image; logs every difference and answers whether there was none.
bool CheckManagedValueTypeLayouts(MonoImage* image, const std::vector<ManagedValueTypeLayout>& layouts);
