// Managed objects of native records.
#include "Runtime/Mono/ManagedRecords.h"

#include <cstring>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"

namespace
{
// Looks only at the methods the class declares itself, since mono_class_get_methods does not list
// inherited ones. The first match is returned, whatever the type of its parameter.
MonoMethod* OneParameterConstructor(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        // The count leaves out the implicit instance, so 1 means one declared argument.
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 &&
            mono_signature_get_param_count(mono_method_signature(method)) == 1)
            return method;
    }
    return nullptr;
}
} // namespace

void* GetManagedRecordField(MonoObject* managed)
{
    void* record = nullptr;
    std::memcpy(&record, reinterpret_cast<char*>(managed) + sizeof(MonoObject), sizeof(record));
    return record;
}

void SetManagedRecordField(MonoObject* managed, void* record)
{
    std::memcpy(reinterpret_cast<char*>(managed) + sizeof(MonoObject), &record, sizeof(record));
}

MonoObject* GetOrCreateTrackedManagedObject(TrackedManagedRecord& record, MonoClass* klass)
{
    return GetOrCreateTrackedManagedObject(record.m_ManagedHandle, &record, klass);
}

MonoObject* GetOrCreateTrackedManagedObject(uint32_t& handle, void* record, MonoClass* klass)
{
    if (handle != 0)
    {
        // A handle whose target is gone is freed and zeroed first, so it does not leak, and the
        // field stays 0 if the creation below fails.
        if (MonoObject* existing = mono_gchandle_get_target(handle))
            return existing;
        mono_gchandle_free(handle);
        handle = 0;
    }
    MonoObject* managed = NewObjectOfClass(klass);
    if (managed == nullptr)
        return nullptr;
    SetManagedRecordField(managed, record);
    // The 1 asks for a pinned handle: the object stays alive and at its address until the handle
    // is freed.
    handle = mono_gchandle_new(managed, 1);
    return managed;
}

void ReleaseTrackedManagedObject(uint32_t handle)
{
    if (handle == 0)
        return;
    // The managed object can outlive the record, so its field is nulled while the handle still
    // leads to it. The handle comes in by value, so a caller that keeps it must zero its own copy.
    if (MonoObject* managed = mono_gchandle_get_target(handle))
        SetManagedRecordField(managed, nullptr);
    mono_gchandle_free(handle);
}

uint32_t CreateManagedObjectForNative(void* record, MonoClass* klass)
{
    MonoObject* managed = NewObjectOfClass(klass);
    MonoMethod* constructor = klass != nullptr ? OneParameterConstructor(klass) : nullptr;
    if (managed == nullptr || constructor == nullptr)
        return 0;
    // mono_runtime_invoke takes a value-type argument by pointer, hence the address of the local
    // that holds the record's address.
    void* arguments[] = {&record};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(constructor, managed, arguments, &exception);
    // An exception does not stop the creation: the object still gets its handle, here a strong one
    // that does not pin.
    if (exception != nullptr)
        LogManagedException(exception, 0);
    return mono_gchandle_new(managed, 0);
}

void ReleaseGUIIDList(GUIIDListRecord& record)
{
    ReleaseTrackedManagedObject(record.m_ManagedHandle);
    // With the field at 0, a second release does nothing.
    record.m_ManagedHandle = 0;
}
