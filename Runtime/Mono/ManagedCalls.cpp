// Managed calls from native code with their argument matching and exception logging;
// object creation and instance-ID resolution.
#include "Runtime/Mono/ManagedCalls.h"

#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
using VoidThunk = void (*)(MonoObject* instance, MonoException** exception);
using ObjectThunk = MonoObject* (*)(MonoObject* instance, MonoException** exception);

bool IsStaticMethod(MonoMethod* method)
{
    return (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) != 0;
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

// A fresh null iterator makes the runtime hand out the first parameter. It answers null for a
// method without parameters, so callers check ParameterCount before relying on the type.
MonoType* FirstParameterType(MonoMethod* method)
{
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method), &iterator);
}

// Relies on the order of the runtime's type codes: bool, char, the sized integers, float and
// double lie together between these two. Strings, enums, structs and native-size integers fall
// outside the range.
bool IsPrimitive(int type)
{
    return type >= MONO_TYPE_BOOLEAN && type <= MONO_TYPE_R8;
}

// Numbers convert between int, float and double, truncating towards int.
bool ConvertNumber(int parameterType, MonoObject* argument, DirectArgumentStorage& storage)
{
    // The argument must be a boxed value, since it is unboxed on the next line; FindDirectArgument
    // checks that first. A boxed enum reports a value type code here, not int, and so is refused
    // below.
    const int argumentType = mono_type_get_type(mono_class_get_type(mono_object_get_class(argument)));
    const void* value = mono_object_unbox(argument);
    // A double holds every int32 and every float exactly, so one intermediate serves all the
    // conversions.
    double number = 0.0;
    if (argumentType == MONO_TYPE_I4)
        number = *static_cast<const int32_t*>(value);
    else if (argumentType == MONO_TYPE_R4)
        number = *static_cast<const float*>(value);
    else if (argumentType == MONO_TYPE_R8)
        number = *static_cast<const double*>(value);
    else
        return false;
    switch (parameterType)
    {
    case MONO_TYPE_I4:
        if (argumentType == MONO_TYPE_I4)
            return false;
        // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
        storage.i = static_cast<int32_t>(number);
        return true;
    case MONO_TYPE_R4:
        // Storage is written even when the answer is false, so its content counts only after a
        // true result.
        storage.f = static_cast<float>(number);
        return argumentType != MONO_TYPE_R4;
    case MONO_TYPE_R8:
        storage.d = number;
        return argumentType != MONO_TYPE_R8;
    default:
        return false;
    }
}

void LogParameterMismatch(MonoMethod* method, MonoClass* klass, bool argumentGiven, int required,
                          int32_t contextInstanceID)
{
    const char* name = mono_method_get_name(method);
    // The class the call was made on is preferred, so an inherited method is reported under the
    // derived class rather than the one declaring it.
    const char* className = mono_class_get_name(klass != nullptr ? klass : mono_method_get_class(method));
    std::string message = FormatToString("Failed to call function %s of class %s\n", name, className);
    if (argumentGiven)
        message += FormatToString("Calling function %s with 1 parameter but the function requires %d.", name, required);
    else
        message +=
            FormatToString("Calling function %s with no parameters but the function requires %d.", name, required);
    ErrorString(message, contextInstanceID);
}

// The managed reflection fallback: SetupCoroutine.InvokeMember or InvokeStatic.
MonoObject* InvokeByReflection(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                               MonoObject** exception)
{
    // Without a manager or the needed helper the answer is null with no exception set, so
    // CallManagedMethodChecked returns null without logging anything.
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    MonoString* name = CreateManagedStringFromCString(mono_method_get_name(method));
    if (instance != nullptr)
    {
        if (common.invokeMember == nullptr)
            return nullptr;
        // All three are references, which the runtime's invoke takes as they are. The helper
        // itself is static, hence the null instance in the call; the real target travels as its
        // first argument.
        void* arguments[] = {instance, name, argument};
        return mono_runtime_invoke(common.invokeMember, nullptr, arguments, exception);
    }
    if (common.invokeStatic == nullptr || klass == nullptr)
        return nullptr;
    // A static method has no instance to pass, so the helper gets the System.Type object of the
    // class instead.
    MonoObject* type =
        reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
    void* arguments[] = {type, name, argument};
    return mono_runtime_invoke(common.invokeStatic, nullptr, arguments, exception);
}
} // namespace

