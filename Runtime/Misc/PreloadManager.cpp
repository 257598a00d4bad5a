// The preload manager's queue, its loading thread and the main-thread step of each frame.
#include "Runtime/Misc/PreloadManager.h"

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScriptComponentHooks.h"
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace
{
constexpr double kIdleSleepSeconds = 0.1;
constexpr double kWaitForAllSleepSeconds = 0.02;
constexpr double kWaitForReaderSleepSeconds = 0.001;
constexpr double kStopSleepSeconds = 0.01;
constexpr double kLockSleepSeconds = 0.004;
constexpr int kLoadingThreadStartPriority = 1;

std::unique_ptr<PreloadManager>& PreloadManagerInstance()
{
    static std::unique_ptr<PreloadManager> instance;
    return instance;
}

// Integration time per frame by the loading thread's priority, in milliseconds.
float IntegrationBudgetMilliseconds(int priority)
{
    switch (priority)
    {
    case 0:
        return 2.0F;
    case 1:
        return 4.0F;
    case 2:
        return 10.0F;
    case 4:
        return 50.0F;
    default:
        return 4.0F;
    }
}

// An operation that is finished at once and never reaches the queue.
AsyncOperation* NewFinishedOperation()
{
    auto* operation =
        new PreloadLevelOperation(std::string(), std::string(), -1, PreloadLevelOperation::kLoadAssetBundle, false);
    operation->MarkDone();
    return operation;
}
} // namespace

PreloadManager::PreloadManager()
{
    m_IntegrationSemaphore.Create();
}

PreloadManager::~PreloadManager()
{
    Stop();
    m_IntegrationSemaphore.Destroy();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
}

AsyncOperation* PreloadManager::QueueLevelLoad(const std::string& levelPath, const std::string& sharedAssetsPath,
                                               int levelIndex, int loadMode, bool mustComplete)
{
    auto* operation = new PreloadLevelOperation(levelPath, sharedAssetsPath, levelIndex, loadMode, mustComplete);
    AddToQueue(operation);
    return operation;
}

void* PreloadManager::LoadingThreadMain(void* self)
{
    static_cast<PreloadManager*>(self)->RunLoadingThread();
    return nullptr;
}

void PreloadManager::RunLoadingThread()
{
    // Script method caches are built on this thread, so it is a thread of the runtime.
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    const bool attached = hooks != nullptr && m_ThreadDomain != nullptr;
    if (attached)
        hooks->attachCurrentThread(m_ThreadDomain);
    m_ThreadDomain = nullptr;

    while (!m_QuitLoading.load(std::memory_order_acquire) && !IsQuitSignaled())
    {
        PreloadManagerOperation* operation = TakeNextOperation();
        if (operation == nullptr)
        {
            Thread::Sleep(kIdleSleepSeconds);
            continue;
        }
        PerformOperation(*operation);
    }

    if (attached)
        hooks->detachCurrentThread();
}

PreloadManagerOperation* PreloadManager::TakeNextOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_Queue.empty())
        return nullptr;
    size_t chosen = 0;
    for (size_t i = 1; i < m_Queue.size(); ++i)
    {
        // Strictly greater only: among equal priorities the first queued wins.
        if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
            chosen = i;
    }
    PreloadManagerOperation* operation = m_Queue[chosen];
    m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(chosen));
    m_CurrentOperation = operation;
    return operation;
}

void PreloadManager::PerformOperation(PreloadManagerOperation& operation)
{
    m_LoadingMutex.Lock();
    operation.Perform();
    if (operation.HasIntegrateMainThread())
    {
        m_AwaitingIntegration.store(&operation, std::memory_order_seq_cst);
        // The main thread clears the pointer, runs the step and then posts once.
        do
            m_IntegrationSemaphore.WaitForSignal();
        while (m_AwaitingIntegration.load(std::memory_order_seq_cst) != nullptr);
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_FinishedOperations.push_back(&operation);
        m_CurrentOperation = nullptr;
    }
    m_LoadingMutex.Unlock();
}

void PreloadManager::StartLoadingThread()
{
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    m_ThreadDomain = hooks != nullptr ? hooks->getCurrentDomain() : nullptr;
    m_QuitLoading.store(false, std::memory_order_release);
    Thread::SetPriority(kLoadingThreadStartPriority);
    Run(&PreloadManager::LoadingThreadMain, this);
}

void PreloadManager::UpdatePreloading()
{
    AsyncOperation::ProcessPendingReleases();
    if (!IsRunning() && !m_Stopping)
    {
        bool hasWork = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            hasWork = !m_Queue.empty();
        }
        if (hasWork)
            StartLoadingThread();
    }
    // The textures the loading thread queued from their thread-awake step are uploaded before
    // their objects are integrated.
    GetLevelLoadHooks().uploadQueuedTextures();
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->IntegrateThreadLoadedObjects(GetIntegrationBudgetSeconds());
    // Only operations finished before this step's hand-off are reported now: one whose
    // main-thread part runs below is reported by the next step, however fast the loading
    // thread finishes it, so its waiter resumes one step after that part.
    std::vector<PreloadManagerOperation*> finished = TakeFinishedOperations();
    IntegrateAwaitingOperation();
    ReportOperations(finished);
}

