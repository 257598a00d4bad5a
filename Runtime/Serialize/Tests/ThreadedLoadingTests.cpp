#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace
{
// Each reading is one millisecond after the last, so a time budget admits a known count.
class SteppingClock final : public RealTimeClock
{
public:
    double GetTimeSinceStartup() override
    {
        m_Now += 0.001;
        return m_Now;
    }

private:
    double m_Now = 0.0;
};

class ThreadedLoadingTest : public PersistentManagerTest
{
protected:
    // count assets at local IDs 1 .. count, asset n holding the value n.
    void WriteAssets(const std::string& pathName, int count)
    {
        std::vector<std::pair<Object*, int32_t>> objects;
        for (int localID = 1; localID <= count; ++localID)
        {
            FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
            asset->m_Value = localID;
            objects.emplace_back(asset, localID);
        }
        ASSERT_TRUE(Manager().WriteFile(pathName, objects));
    }

    FileTestAsset* Loaded(int32_t instanceID) { return dynamic_cast<FileTestAsset*>(InstanceIDToObject(instanceID)); }

    // The loading thread's part of a level load: read the file, then let the main thread
    // integrate while waiting.
    struct LoadingThreadWork
    {
        PersistentManager* manager;
        std::string pathName;
        std::vector<int32_t> instanceIDs;
        bool waitForIntegration = true;
    };
    static void* RunLoadingThread(void* data)
    {
        LoadingThreadWork& work = *static_cast<LoadingThreadWork*>(data);
        work.manager->LoadFileObjectsThreaded(work.pathName, nullptr, work.instanceIDs, false);
        if (work.waitForIntegration)
            work.manager->WaitForIntegrationOnMainThread();
        return nullptr;
    }
    static void* RunIntegrationWindow(void* data)
    {
        static_cast<PersistentManager*>(data)->WaitForIntegrationOnMainThread();
        return nullptr;
    }
};

// Awaking integrated objects may load more, which takes the manager lock, and the loading
// thread takes that lock before the integration lock: integration lets its own lock go before
// it awakes anything.
TEST_F(ThreadedLoadingTest, IntegratedObjectsAwakeWithoutTheIntegrationLockHeld)
{
    WriteAssets("level.assets", 2);
    RestartManager();
    Manager().ReserveStartupInstanceIDs();
    std::vector<int32_t> instanceIDs;
    ASSERT_EQ(Manager().LoadFileObjectsThreaded("level.assets", nullptr, instanceIDs, true), 0);

    // At each awake another thread asks for the integration lock. Its futures outlive the
    // integration, so a lock still held only delays them and never hangs the test.
    std::vector<std::future<bool>> asked;
    int granted = 0;
    FileTestAsset::s_OnAwake = [&] {
        asked.push_back(std::async(std::launch::async, [this] { return Manager().HasPendingIntegration(); }));
        if (asked.back().wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            ++granted;
    };
    Manager().IntegrateAllThreadLoadedObjects();
    FileTestAsset::s_OnAwake = nullptr;
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(granted, 2);
}

TEST_F(ThreadedLoadingTest, WholeFileBlockGivesArithmeticIDsAndLaterReferencesFindTheLoadedObjects)
{
    WriteAssets("level.assets", 7);
    {
        FileTestAsset* shared = NewFileTestObject<FileTestAsset>();
        shared->m_Link = PPtr<Object>::FromInstanceID(Manager().GetInstanceIDFromPathAndFileID("level.assets", 3));
        ASSERT_TRUE(Manager().WriteFile("shared.assets", {{shared, 1}}));
    }
    RestartManager();
    Manager().ReserveStartupInstanceIDs();

    std::vector<int32_t> instanceIDs;
    ASSERT_EQ(Manager().LoadFileObjectsThreaded("level.assets", nullptr, instanceIDs, true), 0);
    EXPECT_EQ(instanceIDs, (std::vector<int32_t>{10004, 10006, 10008, 10010, 10012, 10014, 10016}));
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 10016);
    EXPECT_FALSE(Manager().GetRemapper().IsBlockOpen());
    EXPECT_EQ(Manager().GetPendingIntegrationCount(), 7u);
    EXPECT_EQ(InstanceIDToObject(10008), nullptr);

    Manager().IntegrateAllThreadLoadedObjects();
    EXPECT_FALSE(Manager().HasPendingIntegration());
    ASSERT_EQ(GetAwakeLog().size(), 7u);
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        EXPECT_EQ(GetAwakeLog()[i].instanceID, instanceIDs[i]);
        EXPECT_EQ(GetAwakeLog()[i].mode, kAwakeLoadedThreaded);
    }
    FileTestAsset* third = Loaded(10008);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_Value, 3);
    EXPECT_EQ(third->m_ThreadAwakeCount, 1);
    EXPECT_FALSE(third->IsPersistent());
    EXPECT_FALSE(third->IsDirty());

    // A reference read later finds the object of the block, not a second copy from disk.
    FileTestAsset* shared = dynamic_cast<FileTestAsset*>(LoadFileObject("shared.assets", 1));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_Link.GetInstanceID(), 10008);
    EXPECT_EQ(shared->m_Link.Dereference(), third);

    TestLogRecorder log;
    Manager().ReloadObjectFromDisk(*third);
    EXPECT_EQ(log.CountContaining("Trying to reload asset from disk that is not stored on disk"), 1u);
}

