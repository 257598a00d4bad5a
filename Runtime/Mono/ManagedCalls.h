// Calling managed methods safely from native code: no managed exception crosses into C++;
// each is logged with its context. Also object creation and the resolution of instance
// IDs to managed objects.
#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

class Object;

// A managed method with its direct-call entry (null: called through the runtime's invoke), kept
// together where the same method is called often.
struct ManagedMethodCall
{
    MonoMethod* method = nullptr;
    void* invoker = nullptr;
};

// The direct-call entry of a method (from the method cache) or the runtime's invoke; the
// exception slot receives a thrown exception. Only parameterless instance methods.
MonoObject* InvokeMethodNoArgs(MonoMethod* method, void* invoker, MonoObject* instance, MonoObject** exception);
// The same where the result is not wanted (per-frame call-backs): the direct-call entry is
// called without looking at the method's signature; answers the thrown exception, null when
// none. Inline: it is on every behaviour's per-frame call.
inline MonoObject* InvokeMethodNoArgsIgnoringResult(MonoMethod* method, void* invoker, MonoObject* instance)
{
    if (invoker == nullptr)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, instance, nullptr, &exception);
        return exception;
    }
    // A result in a register is simply not read, so every return type is safe here; the
    // method cache refuses parameters for these call-backs.
    MonoException* thrown = nullptr;
    reinterpret_cast<void (*)(MonoObject*, MonoException**)>(invoker)(instance, &thrown);
    return reinterpret_cast<MonoObject*>(thrown);
}
// The same for a parameterless static method: its direct-call entry takes only the exception
// slot.
inline MonoObject* InvokeStaticMethodNoArgsIgnoringResult(MonoMethod* method, void* invoker)
{
    if (invoker == nullptr)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, nullptr, nullptr, &exception);
        return exception;
    }
    MonoException* thrown = nullptr;
    reinterpret_cast<void (*)(MonoException**)>(invoker)(&thrown);
    return reinterpret_cast<MonoObject*>(thrown);
}

MonoObject* NewObjectOfClass(MonoClass* klass);
// The parameterless constructor declared by the object's own class; nothing when there is none.
void RunDefaultConstructor(MonoObject* managed, MonoObject** exception);
void RunDefaultConstructorLogged(MonoObject* managed, int32_t contextInstanceID);

// Calls with no or one argument, matched to the parameter as script messages are; falls
// back to the managed reflection helpers when no direct argument fits. Null on failure.
MonoObject* CallManagedMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                                     int32_t contextInstanceID);
MonoObject* CallMethodByNameOnObject(MonoObject* managed, const char* name, MonoObject* argument,
                                     int32_t contextInstanceID);
// Storage of a converted number argument; lives on the caller's stack for the call.
union DirectArgumentStorage {
    int32_t i;
    float f;
    double d;
};
// The argument for a one-parameter method, as the runtime's invoke takes it: a pointer to
// the value (the boxed one's or a converted number in storage) or the object itself.
// False when the argument does not fit the parameter directly.
bool FindDirectArgument(MonoMethod* method, MonoObject* argument, DirectArgumentStorage& storage, void*& direct);

MonoObject* CallStaticMethodLogged(MonoMethod* method, void** arguments, MonoObject** exception);
MonoObject* CallStaticMethod(MonoMethod* method, void** arguments);

bool IsManagedTrue(MonoObject* managed);
// The wrapper of the object with that ID: loads file objects on the main thread; other
// threads find loaded objects under the registry lock, else read them thread-safely.
MonoObject* InstanceIDToScriptingObject(int32_t instanceID);
