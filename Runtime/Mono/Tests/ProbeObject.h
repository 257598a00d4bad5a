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

// Stands in for the script component class (ID 114, "MonoBehaviour") until the engine
// has its own, so the class table knows the managed MonoBehaviour.
class TestScriptBehaviour : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int32_t GetClassIDStatic() { return ClassID::MonoBehaviour; }
    static constexpr const char* GetClassStringStatic() { return "MonoBehaviour"; }
    static constexpr bool IsAbstractStatic() { return false; }
    int32_t GetClassID() const override { return ClassID::MonoBehaviour; }
    static void RegisterClass() { RegisterClassInfoOf<TestScriptBehaviour>(); }

    TestScriptBehaviour(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}
};