MonoObject* InvokeMethodNoArgs(MonoMethod* method, void* invoker, MonoObject* instance, MonoObject** exception)
{
    if (invoker != nullptr)
    {
        // The entry's C type must match the method's return: void, or a reference.
        const int returnType = mono_type_get_type(mono_signature_get_return_type(mono_method_signature(method)));
        MonoException* thrown = nullptr;
        MonoObject* result = nullptr;
        if (returnType == MONO_TYPE_VOID)
        {
            reinterpret_cast<VoidThunk>(invoker)(instance, &thrown);
            *exception = reinterpret_cast<MonoObject*>(thrown);
            return nullptr;
        }
        // Other return types, such as int, bool, arrays or generic types, leave this block and go
        // through the runtime's invoke, which boxes values. Calling them through ObjectThunk could
        // take a raw number for an object pointer.
        if (returnType == MONO_TYPE_CLASS || returnType == MONO_TYPE_OBJECT || returnType == MONO_TYPE_STRING)
        {
            result = reinterpret_cast<ObjectThunk>(invoker)(instance, &thrown);
            *exception = reinterpret_cast<MonoObject*>(thrown);
            // After a throw the returned register means nothing, so the result is dropped.
            return thrown != nullptr ? nullptr : result;
        }
    }
    return mono_runtime_invoke(method, instance, nullptr, exception);
}

MonoObject* NewObjectOfClass(MonoClass* klass)
{
    // This only allocates the object; no constructor has run until RunDefaultConstructor is
    // called.
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

void RunDefaultConstructor(MonoObject* managed, MonoObject** exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(managed);
    void* iterator = nullptr;
    // The iteration lists only methods declared by this class, so a base class constructor is not
    // picked up in its place.
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        // Overloads with parameters share the name .ctor, so the count is needed to tell them
        // apart. Static constructors are named .cctor and do not match.
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 && ParameterCount(method) == 0)
        {
            mono_runtime_invoke(method, managed, nullptr, exception);
            return;
        }
    }
}

void RunDefaultConstructorLogged(MonoObject* managed, int32_t contextInstanceID)
{
    MonoObject* exception = nullptr;
    RunDefaultConstructor(managed, &exception);
    if (exception != nullptr)
        LogManagedException(exception, contextInstanceID);
}

// Needs a method with exactly one parameter and a non-null argument, because both types are read
// unconditionally. On false, direct is left untouched and CallManagedMethodChecked turns to
// reflection.
bool FindDirectArgument(MonoMethod* method, MonoObject* argument, DirectArgumentStorage& storage, void*& direct)
{
    MonoType* parameter = FirstParameterType(method);
    const int parameterType = mono_type_get_type(parameter);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    if (IsPrimitive(parameterType))
    {
        if (argumentClass == parameterClass)
        {
            direct = mono_object_unbox(argument);
            return true;
        }
        // The value type test must come first, as ConvertNumber unboxes. A boxed int 3 for a float
        // parameter gives 3.0f in storage; the same int for a long parameter is refused.
        if (!mono_class_is_valuetype(argumentClass) || !ConvertNumber(parameterType, argument, storage))
            return false;
        // All union members share one address, so this points at whichever member ConvertNumber
        // filled.
        direct = &storage;
        return true;
    }
    switch (parameterType)
    {
    case MONO_TYPE_VALUETYPE:
        // Structs and enums must match exactly, as the callee reads the raw bytes by its own
        // layout.
        if (argumentClass != parameterClass)
            return false;
        direct = mono_object_unbox(argument);
        return true;
    case MONO_TYPE_STRING:
        // String is a sealed class, so comparing for equality loses no valid argument.
        if (argumentClass != mono_get_string_class())
            return false;
        direct = argument;
        return true;
    case MONO_TYPE_OBJECT:
        direct = argument;
        return true;
    case MONO_TYPE_CLASS:
    case MONO_TYPE_SZARRAY:
    case MONO_TYPE_ARRAY:
        // The last argument includes interfaces, so an object also fits a parameter typed as an
        // interface it implements.
        if (!mono_class_is_subclass_of(argumentClass, parameterClass, true))
            return false;
        direct = argument;
        return true;
    // Generic instances and native-size integers end here, even when the classes are identical,
    // and are left to reflection.
    default:
        return false;
    }
}

