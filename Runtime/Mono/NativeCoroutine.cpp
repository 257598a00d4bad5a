// Coroutines stepped by the delayed-call manager, and Invoke, on the main thread. The
// finalizer thread only queues releases; the main thread runs them.
#include "Runtime/Mono/NativeCoroutine.h"

#include <cstring>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptBindingHooks.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
using MoveNextThunk = MonoBoolean (*)(MonoObject* instance, MonoException** exception);

// Wake-up mode of a plain yield, of WaitForSeconds and of waits that turn out to have nothing to
// wait for.
constexpr int32_t kNextFrameAfterUpdate = kRunDynamicFrameRate | kNotBeforeNextFrame;

void Step(NativeCoroutine* coroutine);

// Ends the wait on the stored operation without calling its clean-up, and drops the
// coroutine's reference on it.
void ForgetAsyncOperation(NativeCoroutine* coroutine)
{
    AsyncOperation* operation = coroutine->m_AsyncOperation;
    if (operation == nullptr)
        return;
    // Cleared first, so the record never points at an operation it holds no reference on, and a
    // repeated call does nothing.
    coroutine->m_AsyncOperation = nullptr;
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

// Drops one reference. Each pending wait holds one, as does a running step and, until its first
// step is over, the code that started the coroutine. At zero the record is unlinked from
// everything, and deleted unless a managed object still points at it.
void Release(NativeCoroutine* coroutine)
{
    if (--coroutine->m_RefCount >= 1)
        return;
    // A waiter still attached was not resumed by Step, for instance because this coroutine threw.
    // It loses the reference of its wait without being stepped, which may release it in turn.
    if (NativeCoroutine* waiter = coroutine->m_Waiter)
    {
        coroutine->m_Waiter = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    // The target may finish later; with its m_Waiter cleared, Step will not try to resume this
    // record.
    if (coroutine->m_WaitingFor != nullptr)
    {
        coroutine->m_WaitingFor->m_Waiter = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->m_Node.RemoveFromList();
    ForgetAsyncOperation(coroutine);
    // The managed object keeps a raw pointer to the record, so record and GC handle stay until
    // ReleaseFromManagedObject frees them.
    if (coroutine->m_HeldByManagedObject)
        return;
    mono_gchandle_free(coroutine->m_EnumeratorHandle);
    delete coroutine;
}

void ReleaseCleanup(void* userData)
{
    Release(static_cast<NativeCoroutine*>(userData));
}

// Wake-up callback shared by delayed calls, asynchronous operations, downloads and keyboards.
// StopAllCoroutines clears m_Behaviour, so a wake-up arriving after it is logged and steps
// nothing.
void Continue(Object* object, void* userData)
{
    NativeCoroutine* coroutine = static_cast<NativeCoroutine*>(userData);
    if (coroutine->m_Behaviour == object && object != nullptr)
        Step(coroutine);
    else
        LogString("Coroutine continue failure");
}

void Schedule(NativeCoroutine* coroutine, float delay, int32_t mode)
{
    // The pending call owns this reference and gives it back through ReleaseCleanup.
    ++coroutine->m_RefCount;
    GetDelayedCallManager().ScheduleCall(&Continue, coroutine->m_Behaviour, delay, coroutine, 0.0f, &ReleaseCleanup,
                                         mode);
}

// The first instance field of a managed object, as bytes after the object header.
template <class T> T ReadFirstField(MonoObject* managed)
{
    // A null iterator makes Mono start at the first field. The field offset already counts the
    // object header, so it is added to the object pointer itself. A class without fields yields
    // zero or a null pointer.
    void* iterator = nullptr;
    MonoClassField* field = mono_class_get_fields(mono_object_get_class(managed), &iterator);
    T value{};
    if (field != nullptr)
        std::memcpy(&value, reinterpret_cast<char*>(managed) + mono_field_get_offset(field), sizeof(T));
    return value;
}

// Counterpart of ReadFirstField. The bytes are copied without a GC write barrier, so use it for
// numbers and native pointers, not for managed references.
void WriteFirstField(MonoObject* managed, const void* value, size_t size)
{
    void* iterator = nullptr;
    if (MonoClassField* field = mono_class_get_fields(mono_object_get_class(managed), &iterator))
        std::memcpy(reinterpret_cast<char*>(managed) + mono_field_get_offset(field), value, size);
}

bool IsOfClass(MonoClass* klass, MonoClass* candidate)
{
    // A class counts as a subclass of itself here, and interfaces are not considered.
    return candidate != nullptr && mono_class_is_subclass_of(klass, candidate, false);
}

void WaitForCoroutine(NativeCoroutine* coroutine, NativeCoroutine* target)
{
    if (target == nullptr)
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    // A target has room for one waiter. If A already waits for C and B yields C too, B takes no
    // reference and gets no wake-up from this yield.
    if (target->m_Waiter != nullptr)
    {
        LogString("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
                  "for another coroutine!",
                  coroutine->m_Behaviour->GetInstanceID());
        return;
    }
    target->m_Waiter = coroutine;
    coroutine->m_WaitingFor = target;
    // Given back by Step when the target finishes, by Release when the target goes away first, or
    // by StopAllCoroutines.
    ++coroutine->m_RefCount;
}

void WaitForAsyncOperation(NativeCoroutine* coroutine, AsyncOperation* operation)
{
    if (operation == nullptr || operation->IsDone())
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    // An operation has a single callback slot. The second coroutine does not replace the first; it
    // reports the error and goes on in the next frame.
    if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.",
                    coroutine->m_Behaviour->GetInstanceID());
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    // The operation's wait holds one reference, released by its clean-up.
    ++coroutine->m_RefCount;
    // The wait that resumed this coroutine, if any, is over.
    ForgetAsyncOperation(coroutine);
    operation->SetCoroutineCallback(&Continue, coroutine->m_Behaviour, coroutine, &ReleaseCleanup);
    // Keeps m_AsyncOperation valid until ForgetAsyncOperation, whoever else lets go of the
    // operation meanwhile.
    operation->Retain();
    coroutine->m_AsyncOperation = operation;
}

void WaitForDownload(NativeCoroutine* coroutine, WWW* download)
{
    if (download == nullptr)
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    // The download's wait holds one reference, released by its clean-up.
    ++coroutine->m_RefCount;
    WaitForWWWInCoroutine(*download, &Continue, coroutine->m_Behaviour, coroutine, &ReleaseCleanup);
}

// A keyboard object without a record (destroyed) resumes the coroutine in the next frame.
void WaitForKeyboardOf(NativeCoroutine* coroutine, KeyboardRecord* keyboard)
{
    if (keyboard == nullptr)
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    // The keyboard's wait holds one reference, released by its clean-up.
    ++coroutine->m_RefCount;
    WaitForKeyboardInCoroutine(*keyboard, &Continue, coroutine->m_Behaviour, coroutine, &ReleaseCleanup);
}

// Turns the yielded object into at most one wait. A wait that is set up adds a reference, and the
// starting functions rely on that: after the first step a count of 2 means still running, 1 means
// nothing will resume it.
void ProcessYield(NativeCoroutine* coroutine, MonoObject* yielded)
{
    if (yielded == nullptr)
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    const CommonScriptingClasses& common = GetMonoManagerPtr()->GetCommonClasses();
    MonoClass* klass = mono_object_get_class(yielded);
    // The first field holds the seconds: a value of 1.5 becomes a delay of 1.5. Objects of a class
    // not listed below wait for the next frame, like null.
    if (IsOfClass(klass, common.waitForSeconds))
        Schedule(coroutine, ReadFirstField<float>(yielded), kNextFrameAfterUpdate);
    else if (IsOfClass(klass, common.waitForFixedUpdate))
        Schedule(coroutine, 0.0f, kRunFixedFrameRate);
    else if (IsOfClass(klass, common.waitForEndOfFrame))
        Schedule(coroutine, 0.0f, kEndOfFrame);
    else if (IsOfClass(klass, common.coroutine))
        WaitForCoroutine(coroutine, ReadFirstField<NativeCoroutine*>(yielded));
    else if (IsOfClass(klass, common.asyncOperation))
        WaitForAsyncOperation(coroutine, GetScriptBindingHooks().asyncOperationOfScriptObject(yielded));
    else if (IsOfClass(klass, common.www))
        WaitForDownload(coroutine, ReadFirstField<WWW*>(yielded));
    else if (IsOfClass(klass, common.iPhoneKeyboard))
        WaitForKeyboardOf(coroutine, ReadFirstField<KeyboardRecord*>(yielded));
    else
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
}

// False means either finished or thrown; the caller tells them apart by the exception.
bool MoveNext(NativeCoroutine* coroutine, MonoObject** exception)
{
    MonoObject* enumerator = coroutine->GetEnumerator();
    if (coroutine->m_MoveNextInvoker != nullptr)
    {
        MonoException* thrown = nullptr;
        // The direct entry returns a plain boolean, while mono_runtime_invoke below returns a
        // boxed one that has to be unpacked.
        const MonoBoolean more = reinterpret_cast<MoveNextThunk>(coroutine->m_MoveNextInvoker)(enumerator, &thrown);
        *exception = reinterpret_cast<MonoObject*>(thrown);
        return thrown == nullptr && more != 0;
    }
    MonoObject* result = mono_runtime_invoke(coroutine->m_MoveNext, enumerator, nullptr, exception);
    return *exception == nullptr && IsManagedTrue(result);
}

void Step(NativeCoroutine* coroutine)
{
    // Managed code can stop this very coroutine and drop the other references, so the step holds
    // its own while MoveNext runs.
    ++coroutine->m_RefCount;
    MonoObject* exception = nullptr;
    const bool more = MoveNext(coroutine, &exception);
    // Read before Release, which may delete the record. A count of 2 or more means another holder
    // keeps it for the rest of the step.
    const int32_t count = coroutine->m_RefCount;
    Release(coroutine);
    // Only this step held it: it was stopped during MoveNext and is gone now.
    if (count == 1)
        return;
    if (exception != nullptr)
    {
        // The script may have stopped its coroutines before throwing, which leaves no behaviour to
        // name in the log.
        LogManagedException(exception, coroutine->m_Behaviour != nullptr ? coroutine->m_Behaviour->GetInstanceID() : 0);
        return;
    }
    if (!more)
    {
        // The waiter resumes within this same call, not a frame later. Both links are cut before
        // it is stepped, because it may at once start waiting for something else and set
        // m_WaitingFor again. The Release afterwards returns the reference taken in
        // WaitForCoroutine.
        if (NativeCoroutine* waiter = coroutine->m_Waiter)
        {
            waiter->m_WaitingFor = nullptr;
            coroutine->m_Waiter = nullptr;
            if (waiter->m_Behaviour != nullptr)
                Step(waiter);
            Release(waiter);
        }
        return;
    }
    // Stopped during MoveNext while another holder kept the record: the yielded value is ignored,
    // so no new wait begins.
    if (coroutine->m_Behaviour == nullptr)
        return;
    MonoObject* current =
        InvokeMethodNoArgs(coroutine->m_Current, coroutine->m_CurrentInvoker, coroutine->GetEnumerator(), &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, coroutine->m_Behaviour->GetInstanceID());
        return;
    }
    ProcessYield(coroutine, current);
}

// Null (logged by the caller) when the enumerator lacks MoveNext or Current.
NativeCoroutine* NewCoroutine(MonoBehaviour& behaviour, MonoObject* enumerator, MonoMethod* method)
{
    MonoClass* klass = mono_object_get_class(enumerator);
    MonoMethod* moveNext = FindMethodByName(klass, "MoveNext", false);
    // Iterators usually implement Current explicitly, under a name such as
    // System.Collections.IEnumerator.get_Current, which a search for the bare name would miss.
    MonoMethod* current = FindMethodBySuffix(klass, "get_Current");
    if (moveNext == nullptr || current == nullptr)
        return nullptr;
    NativeCoroutine* coroutine = new NativeCoroutine();
    // This first reference belongs to the caller, who has to give it up after the first step.
    coroutine->m_RefCount = 1;
    coroutine->m_Behaviour = &behaviour;
    // Between steps only native code may know the enumerator; the pinned handle keeps it from
    // being collected until the record is deleted.
    coroutine->m_EnumeratorHandle = mono_gchandle_new(enumerator, 1);
    coroutine->m_Method = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_MoveNextInvoker = GetMethodInvoker(moveNext);
    coroutine->m_CurrentInvoker = GetMethodInvoker(current);
    behaviour.GetCoroutines().PushBack(coroutine->m_Node);
    return coroutine;
}

MonoObject* NewManagedCoroutine(NativeCoroutine* coroutine)
{
    MonoObject* managed = NewObjectOfClass(GetMonoManagerPtr()->GetCommonClasses().coroutine);
    if (managed == nullptr)
        return nullptr;
    // Set only once the object exists; if the allocation failed, the last Release would still
    // delete the record. ProcessYield later reads the pointer back from this same first field.
    coroutine->m_HeldByManagedObject = 1;
    WriteFirstField(managed, &coroutine, sizeof(coroutine));
    return managed;
}

// Runs when the release queue is processed. With references left, it only clears the flag and
// leaves the deletion to Release; with none, Release has already run and kept the record for this
// call to delete.
void ReleaseFromManagedObject(NativeCoroutine* coroutine)
{
    if (!coroutine->m_HeldByManagedObject)
        return;
    if (coroutine->m_RefCount > 0)
    {
        // The last Release deletes it now.
        coroutine->m_HeldByManagedObject = 0;
        return;
    }
    if (coroutine->m_Node.IsInList())
        AssertString("coroutine->m_Node.is_attached()");
    coroutine->m_Node.RemoveFromList();
    mono_gchandle_free(coroutine->m_EnumeratorHandle);
    delete coroutine;
}

using CoroutineReleaseQueue = MainThreadReleaseQueue<NativeCoroutine, &ReleaseFromManagedObject>;

// Never destroyed, so releases still queue safely while the process exits.
CoroutineReleaseQueue& GetPendingReleases()
{
    static CoroutineReleaseQueue* pending = new CoroutineReleaseQueue;
    return *pending;
}

void InvokeCallback(Object* object, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    // A pending call can find the behaviour without its managed instance; it then does nothing.
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<std::string*>(userData)->c_str());
}

