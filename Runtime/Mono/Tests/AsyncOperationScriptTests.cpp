// Asynchronous operations seen from scripts: a coroutine waiting for a queued unload of unused
// assets, a second waiter on the same operation, the operation's state from C#, the loading
// thread's attachment to the runtime and releases from the finalizer thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/PreloadManagerOperation.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

namespace
{
// Records the managed domain of the thread that performs it and whether it was destroyed.
class DomainProbeOperation : public PreloadManagerOperation
{
public:
    explicit DomainProbeOperation(std::atomic<bool>* destroyed = nullptr) : m_Destroyed(destroyed) {}
    ~DomainProbeOperation() override
    {
        if (m_Destroyed != nullptr)
            *m_Destroyed = true;
    }

    void Perform() override
    {
        m_PerformDomain = mono_domain_get();
        m_PerformedOnMainThread = Thread::CurrentThreadIsMainThread();
        SetProgress(1.0F);
        SetDone(true);
    }

    MonoDomain* m_PerformDomain = nullptr;
    bool m_PerformedOnMainThread = true;

private:
    std::atomic<bool>* m_Destroyed;
};

// Kept out of the test's frame, so no stale pointer on its stack keeps the object alive.
__attribute__((noinline)) void MakeUnreferencedManagedOperation(std::atomic<bool>& destroyed)
{
    ASSERT_NE(NewManagedAsyncOperation(new DomainProbeOperation(&destroyed)), nullptr);
}

void CollectAndWaitForFinalizers()
{
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* wait = mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0);
    for (int i = 0; i < 3; ++i)
    {
        mono_gc_collect(mono_gc_max_generation());
        MonoObject* exception = nullptr;
        mono_runtime_invoke(wait, nullptr, nullptr, &exception);
    }
}

struct AsyncOperationScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vorix-async-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Persistent = std::make_unique<PathNamePersistentManager>(2);
        gameObject = MakeGameObject("Waiter");
        behaviour = AddScript(*gameObject, "AsyncOperationProbe");
    }

    void TearDown() override
    {
        CallOnScript(*behaviour, "Forget");
        DestroyPreloadManager();
        ScriptSceneFixture::TearDown();
        m_Persistent.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string Call(const char* method) { return CallStringOnScript(*behaviour, method); }

    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;
    std::string m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Persistent;
};

TEST_F(AsyncOperationScriptTest, ACoroutineYieldingTheUnloadResumesAfterTheStepThatRanTheUnload)
{
    Call("QueueUnload");
    EXPECT_EQ(TakeJournal(), "queued False 0");
    int32_t priority = 3;
    void* arguments[] = {&priority};
    EXPECT_EQ(CallStringOnScript(*behaviour, "Prioritize", arguments, 1), "3");
    Call("BeginWait");
    EXPECT_EQ(TakeJournal(), "wait");
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        Call("BeginWait");
        EXPECT_EQ(TakeJournal(), "wait");
        EXPECT_TRUE(log.HasMessage("This asynchronous operation is already being yielded from another coroutine. An "
                                   "asynchronous operation can only be yielded once."));
    }

    int doneStep = -1;
    int resumedStep = -1;
    for (int step = 0; step < 2000 && resumedStep < 0; ++step)
    {
        GetPreloadManager().UpdatePreloading();
        if (doneStep < 0 && Call("State") == "True 1")
            doneStep = step;
        const std::string journal = TakeJournal();
        if (!journal.empty())
        {
            EXPECT_EQ(journal, "resumed True 1");
            resumedStep = step;
        }
        Thread::Sleep(0.002);
    }
    ASSERT_GE(doneStep, 0);
    // Never in the step that ran the unload: a later one (the next unless the loading thread is
    // slow to hand the operation back) resumes the waiter.
    EXPECT_GT(resumedStep, doneStep);
    // The second waiter was scheduled as for a plain yield: it resumes with the next frame.
    Frame();
    EXPECT_EQ(TakeJournal(), "resumed True 1");
}

TEST_F(AsyncOperationScriptTest, AWaiterStoppedOrDestroyedBeforeTheOperationEndsIsNeverResumed)
{
    for (bool destroy : {false, true})
    {
        // The destroyed case uses a behaviour of its own; the fixture's stays for tear-down.
        MonoBehaviour* waiter = behaviour;
        GameObject* owner = gameObject;
        if (destroy)
        {
            owner = MakeGameObject("Doomed");
            waiter = AddScript(*owner, "AsyncOperationProbe");
        }
        CallOnScript(*waiter, "QueueUnload");
        CallOnScript(*waiter, "BeginWait");
        EXPECT_EQ(TakeJournal(), "queued False 0,wait");
        if (destroy)
            DestroyGameObject(owner);
        else
            CallOnScript(*waiter, "StopAll");

        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        GetPreloadManager().UpdatePreloading();
        for (int step = 0; step < 2000 && GetPreloadManager().IsLoading(); ++step)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.002);
        }
        // The step that reports the finished operation, then frames.
        GetPreloadManager().UpdatePreloading();
        Frames(2);
        EXPECT_EQ(TakeJournal(), "") << destroy;
        EXPECT_FALSE(log.HasMessage("Coroutine continue failure")) << destroy;
    }
}

TEST_F(AsyncOperationScriptTest, TheLoadingThreadPerformsOperationsAttachedToTheRuntime)
{
    auto* operation = new DomainProbeOperation();
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->m_PerformedOnMainThread);
    EXPECT_NE(operation->m_PerformDomain, nullptr);
    EXPECT_EQ(operation->m_PerformDomain, mono_domain_get());
    operation->Release();
}

TEST_F(AsyncOperationScriptTest, AReleaseFromTheFinalizerThreadWaitsForTheMainThread)
{
    std::atomic<bool> destroyed{false};
    MakeUnreferencedManagedOperation(destroyed);
    CollectAndWaitForFinalizers();
    EXPECT_FALSE(destroyed);
    AsyncOperation::ProcessPendingReleases();
    EXPECT_TRUE(destroyed);
}
} // namespace