TEST_F(ThreadedLoadingTest, ObjectReadEarlyThroughAReferenceIsNotReadAgainWithItsBlock)
{
    // The first asset refers to the third, as a script component refers to one further on in
    // its level (through the thread-safe lookup) or to its script (through a plain
    // dereference); the loading thread reads the third when it meets the reference.
    using LinkRead = FileTestAsset::LinkRead;
    struct Reset
    {
        ~Reset() { FileTestAsset::s_ReadLinkOnThreadAwake = LinkRead::kNone; }
    } reset;
    for (const LinkRead way : {LinkRead::kThreadSafe, LinkRead::kDereference})
    {
        SCOPED_TRACE(way == LinkRead::kThreadSafe ? "thread-safe lookup" : "dereference");
        // A file of its own each time: the last one stays open with the manager.
        const std::string pathName = way == LinkRead::kThreadSafe ? "lookup.assets" : "dereference.assets";
        {
            std::vector<std::pair<Object*, int32_t>> objects;
            for (int localID = 1; localID <= 3; ++localID)
            {
                FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
                asset->m_Value = localID;
                objects.emplace_back(asset, localID);
            }
            static_cast<FileTestAsset*>(objects[0].first)->m_Link = PPtr<Object>(objects[2].first);
            ASSERT_TRUE(Manager().WriteFile(pathName, objects));
        }
        RestartManager();
        Manager().ReserveStartupInstanceIDs();
        FileTestAsset::s_ReadLinkOnThreadAwake = way;

        struct BlockLoad
        {
            PersistentManager* manager;
            std::string pathName;
            std::vector<int32_t> instanceIDs;
            static void* Run(void* data)
            {
                BlockLoad& load = *static_cast<BlockLoad*>(data);
                load.manager->LoadFileObjectsThreaded(load.pathName, nullptr, load.instanceIDs, true);
                return nullptr;
            }
        } load{&Manager(), pathName, {}};
        Thread loadingThread;
        loadingThread.Run(&BlockLoad::Run, &load);
        loadingThread.WaitForExit();

        // One object per ID: the block's own pass leaves the third as the reference read it,
        // and the third joins with the rest of the block on the main thread.
        EXPECT_EQ(Manager().GetPendingIntegrationCount(), 3u);
        EXPECT_TRUE(GetAwakeLog().empty());
        Manager().IntegrateAllThreadLoadedObjects();
        ASSERT_EQ(load.instanceIDs.size(), 3u);
        FileTestAsset* first = Loaded(load.instanceIDs[0]);
        FileTestAsset* third = Loaded(load.instanceIDs[2]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(first->m_LinkReadOnThreadAwake, third);
        EXPECT_EQ(third->m_ThreadAwakeCount, 1);
        ASSERT_EQ(GetAwakeLog().size(), 3u);
        for (const AwakeLogEntry& entry : GetAwakeLog())
        {
            EXPECT_EQ(entry.mode, kAwakeLoadedThreaded);
            EXPECT_TRUE(entry.onMainThread);
        }
    }
}

TEST_F(ThreadedLoadingTest, PendingObjectsStayInvisibleUntilIntegratedOrDereferenced)
{
    WriteAssets("three.assets", 3);
    RestartManager();

    std::vector<int32_t> instanceIDs;
    ASSERT_EQ(Manager().LoadFileObjectsThreaded("three.assets", nullptr, instanceIDs, false), 0);
    ASSERT_EQ(instanceIDs.size(), 3u);
    EXPECT_EQ(Loaded(instanceIDs[1]), nullptr);
    EXPECT_TRUE(Manager().IsObjectAvailable(instanceIDs[1]));
    EXPECT_EQ(Manager().LoadFileObjectsThreaded("missing.assets", nullptr, instanceIDs, false), 1);
    ASSERT_EQ(instanceIDs.size(), 3u);

    // Outside an integration window the per-frame step integrates nothing.
    Manager().IntegrateThreadLoadedObjects(1.0f);
    EXPECT_EQ(Manager().GetPendingIntegrationCount(), 3u);

    // A dereference on the main thread integrates that one object at once.
    Object* second = PPtrDereference(instanceIDs[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Loaded(instanceIDs[1]), second);
    ASSERT_EQ(GetAwakeLog().size(), 1u);
    EXPECT_EQ(GetAwakeLog()[0].mode, kAwakeLoadedThreaded);
    EXPECT_EQ(Manager().GetPendingIntegrationCount(), 2u);

    // Another thread's read of a pending object hands it out without integrating it.
    Object* first = Manager().LoadObjectByInstanceID(instanceIDs[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Loaded(instanceIDs[0]), nullptr);
    // Listed IDs that are pending or loaded are not read again.
    Manager().LoadListedObjectsThreaded(instanceIDs.data(), 3);
    EXPECT_EQ(Manager().GetPendingIntegrationCount(), 2u);

    Manager().IntegrateAllThreadLoadedObjects();
    EXPECT_EQ(Loaded(instanceIDs[0]), first);
    ASSERT_NE(Loaded(instanceIDs[2]), nullptr);
    EXPECT_EQ(Loaded(instanceIDs[2])->m_Value, 3);
    EXPECT_EQ(GetAwakeLog().size(), 3u);
}

TEST_F(ThreadedLoadingTest, LoadingThreadReadsAndTheMainThreadIntegratesWithinTheFrameBudget)
{
    constexpr int kObjectCount = 10;
    WriteAssets("level.assets", kObjectCount);
    RestartManager();
    SteppingClock clock;
    SetRealTimeClock(&clock);

    LoadingThreadWork work{&Manager(), "level.assets", {}, true};
    Thread loadingThread;
    loadingThread.Run(&RunLoadingThread, &work);
    // The main thread's frames: 1 ms of clock per reading and a budget of 2.5 ms admit three
    // objects a frame.
    std::vector<size_t> perFrame;
    while (loadingThread.IsRunning())
    {
        const size_t before = Manager().GetPendingIntegrationCount();
        Manager().IntegrateThreadLoadedObjects(0.0025f);
        const size_t after = Manager().GetPendingIntegrationCount();
        if (before > after)
            perFrame.push_back(before - after);
        Thread::Sleep(0.001);
    }
    loadingThread.WaitForExit();
    SetRealTimeClock(nullptr);

    EXPECT_EQ(perFrame, (std::vector<size_t>{3, 3, 3, 1}));
    ASSERT_EQ(work.instanceIDs.size(), size_t(kObjectCount));
    for (int32_t instanceID : work.instanceIDs)
    {
        FileTestAsset* asset = Loaded(instanceID);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->m_ThreadAwakeCount, 1);
        EXPECT_FALSE(asset->m_ThreadAwakeOnMainThread);
    }
    ASSERT_EQ(GetAwakeLog().size(), size_t(kObjectCount));
    for (const AwakeLogEntry& entry : GetAwakeLog())
    {
        EXPECT_EQ(entry.mode, kAwakeLoadedThreaded);
        EXPECT_TRUE(entry.onMainThread);
    }
}

TEST_F(ThreadedLoadingTest, ZeroBudgetIntegratesOneObjectAndAStalledRecordStopsIntegration)
{
    WriteAssets("two.assets", 3);
    RestartManager();
    SteppingClock clock;
    SetRealTimeClock(&clock);
    const int32_t second = Manager().GetInstanceIDFromPathAndFileID("two.assets", 2);
    const int32_t third = Manager().GetInstanceIDFromPathAndFileID("two.assets", 3);
    const int32_t first = Manager().GetInstanceIDFromPathAndFileID("two.assets", 1);
    FileTestAsset::ThreadAwakeBlockedID() = second;

    LoadingThreadWork work{&Manager(), "two.assets", {}, false};
    Thread loadingThread;
    Thread windowThread;
    // Whatever happens below, the loading thread is let go and every thread ends.
    struct Finish
    {
        PersistentManager& manager;
        Thread& loading;
        Thread& window;
        ~Finish()
        {
            FileTestAsset::ThreadAwakeBlockedID() = 0;
            loading.WaitForExit();
            manager.IntegrateAllThreadLoadedObjects();
            window.WaitForExit();
            SetRealTimeClock(nullptr);
        }
    } finish{Manager(), loadingThread, windowThread};
    loadingThread.Run(&RunLoadingThread, &work);

    // The second object's thread awake holds the loading thread (and the manager lock) with
    // two records pending; the first is ready. The window opens only then: it closes again
    // as soon as nothing is pending.
    for (int wait = 0; wait < 5000 && Manager().GetPendingIntegrationCount() < 2; ++wait)
        Thread::Sleep(0.001);
    ASSERT_EQ(Manager().GetPendingIntegrationCount(), 2u);
    // A read record waits for the window: the main thread has nothing to integrate yet.
    EXPECT_FALSE(Manager().IsIntegrationReady());
    windowThread.Run(&RunIntegrationWindow, &Manager());
    for (int frame = 0; frame < 5000 && Loaded(first) == nullptr; ++frame)
    {
        Manager().IntegrateThreadLoadedObjects(0.0f);
        Thread::Sleep(0.001);
    }
    ASSERT_NE(Loaded(first), nullptr);
    EXPECT_EQ(GetAwakeLog().size(), 1u);
    EXPECT_FALSE(Manager().IsIntegrationReady());
    {
        TestLogRecorder log;
        Manager().IntegrateThreadLoadedObjects(1.0f);
        EXPECT_EQ(log.CountContaining("Stalling Integration because ThreadAwake for object is not completed"), 1u);
    }
    EXPECT_EQ(Loaded(second), nullptr);

    FileTestAsset::ThreadAwakeBlockedID() = 0;
    loadingThread.WaitForExit();
    EXPECT_TRUE(Manager().IsIntegrationReady());
    // With the thread done, a zero budget still integrates one ready object per frame.
    Manager().IntegrateThreadLoadedObjects(0.0f);
    EXPECT_NE(Loaded(second), nullptr);
    EXPECT_EQ(Loaded(third), nullptr);
    Manager().IntegrateThreadLoadedObjects(0.0f);
    EXPECT_NE(Loaded(third), nullptr);
    EXPECT_FALSE(Manager().HasPendingIntegration());
}

TEST_F(ThreadedLoadingTest, IntegratingAllLeavesARecordStillBeingReadFindable)
{
    WriteAssets("three.assets", 3);
    RestartManager();
    const int32_t first = Manager().GetInstanceIDFromPathAndFileID("three.assets", 1);
    const int32_t second = Manager().GetInstanceIDFromPathAndFileID("three.assets", 2);
    const int32_t third = Manager().GetInstanceIDFromPathAndFileID("three.assets", 3);
    FileTestAsset::ThreadAwakeBlockedID() = second;

    LoadingThreadWork work{&Manager(), "three.assets", {}, false};
    Thread loadingThread;
    struct Finish
    {
        Thread& loading;
        ~Finish()
        {
            FileTestAsset::ThreadAwakeBlockedID() = 0;
            loading.WaitForExit();
        }
    } finish{loadingThread};
    loadingThread.Run(&RunLoadingThread, &work);
    for (int wait = 0; wait < 5000 && Manager().GetPendingIntegrationCount() < 2; ++wait)
        Thread::Sleep(0.001);
    ASSERT_EQ(Manager().GetPendingIntegrationCount(), 2u);

    // The second object's read is not done: the first goes, the second waits.
    Manager().IntegrateAllThreadLoadedObjects();
    ASSERT_NE(Loaded(first), nullptr);
    EXPECT_EQ(Loaded(second), nullptr);
    EXPECT_EQ(Manager().GetPendingIntegrationCount(), 1u);

    FileTestAsset::ThreadAwakeBlockedID() = 0;
    loadingThread.WaitForExit();
    // A reference to the second finds its record: the object read on the loading thread, not
    // a second read of it.
    auto* secondAsset = dynamic_cast<FileTestAsset*>(PPtrDereference(second));
    ASSERT_NE(secondAsset, nullptr);
    EXPECT_EQ(secondAsset->m_ThreadAwakeCount, 1);
    EXPECT_FALSE(secondAsset->m_ThreadAwakeOnMainThread);
    Manager().IntegrateAllThreadLoadedObjects();
    EXPECT_EQ(Loaded(second), secondAsset);
    ASSERT_NE(Loaded(third), nullptr);
    EXPECT_EQ(GetAwakeLog().size(), 3u);
    EXPECT_FALSE(Manager().HasPendingIntegration());
}
} // namespace