void FreeInvokeName(void* userData)
{
    delete static_cast<std::string*>(userData);
}

// Fits only calls made with InvokeCallback, whose user data is the std::string that InvokeDelayed
// allocates.
bool SameInvokeName(void* callUserData, void* matchData)
{
    return *static_cast<std::string*>(callUserData) == static_cast<const char*>(matchData);
}

bool StartedByMethod(void* callUserData, void* matchData)
{
    const NativeCoroutine* coroutine = static_cast<NativeCoroutine*>(callUserData);
    // Coroutines started from an enumerator carry no method, so a name never matches them.
    return coroutine->m_Method != nullptr &&
           std::strcmp(mono_method_get_name(coroutine->m_Method), static_cast<const char*>(matchData)) == 0;
}
} // namespace

MonoObject* NativeCoroutine::GetEnumerator() const
{
    return mono_gchandle_get_target(m_EnumeratorHandle);
}

NativeCoroutine* CreateCoroutine(MonoBehaviour& behaviour, MonoMethod* method, MonoObject* returned)
{
    // Coroutines need the script manager's classes; every caller runs with loaded assemblies.
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* returnClass = mono_class_from_mono_type(mono_signature_get_return_type(mono_method_signature(method)));
    // The declared return type must be exactly IEnumerator. A method declared to return a generic
    // IEnumerator gives null without a message, even if the object could be stepped.
    if (manager == nullptr || returned == nullptr || returnClass != manager->GetCommonClasses().iEnumerator)
        return nullptr;
    NativeCoroutine* coroutine = NewCoroutine(behaviour, returned, method);
    if (coroutine == nullptr)
    {
        LogString(FormatToString("Coroutine '%s' couldn't be started!", mono_method_get_name(method)),
                  behaviour.GetInstanceID());
        return nullptr;
    }
    Step(coroutine);
    // Taken before Release, which deletes a coroutine that ended in its first step. A non-null
    // result is borrowed: the pending wait holds it, not the caller.
    const int32_t count = coroutine->m_RefCount;
    Release(coroutine);
    return count > 1 ? coroutine : nullptr;
}

