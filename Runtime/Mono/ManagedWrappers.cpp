// Wrapper fields, binding and creation, and managed-class to class-ID mapping.
#include "Runtime/Mono/ManagedWrappers.h"

#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/EngineAssembly.h"

namespace
{
// The offset counts from the start of the object, header included.
char* FieldAddress(MonoObject* managed, int offset)
{
    return reinterpret_cast<char*>(managed) + offset;
}
} // namespace

int32_t GetManagedInstanceID(MonoObject* managed)
{
    int32_t instanceID;
    // The field's place comes from the engine assembly, not from a native struct, so the value is
    // copied out bytewise. The object is not checked for null.
    std::memcpy(&instanceID, FieldAddress(managed, GetEngineAssembly().GetInstanceIDOffset()), sizeof(instanceID));
    return instanceID;
}

void* GetManagedCachedPtr(MonoObject* managed)
{
    void* native;
    std::memcpy(&native, FieldAddress(managed, GetEngineAssembly().GetNativeObjectOffset()), sizeof(native));
    return native;
}

void* GetManagedCachedPtrOrNull(MonoObject* managed)
{
    return managed != nullptr ? GetManagedCachedPtr(managed) : nullptr;
}

void SetManagedCachedPtr(MonoObject* managed, void* native)
{
    std::memcpy(FieldAddress(managed, GetEngineAssembly().GetNativeObjectOffset()), &native, sizeof(native));
}

void SetManagedInstanceID(MonoObject* managed, int32_t instanceID)
{
    std::memcpy(FieldAddress(managed, GetEngineAssembly().GetInstanceIDOffset()), &instanceID, sizeof(instanceID));
}

MonoObject* AttachManagedWrapper(MonoObject* managed, Object& native)
{
    // The lock spans both the check and the binding. If two threads each made an object for the
    // same native one, the second gets the first's wrapper back, so callers must go on with the
    // returned object, not the one they passed in.
    ObjectRegistryLock lock;
    if (MonoObject* existing = native.GetManagedObject())
        return existing;
    // The ID and the address are written before the object becomes the wrapper, so it is not
    // registered half filled.
    SetManagedInstanceID(managed, native.GetInstanceID());
    SetManagedCachedPtr(managed, &native);
    native.SetManagedWrapper(managed);
    return managed;
}

MonoObject* GetOrCreateManagedWrapper(Object* native)
{
    if (native == nullptr)
        return nullptr;
    // Spares an allocation in the common case; AttachManagedWrapper repeats the check under its
    // lock.
    if (MonoObject* existing = native->GetManagedObject())
        return existing;
    const int32_t classID = native->GetClassID();
    // A script without its instance yields null here, as a bare object of the table's class would
    // not be that instance.
    if (classID == ClassID::MonoBehaviour)
        return nullptr;
    MonoVTable* vtable = GetEngineAssembly().GetVTableForClassID(classID);
    if (vtable == nullptr)
        return nullptr;
    MonoObject* managed = mono_object_new_specific(vtable);
    if (managed == nullptr)
        return nullptr;
    return AttachManagedWrapper(managed, *native);
}

MonoClass* ManagedTypeToClass(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_type_get_class(mono_reflection_type_get_type(type));
}

int32_t ManagedClassToClassID(MonoClass* klass)
{
    // A script class in its own namespace is passed over until the walk reaches an engine base:
    // one derived from VorixEngine.MonoBehaviour ends with that class's ID.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "VorixEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        // Classes derived from ScriptableObject thus get the same ID as scripts.
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int32_t classID = ClassNameToClassID(name);
        // An engine class with no registered native class does not end the search; its base is
        // tried next.
        if (classID != -1)
            return classID;
    }
    return -1;
}
