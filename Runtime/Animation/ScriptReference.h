// The reference type of script assets in animation data: a PPtr that names "MonoScript" in
// type trees. The script class lives in the script bridge, which this library does not link,
// so the reference carries only the instance ID.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"

struct ScriptReferenceTarget
{
    static constexpr int32_t GetClassIDStatic() { return ClassID::MonoScript; }
    static constexpr const char* GetClassStringStatic() { return "MonoScript"; }
};

using ScriptReference = PPtr<ScriptReferenceTarget>;