MonoObject* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator)
{
    ProcessPendingCoroutineReleases();
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (!behaviour.IsActive())
    {
        ErrorString(FormatToString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                   behaviour.GetName()),
                    behaviour.GetInstanceID());
        return nullptr;
    }
    NativeCoroutine* coroutine = enumerator != nullptr ? NewCoroutine(behaviour, enumerator, nullptr) : nullptr;
    if (coroutine == nullptr)
    {
        LogString("Coroutine couldn't be started!", behaviour.GetInstanceID());
        return nullptr;
    }
    Step(coroutine);
    // Nothing but the starter's reference is left, so the coroutine ended in its first step and
    // the script gets null instead of a Coroutine object.
    if (coroutine->m_RefCount == 1)
    {
        Release(coroutine);
        return nullptr;
    }
    // The count is at least 2 here, so this cannot reach zero and needs none of the work in
    // Release.
    --coroutine->m_RefCount;
    return NewManagedCoroutine(coroutine);
}

MonoObject* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument)
{
    ProcessPendingCoroutineReleases();
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (!behaviour.IsActive())
    {
        ErrorString(FormatToString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                   name, behaviour.GetName()),
                    behaviour.GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = behaviour.FindMethod(name);
    if (method == nullptr)
    {
        ErrorString(FormatToString("Coroutine '%s' couldn't be started!", name), behaviour.GetInstanceID());
        return nullptr;
    }
    NativeCoroutine* coroutine = behaviour.CallMethod(method, nullptr, argument);
    // A method that starts no lasting coroutine still ran; the script simply gets null.
    return coroutine != nullptr ? NewManagedCoroutine(coroutine) : nullptr;
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    ListHead<NativeCoroutine>& coroutines = behaviour.GetCoroutines();
    if (coroutines.IsEmpty())
        return;
    // The clean-up of each cancelled wake-up and download wait releases its record. Without
    // the manager (shut down first) its destructor has released every pending call already.
    if (auto* calls = static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager)))
        calls->CancelCallsByCallbacks(&behaviour, &Continue, &PollWWWWait);
    // The front is read anew each time because a Release inside the loop can unlink other records.
    // Unlinking the node first makes the loop advance even when its record survives.
    while (ListNode<NativeCoroutine>* node = coroutines.Front())
    {
        NativeCoroutine* coroutine = node->GetData();
        node->RemoveFromList();
        coroutine->m_Behaviour = nullptr;
        // Waits on another coroutine or on an operation are not delayed calls, so the cancelling
        // above did not reach them and their references are returned here.
        if (NativeCoroutine* target = coroutine->m_WaitingFor)
        {
            target->m_Waiter = nullptr;
            coroutine->m_WaitingFor = nullptr;
            Release(coroutine);
        }
        else if (coroutine->m_AsyncOperation != nullptr && coroutine->m_AsyncOperation->HasCoroutineCallback())
        {
            // The operation's clean-up will not run now, so its reference is released here.
            ForgetAsyncOperation(coroutine);
            Release(coroutine);
        }
    }
}

