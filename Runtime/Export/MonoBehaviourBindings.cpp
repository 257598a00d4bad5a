// Internal calls of VorixEngine.Behaviour, VorixEngine.MonoBehaviour and VorixEngine.Coroutine.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/NativeCoroutine.h"

// Passes script calls on to native behaviours and keeps no state of its own. Apart from the empty
// constructor and the coroutine release, a function first converts its managed self with
// ScriptObjectTo, then calls the native object or a free function that handles delayed calls and
// coroutines. Method names cross over as temporary C strings, and managed booleans are turned into
// native ones with a test against zero.
MonoBoolean Behaviour_get_enabled(MonoObject* self)
{
    return ScriptObjectTo<Behaviour>(self)->GetEnabled();
}

void Behaviour_set_enabled(MonoObject* self, MonoBoolean value)
{
    ScriptObjectTo<Behaviour>(self)->SetEnabled(value != 0);
}

// A script component's managed object is made and bound by the engine, so a script's
// own construction binds nothing.
void MonoBehaviour_Constructor(MonoObject* /*self*/)
{
}

void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
{
    CancelInvokeAll(*ScriptObjectTo<MonoBehaviour>(self));
}

MonoBoolean MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
{
    return IsInvokingAll(*ScriptObjectTo<MonoBehaviour>(self));
}

void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
{
    // The repeat rate of 0 asks for one call without repetition. The string behind c_str() lives
    // until this statement ends, so the pointer must not be kept beyond the call.
    InvokeDelayed(*ScriptObjectTo<MonoBehaviour>(self), ManagedStringToString(methodName).c_str(), time, 0.0f);
}

void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
{
    MonoBehaviour* behaviour = ScriptObjectTo<MonoBehaviour>(self);
    // InvokeDelayed returns false when it turns the request down, and here that becomes a managed
    // exception. MonoBehaviour_Invoke drops the same result.
    if (!InvokeDelayed(*behaviour, ManagedStringToString(methodName).c_str(), time, repeatRate))
        RaiseVorixException("Invoke repeat rate has to be larger than 0.00001F)");
}

void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* methodName)
{
    CancelInvoke(*ScriptObjectTo<MonoBehaviour>(self), ManagedStringToString(methodName).c_str());
}

MonoBoolean MonoBehaviour_IsInvoking(MonoObject* self, MonoString* methodName)
{
    return IsInvoking(*ScriptObjectTo<MonoBehaviour>(self), ManagedStringToString(methodName).c_str());
}

MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    return StartCoroutineFromEnumerator(*ScriptObjectTo<MonoBehaviour>(self), routine);
}

MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
{
    MonoBehaviour* behaviour = ScriptObjectTo<MonoBehaviour>(self);
    return StartCoroutineByName(*behaviour, ManagedStringToString(methodName).c_str(), value);
}

void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    StopCoroutine(*ScriptObjectTo<MonoBehaviour>(self), ManagedStringToString(methodName).c_str());
}

void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    StopAllCoroutines(*ScriptObjectTo<MonoBehaviour>(self));
}

MonoBoolean MonoBehaviour_get_useGUILayout(MonoObject* self)
{
    return ScriptObjectTo<MonoBehaviour>(self)->GetUseGUILayout();
}

void MonoBehaviour_set_useGUILayout(MonoObject* self, MonoBoolean value)
{
    ScriptObjectTo<MonoBehaviour>(self)->SetUseGUILayout(value != 0);
}

void Coroutine_ReleaseCoroutine(void* coroutine)
{
    // The argument is the native coroutine pointer itself, not a managed object, so no
    // ScriptObjectTo conversion takes place. The call goes to the release meant for finalizers.
    ReleaseCoroutineFromFinalizer(static_cast<NativeCoroutine*>(coroutine));
}
