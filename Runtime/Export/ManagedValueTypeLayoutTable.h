// The script bindings' table of mirrored managed value types, which the script bridge checks
// against the engine assembly when it binds it (ScriptBindingHooks.valueTypeLayouts).
#pragma once

#include <vector>

#include "Runtime/Mono/ManagedValueTypeLayouts.h"

// Every mirrored value type of the engine assembly, with this host's sizes (payloads
// that hold a native pointer are larger on a 64-bit host than on the device).
const std::vector<ManagedValueTypeLayout>& GetManagedValueTypeLayouts();
