// The native mirror of the managed value type VorixEngine.ReferenceData.
#pragma once

#include <cstdint>

struct ManagedReferenceData
{
    int32_t instanceID;
    void* nativeObject;
};
