// The preload manager: a queue of asynchronous operations that one loading thread performs,
// highest priority first, and the main-thread step that integrates what it read, runs the
// operations' main-thread halves and reports finished operations to waiting coroutines.
#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <string>
#include <vector>

class AssetBundle;
class AsyncOperation;
class PreloadManagerOperation;

class PreloadManager : public Thread
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes one reference on the operation for the queue.
    void AddToQueue(PreloadManagerOperation* operation);
    // The new operation holds the creator's reference and is queued.
    AsyncOperation* QueueLevelLoad(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                                   int loadMode, bool mustComplete);

    // The player loop's step, once a frame.
    void Update();
    void UpdatePreloading();
    void WaitForAllOperations();
    bool IsLoading();
    // Drops queued work: waiting coroutines get their clean-up, references are released.
    void Stop();

    // Keeps the loading thread from starting another operation (main thread).
    void LockLoadingThread();
    void UnlockLoadingThread();

    // Applied at once while the thread runs; a start always uses below-normal priority.
    void SetThreadPriority(int priority);

private:
    static void* LoadingThreadMain(void* self);
    void RunLoadingThread();
    // Removes and answers the queued operation of highest priority, the first queued among
    // equals; null when the queue is empty.
    PreloadManagerOperation* TakeNextOperation();
    void PerformOperation(PreloadManagerOperation& operation);
    void StartLoadingThread();
    void IntegrateAwaitingOperation();
    std::vector<PreloadManagerOperation*> TakeFinishedOperations();
    // Resumes each operation's waiter and releases the queue's reference.
    void ReportOperations(const std::vector<PreloadManagerOperation*>& finished);
    void ReportFinishedOperations();
    bool AnyOperationMustComplete();
    float GetIntegrationBudgetSeconds() const;

    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_FinishedOperations;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_AwaitingIntegration{nullptr};
    Semaphore m_IntegrationSemaphore;
    // The managed domain the loading thread attaches to; handed over at its start.
    void* m_ThreadDomain = nullptr;
    // Asks the loading thread to leave its loop while the main thread goes on running the
    // main-thread steps it may be waiting for; joined afterwards.
    std::atomic<bool> m_QuitLoading{false};
    // Main thread only: set while Stop runs.
    bool m_Stopping = false;
};

// Constructed on first use.
PreloadManager& GetPreloadManager();
// Null until the first use made the manager.
PreloadManager* GetPreloadManagerIfExists();
// Stops and destroys the manager (player shutdown).
void DestroyPreloadManager();
// Nothing when the manager was never created.
void StopPreloadManager();

// An asset of the bundle with the objects of its preload slice; an empty path is the main
// asset. Answers an operation that is done at once when there is nothing to read.
AsyncOperation* QueueAssetBundleAssetLoad(AssetBundle& bundle, const std::string& path);
AsyncOperation* QueueUnloadUnusedAssets();
