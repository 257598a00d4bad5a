// Internal calls of VorixEngine.AsyncOperation, and the managed objects that hold operations.
#include "Runtime/Export/AsyncOperationBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstring>

namespace
{
// The byte offset of the operation pointer, the first field of the base class: classes
// derived from it (AssetBundleRequest) keep it at the same place.
MonoClassField* OperationField()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    void* iterator = nullptr;
    return klass != nullptr ? mono_class_get_fields(klass, &iterator) : nullptr;
}
} // namespace

AsyncOperation* ScriptObjectToAsyncOperation(MonoObject* managed)
{
    MonoClassField* field = managed != nullptr ? OperationField() : nullptr;
    if (field == nullptr)
        return nullptr;
    AsyncOperation* operation = nullptr;
    std::memcpy(&operation, reinterpret_cast<char*>(managed) + mono_field_get_offset(field), sizeof(operation));
    return operation;
}

MonoObject* NewManagedAsyncOperation(AsyncOperation* operation)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClassField* field = OperationField();
    MonoObject* managed = field != nullptr ? NewObjectOfClass(manager->GetCommonClasses().asyncOperation) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    std::memcpy(reinterpret_cast<char*>(managed) + mono_field_get_offset(field), &operation, sizeof(operation));
    AsyncOperation::HoldForScript(operation);
    return managed;
}

// Runs on the finalizer thread: the release is handed to the main thread there.
void AsyncOperation_InternalDestroy(MonoObject* self)
{
    AsyncOperation::ReleaseFromScript(ScriptObjectToAsyncOperation(self));
}

// A script may construct an AsyncOperation itself; it holds no operation and reads as
// unfinished with no progress.
MonoBoolean AsyncOperation_get_isDone(MonoObject* self)
{
    AsyncOperation* operation = ScriptObjectToAsyncOperation(self);
    return operation != nullptr && operation->IsDone();
}

float AsyncOperation_get_progress(MonoObject* self)
{
    AsyncOperation* operation = ScriptObjectToAsyncOperation(self);
    return operation != nullptr ? operation->GetProgress() : 0.0F;
}

int32_t AsyncOperation_get_priority(MonoObject* self)
{
    AsyncOperation* operation = ScriptObjectToAsyncOperation(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_set_priority(MonoObject* self, int32_t value)
{
    if (AsyncOperation* operation = ScriptObjectToAsyncOperation(self))
        operation->SetPriority(value);
}
