// Animation events into scripts and the script side of animated script fields.
#include "Runtime/Mono/MonoAnimationScriptHooks.h"

#include <cstring>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/NativeCoroutine.h"

namespace
{
// A script event that borrows the clip's record for one call; its constructor does not run,
// so it owns nothing and its finalizer frees nothing.
MonoObject* NewBorrowedEvent(AnimationEvent& event)
{
    MonoObject* managed = NewObjectOfClass(GetMonoManager().GetCommonClasses().animationEvent);
    if (managed != nullptr)
        GetScriptAnimationEventFields(managed) = ScriptAnimationEventFields{&event, 0};
    return managed;
}

bool IsEngineObjectClass(MonoClass* klass)
{
    MonoClass* engineObject = GetMonoManager().GetCommonClasses().engineObject;
    return engineObject != nullptr && (klass == engineObject || mono_class_is_subclass_of(klass, engineObject, false));
}

// The argument of the method's one parameter, taken from the event; false for a parameter
// type that an event cannot supply.
bool EventArgument(MonoMethod* method, AnimationEvent& event, void*& argument, MonoObject*& borrowedEvent)
{
    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    switch (mono_type_get_type(parameter))
    {
    case MONO_TYPE_I4:
        argument = &event.intParameter;
        return true;
    case MONO_TYPE_R4:
        argument = &event.floatParameter;
        return true;
    case MONO_TYPE_STRING:
        argument = CreateManagedString(event.data);
        return true;
    case MONO_TYPE_VALUETYPE:
        if (!mono_class_is_enum(parameterClass))
            return false;
        argument = &event.intParameter;
        return true;
    case MONO_TYPE_CLASS:
        if (parameterClass == GetMonoManager().GetCommonClasses().animationEvent)
        {
            borrowedEvent = NewBorrowedEvent(event);
            argument = borrowedEvent;
            return borrowedEvent != nullptr;
        }
        if (!IsEngineObjectClass(parameterClass))
            return false;
        argument = GetOrCreateManagedWrapper(event.objectReferenceParameter);
        return true;
    default:
        return false;
    }
}
} // namespace

void MonoAnimationScriptHooks::CallAnimationEvent(Component& scriptComponent, AnimationEvent& event)
{
    auto& behaviour = static_cast<MonoBehaviour&>(scriptComponent);
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    MonoMethod* method = behaviour.FindMethod(event.functionName.c_str());
    if (method == nullptr)
        return;

    const uint32_t parameterCount = mono_signature_get_param_count(mono_method_signature(method));
    void* argument = nullptr;
    MonoObject* borrowedEvent = nullptr;
    if (parameterCount > 1 || (parameterCount == 1 && !EventArgument(method, event, argument, borrowedEvent)))
    {
        ReportAnimationEventSignatureError(event.functionName, mono_class_get_name(behaviour.GetScriptClass()),
                                           behaviour.GetInstanceID());
        return;
    }
    // The borrowed event is reachable only from the stack during the call.
    const uint32_t eventHandle = borrowedEvent != nullptr ? mono_gchandle_new(borrowedEvent, 0) : 0;
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, parameterCount == 1 ? arguments : nullptr, &exception);
    if (borrowedEvent != nullptr)
    {
        // Later uses of a stored event find no record and raise "out of scope".
        GetScriptAnimationEventFields(borrowedEvent).record = nullptr;
        mono_gchandle_free(eventHandle);
    }
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour.GetInstanceID());
        return;
    }
    if (result != nullptr && behaviour.IsInstanceAlive())
        CreateCoroutine(behaviour, method, result);
}

void MonoAnimationScriptHooks::ReleaseStateWrapper(uint32_t handle)
{
    ReleaseTrackedManagedObject(handle);
}

Component* MonoAnimationScriptHooks::FindScriptComponent(GameObject& gameObject, Object* script)
{
    auto* wanted = dynamic_pptr_cast<MonoScript*>(script);
    MonoClass* wantedClass = wanted != nullptr ? wanted->GetClass() : nullptr;
    if (wantedClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID::MonoBehaviour)
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        MonoClass* klass = behaviour.GetScriptClass();
        if (klass != nullptr && (klass == wantedClass || mono_class_is_subclass_of(klass, wantedClass, false)))
            return &behaviour;
    }
    return nullptr;
}

// A script instance is held by a pinned handle (its native object's wrapper handle), so the
// collector never moves the memory that bindings write into.
bool MonoAnimationScriptHooks::GetScriptInstanceMemory(Component& scriptComponent, const void*& begin, size_t& size)
{
    auto* behaviour = dynamic_pptr_cast<MonoBehaviour*>(&scriptComponent);
    if (behaviour == nullptr || !behaviour->IsInstanceAlive())
        return false;
    MonoObject* instance = behaviour->GetInstance();
    begin = instance;
    size = mono_object_get_size(instance);
    return true;
}

ScriptAnimationEventFields& GetScriptAnimationEventFields(MonoObject* managed)
{
    return *reinterpret_cast<ScriptAnimationEventFields*>(reinterpret_cast<char*>(managed) + sizeof(MonoObject));
}

MonoAnimationScriptHooks& GetMonoAnimationScriptHooks()
{
    static MonoAnimationScriptHooks hooks;
    return hooks;
}
