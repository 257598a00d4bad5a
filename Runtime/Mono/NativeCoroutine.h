// A running coroutine: a script's enumerator stepped over frames by the delayed-call
// manager, kept alive by a GC handle, counted by the references that may still reach it.
#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LinkedList.h"

class AsyncOperation;
class MonoBehaviour;

struct NativeCoroutine
{
    NativeCoroutine() : m_Node(this) {}

    MonoObject* GetEnumerator() const;

    uint32_t m_EnumeratorHandle = 0;
    // The script method that produced the enumerator; null when started with an enumerator.
    MonoMethod* m_Method = nullptr;
    MonoMethod* m_MoveNext = nullptr;
    MonoMethod* m_Current = nullptr;
    void* m_MoveNextInvoker = nullptr;
    void* m_CurrentInvoker = nullptr;
    // Null once stopped.
    MonoBehaviour* m_Behaviour = nullptr;
    // The starter, each pending wake-up, a waiting target and the step in progress.
    int32_t m_RefCount = 0;
    uint8_t m_HeldByManagedObject = 0;
    NativeCoroutine* m_Waiter = nullptr;
    NativeCoroutine* m_WaitingFor = nullptr;
    // The operation this one waits for; retained while stored.
    AsyncOperation* m_AsyncOperation = nullptr;
    ListNode<NativeCoroutine> m_Node;
};

// A coroutine from a method's result: when the method returns IEnumerator, the record is
// made and stepped once; answers it while it still waits, else null.
NativeCoroutine* CreateCoroutine(MonoBehaviour& behaviour, MonoMethod* method, MonoObject* returned);
// StartCoroutine with an enumerator and by name; a managed Coroutine or null.
MonoObject* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator);
MonoObject* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument);
void StopAllCoroutines(MonoBehaviour& behaviour);
void StopCoroutine(MonoBehaviour& behaviour, const char* name);

// From the managed Coroutine's finalizer, on the finalizer thread: queued for the main thread.
void ReleaseCoroutineFromFinalizer(NativeCoroutine* coroutine);
// Main thread: runs the releases the finalizer queued.
void ProcessPendingCoroutineReleases();

// Invoke and InvokeRepeating; false (nothing scheduled) for a repeat rate that is neither 0
// nor above 0.00001.
bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate);
bool IsInvoking(MonoBehaviour& behaviour, const char* name);
bool IsInvokingAll(MonoBehaviour& behaviour);
void CancelInvoke(MonoBehaviour& behaviour, const char* name);
void CancelInvokeAll(MonoBehaviour& behaviour);