void PreloadManager::IntegrateAwaitingOperation()
{
    PreloadManagerOperation* operation = m_AwaitingIntegration.exchange(nullptr, std::memory_order_seq_cst);
    if (operation == nullptr)
        return;
    operation->IntegrateMainThread();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_IntegrationSemaphore.Signal();
}

std::vector<PreloadManagerOperation*> PreloadManager::TakeFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    Mutex::AutoLock lock(m_QueueMutex);
    finished.swap(m_FinishedOperations);
    return finished;
}

void PreloadManager::ReportOperations(const std::vector<PreloadManagerOperation*>& finished)
{
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

void PreloadManager::ReportFinishedOperations()
{
    ReportOperations(TakeFinishedOperations());
}

float PreloadManager::GetIntegrationBudgetSeconds() const
{
    return IntegrationBudgetMilliseconds(GetPriority()) / 1000.0F;
}

bool PreloadManager::AnyOperationMustComplete()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_CurrentOperation != nullptr && m_CurrentOperation->MustCompleteNextFrame())
        return true;
    for (PreloadManagerOperation* operation : m_Queue)
    {
        if (operation->MustCompleteNextFrame())
            return true;
    }
    return false;
}

void PreloadManager::Update()
{
    if (AnyOperationMustComplete())
        WaitForAllOperations();
    else
        UpdatePreloading();
}

void PreloadManager::WaitForAllOperations()
{
    while (IsLoading())
    {
        UpdatePreloading();
        // Records the loading thread is still reading, or holds until it opens its integration
        // window, cannot be integrated yet: a short sleep answers the window within a
        // millisecond without spinning on the reader's lock in the meantime.
        PersistentManager* persistent = GetPersistentManagerIfExists();
        if (persistent == nullptr || !persistent->HasPendingIntegration())
            Thread::Sleep(kWaitForAllSleepSeconds);
        else if (!persistent->IsIntegrationReady())
            Thread::Sleep(kWaitForReaderSleepSeconds);
    }
}

bool PreloadManager::IsLoading()
{
    if (m_LoadingMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::Stop()
{
    // The steps run below must not start the thread again once it left its loop.
    m_Stopping = true;
    m_QuitLoading.store(true, std::memory_order_release);
    // A thread waiting for its main-thread step finishes only when the step runs.
    while (IsRunning())
    {
        UpdatePreloading();
        Thread::Sleep(kStopSleepSeconds);
    }
    WaitForExit();
    ReportFinishedOperations();
    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
    }
    // Outside the lock: a clean-up may release the coroutine's last reference, and with it
    // the coroutine's own reference on the operation.
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->CancelCoroutineCallback();
        operation->Release();
    }
    m_ThreadDomain = nullptr;
    m_Stopping = false;
}

void PreloadManager::LockLoadingThread()
{
    while (!m_LoadingMutex.TryLock())
    {
        UpdatePreloading();
        Thread::Sleep(kLockSleepSeconds);
    }
}

void PreloadManager::UnlockLoadingThread()
{
    m_LoadingMutex.Unlock();
}

void PreloadManager::SetThreadPriority(int priority)
{
    Thread::SetPriority(priority);
}

PreloadManager& GetPreloadManager()
{
    std::unique_ptr<PreloadManager>& instance = PreloadManagerInstance();
    if (instance == nullptr)
        instance = std::make_unique<PreloadManager>();
    return *instance;
}

PreloadManager* GetPreloadManagerIfExists()
{
    return PreloadManagerInstance().get();
}

void DestroyPreloadManager()
{
    std::unique_ptr<PreloadManager>& instance = PreloadManagerInstance();
    if (instance == nullptr)
        return;
    instance->Stop();
    instance.reset();
    AsyncOperation::ProcessPendingReleases();
}

void StopPreloadManager()
{
    if (PreloadManager* instance = GetPreloadManagerIfExists())
        instance->Stop();
}

AsyncOperation* QueueAssetBundleAssetLoad(AssetBundle& bundle, const std::string& path)
{
    const AssetBundle::AssetInfo* info = nullptr;
    if (path.empty())
    {
        info = &bundle.GetMainAsset();
    }
    else
    {
        const AssetBundle::Range range = bundle.FindAssetsByPath(path);
        if (range.first != range.second)
            info = &range.first->second;
    }
    if (info == nullptr || info->preloadSize == 0 || InstanceIDToObject(info->asset.GetInstanceID()) != nullptr)
        return NewFinishedOperation();

    const std::vector<PPtr<Object>>& table = bundle.GetPreloadTable();
    auto* operation =
        new PreloadLevelOperation(std::string(), std::string(), -1, PreloadLevelOperation::kLoadAssetBundle, false);
    std::vector<int32_t>& preloadList = operation->GetPreloadList();
    // A slice that reaches past the table is cut at its end rather than read out of bounds.
    const int64_t begin = std::max<int64_t>(info->preloadIndex, 0);
    const int64_t end = std::min<int64_t>(begin + std::max(info->preloadSize, 0), static_cast<int64_t>(table.size()));
    for (int64_t i = begin; i < end; ++i)
        preloadList.push_back(table[static_cast<size_t>(i)].GetInstanceID());
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

AsyncOperation* QueueUnloadUnusedAssets()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
