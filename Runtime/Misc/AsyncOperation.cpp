// Reference counting of asynchronous operations and the hand-over to a waiting coroutine.
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"

namespace
{
void ReleaseOperation(AsyncOperation* operation)
{
    operation->Release();
}

using OperationReleaseQueue = MainThreadReleaseQueue<AsyncOperation, &ReleaseOperation>;

// Never destroyed: the preload manager, a static of its own, still releases operations while
// the process exits, after statics constructed later than it are gone.
OperationReleaseQueue& GetPendingReleases()
{
    static OperationReleaseQueue* pending = new OperationReleaseQueue;
    return *pending;
}
} // namespace

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    m_RefCounter.Retain();
}

void AsyncOperation::Release()
{
    if (m_RefCounter.Release() == 0)
        delete this;
}

int AsyncOperation::GetRetainCount()
{
    return m_RefCounter.GetCount();
}

void AsyncOperation::HoldForScript(AsyncOperation* operation)
{
    GetPendingReleases().Hold(operation);
}

void AsyncOperation::ReleaseFromScript(AsyncOperation* operation)
{
    GetPendingReleases().Release(operation);
}

void AsyncOperation::ProcessPendingReleases()
{
    GetPendingReleases().ProcessPending();
}

void AsyncOperation::ReleaseScriptReferencesAtQuit()
{
    GetPendingReleases().ReleaseAllHeld();
}

int AsyncOperation::GetScriptReferenceCount()
{
    return GetPendingReleases().GetHeldCount();
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData,
                                          CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_Behaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_UserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // The callback may end the wait itself (the coroutine's last release clears it), so the
    // four are taken out first.
    const CoroutineCallback callback = m_CoroutineCallback;
    const CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_UserData;
    Object* behaviour = PPtr<Object>::FromInstanceID(m_Behaviour).Dereference();
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (behaviour != nullptr)
        callback(behaviour, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    const CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* userData = m_UserData;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}
