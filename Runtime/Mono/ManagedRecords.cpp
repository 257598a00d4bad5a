// Managed objects of native records.
#include "Runtime/Mono/ManagedRecords.h"

#include <cstring>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"

namespace
{
MonoClassField* FirstField(MonoObject* managed)
{
    void* iterator = nullptr;
    return mono_class_get_fields(mono_object_get_class(managed), &iterator);
}

void SetRecordField(MonoObject* managed, void* record)
{
    if (MonoClassField* field = FirstField(managed))
        std::memcpy(reinterpret_cast<char*>(managed) + mono_field_get_offset(field), &record, sizeof(record));
}

MonoMethod* OneParameterConstructor(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 &&
            mono_signature_get_param_count(mono_method_signature(method)) == 1)
            return method;
    }
    return nullptr;
}
} // namespace

MonoObject* GetOrCreateTrackedManagedObject(TrackedManagedRecord& record, MonoClass* klass)
{
    if (record.m_ManagedHandle != 0)
    {
        if (MonoObject* existing = mono_gchandle_get_target(record.m_ManagedHandle))
            return existing;
        mono_gchandle_free(record.m_ManagedHandle);
        record.m_ManagedHandle = 0;
    }
    MonoObject* managed = NewObjectOfClass(klass);
    if (managed == nullptr)
        return nullptr;
    SetRecordField(managed, &record);
    record.m_ManagedHandle = mono_gchandle_new(managed, 1);
    return managed;
}

uint32_t CreateManagedObjectForNative(void* record, MonoClass* klass)
{
    MonoObject* managed = NewObjectOfClass(klass);
    MonoMethod* constructor = klass != nullptr ? OneParameterConstructor(klass) : nullptr;
    if (managed == nullptr || constructor == nullptr)
        return 0;
    void* arguments[] = {&record};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(constructor, managed, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0);
    return mono_gchandle_new(managed, 0);
}

void ReleaseGUIIDList(GUIIDListRecord& record)
{
    if (record.m_ManagedHandle == 0)
        return;
    if (MonoObject* managed = mono_gchandle_get_target(record.m_ManagedHandle))
        SetRecordField(managed, nullptr);
    mono_gchandle_free(record.m_ManagedHandle);
    record.m_ManagedHandle = 0;
}
