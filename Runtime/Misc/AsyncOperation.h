// The reference-counted base of every asynchronous operation: done flag, progress and
// priority, and the one coroutine that may wait for the operation to finish.
#pragma once

#include "Runtime/Threads/RefCounter.h"

#include <cstdint>

class Object;

class AsyncOperation
{
public:
    // Called with the waiting behaviour (resolved from its instance ID) and the user data.
    using CoroutineCallback = void (*)(Object* behaviour, void* userData);
    // Called with the user data whenever the wait ends, resumed or not.
    using CoroutineCleanup = void (*)(void* userData);

    // The count starts at 1: the creator's reference.
    AsyncOperation() = default;
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    // 0 to 1.
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int /*priority*/) {}

    // The main thread and the loading thread both hold references, hence the mutex. The
    // release that takes the count to 0 deletes the operation.
    void Retain();
    void Release();
    int GetRetainCount();

    // The reference a managed object holds: counted when the object takes it, and given back by
    // the object's finalizer on the finalizer's thread, where the release is queued and made by
    // the main thread's next ProcessPendingReleases, so operations are destroyed on the main
    // thread.
    static void HoldForScript(AsyncOperation* operation);
    static void ReleaseFromScript(AsyncOperation* operation);
    static void ProcessPendingReleases();
    // At quit, after the managed runtime has stopped: releases the references of managed objects
    // that were never finalized.
    static void ReleaseScriptReferencesAtQuit();
    static int GetScriptReferenceCount();

    // A null behaviour is stored as instance ID 0. All-null arguments forget the wait
    // without calling the clean-up.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Calls the callback when the behaviour still exists, then the clean-up in every case.
    void InvokeCoroutineCallback();
    // Calls only the clean-up.
    void CancelCoroutineCallback();

private:
    // The creator's reference.
    RefCounter m_RefCounter{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_UserData = nullptr;
    int32_t m_Behaviour = 0;
};