MonoObject* CallManagedMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                                     int32_t contextInstanceID)
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null", contextInstanceID);
        return nullptr;
    }
    const bool isStatic = IsStaticMethod(method);
    if (!isStatic && instance == nullptr)
    {
        ErrorString(
            FormatToString("Failed to call function %s because the instance was null", mono_method_get_name(method)),
            contextInstanceID);
        return nullptr;
    }
    if (isStatic && klass == nullptr)
    {
        ErrorString(
            FormatToString("Failed to call function %s because the class was null", mono_method_get_name(method)),
            contextInstanceID);
        return nullptr;
    }
    // A static method may be called with an instance at hand. Clearing it gives the runtime the
    // null it expects and steers InvokeByReflection to the static helper.
    if (isStatic)
        instance = nullptr;

    const int required = ParameterCount(method);
    MonoObject* exception = nullptr;
    MonoObject* result = nullptr;
    // A given argument is ignored here, so a message sent with a value still reaches a handler
    // that takes none.
    if (required == 0)
    {
        result = mono_runtime_invoke(method, instance, nullptr, &exception);
    }
    else if (required == 1 && argument != nullptr)
    {
        // Direct may point into this storage, so it has to stay in scope until the invoke has
        // returned.
        DirectArgumentStorage storage;
        void* direct = nullptr;
        if (FindDirectArgument(method, argument, storage, direct))
        {
            void* arguments[] = {direct};
            result = mono_runtime_invoke(method, instance, arguments, &exception);
        }
        else
        {
            result = InvokeByReflection(klass, instance, method, argument, &exception);
        }
    }
    else
    {
        // A null argument counts as not given: a one-parameter method is then reported as called
        // with no parameters but requiring 1.
        LogParameterMismatch(method, klass, argument != nullptr, required, contextInstanceID);
        return nullptr;
    }
    if (exception != nullptr)
    {
        LogManagedException(exception, contextInstanceID);
        return nullptr;
    }
    // Null is also the result of a void method, so callers cannot take it alone as a sign of
    // failure.
    return result;
}

MonoObject* CallMethodByNameOnObject(MonoObject* managed, const char* name, MonoObject* argument,
                                     int32_t contextInstanceID)
{
    if (managed == nullptr)
    {
        ErrorString(FormatToString("Failed to call function %s because the instance was null", name),
                    contextInstanceID);
        return nullptr;
    }
    MonoClass* klass = mono_object_get_class(managed);
    // A look-up that yields null is passed on as it is; CallManagedMethodChecked logs the null
    // method.
    return CallManagedMethodChecked(klass, managed, FindMethodByName(klass, name, false), argument, contextInstanceID);
}

MonoObject* CallStaticMethodLogged(MonoMethod* method, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, exception);
    if (*exception == nullptr)
        return result;
    // The exception stays in the caller's slot after being logged, so a caller that tests the slot
    // should not log it again.
    LogManagedException(*exception, 0);
    return nullptr;
}

MonoObject* CallStaticMethod(MonoMethod* method, void** arguments)
{
    MonoObject* exception = nullptr;
    return CallStaticMethodLogged(method, arguments, &exception);
}

bool IsManagedTrue(MonoObject* managed)
{
    // Only a boxed bool counts; a boxed int 1 is not true. The class test also has to precede the
    // unboxing, which assumes a one-byte value.
    return managed != nullptr && mono_object_get_class(managed) == mono_get_boolean_class() &&
           *static_cast<MonoBoolean*>(mono_object_unbox(managed)) != 0;
}

MonoObject* InstanceIDToScriptingObject(int32_t instanceID)
{
    // ID 0 stands for no object and is answered before any look-up or load.
    if (instanceID == 0)
        return nullptr;
    if (Thread::CurrentThreadIsMainThread())
        return GetOrCreateManagedWrapper(PPtrDereference(instanceID));
    // Locked lookup, else the persistent manager's thread-safe read.
    return GetOrCreateManagedWrapper(InstanceIDToObjectThreadSafe(instanceID));
}