void StopCoroutine(MonoBehaviour& behaviour, const char* name)
{
    // Works on pending wake-ups: each one whose coroutine was started from a method of that name
    // is cancelled. StartedByMethod only reads the name, so the const_cast changes nothing.
    GetDelayedCallManager().CancelCalls(&behaviour, &Continue, &StartedByMethod, const_cast<char*>(name));
}

void ReleaseCoroutineFromFinalizer(NativeCoroutine* coroutine)
{
    // Only queues the record, since unlinking and deleting it belong to the main thread.
    GetPendingReleases().Release(coroutine);
}

void ProcessPendingCoroutineReleases()
{
    GetPendingReleases().ProcessPending();
}

bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate)
{
    // Accepts zero or a rate above 0.00001. A rate of 0.000005, a negative one or NaN fails both
    // tests, and nothing is scheduled.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        return false;
    // The call owns the copied name, so the caller's buffer may go away; FreeInvokeName deletes
    // the copy.
    GetDelayedCallManager().ScheduleCall(&InvokeCallback, &behaviour, time, new std::string(name), repeatRate,
                                         &FreeInvokeName, kRunFixedFrameRate | kRunDynamicFrameRate);
    return true;
}

bool IsInvoking(MonoBehaviour& behaviour, const char* name)
{
    return GetDelayedCallManager().HasDelayedCall(&behaviour, &InvokeCallback, &SameInvokeName,
                                                  const_cast<char*>(name));
}

bool IsInvokingAll(MonoBehaviour& behaviour)
{
    // Without a matcher the name does not count: any pending Invoke of this behaviour is enough.
    // Coroutine wake-ups use Continue and are not included.
    return GetDelayedCallManager().HasDelayedCall(&behaviour, &InvokeCallback, nullptr, nullptr);
}

void CancelInvoke(MonoBehaviour& behaviour, const char* name)
{
    GetDelayedCallManager().CancelCalls(&behaviour, &InvokeCallback, &SameInvokeName, const_cast<char*>(name));
}

void CancelInvokeAll(MonoBehaviour& behaviour)
{
    GetDelayedCallManager().CancelCalls(&behaviour, &InvokeCallback, nullptr, nullptr);
}
