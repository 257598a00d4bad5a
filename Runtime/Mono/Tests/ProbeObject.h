// The native object behind the bridge tests' managed BindingProbe, registered under a
// class ID no engine class uses, and the value type its calls pass by reference.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"

namespace ProbeClassID
{
enum : int32_t
{
    Probe = 190,
};
}

struct ProbeVector
{
    float x, y, z;
};

class ProbeObject : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(ProbeObject, EditorExtension, ProbeClassID::Probe, false)

public:
    ProbeObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}

    void Reset() override { m_Number = -1; }
    void PostLoadAwake(AwakeFromLoadMode mode) override { m_AwakeMode = mode; }

    int32_t m_Number = 0;
    ProbeVector m_Position = {0, 0, 0};
    int m_AwakeMode = -1;
};
