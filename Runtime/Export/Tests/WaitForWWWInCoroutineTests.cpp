// The coroutine wait on a download: a per-frame delayed call on the waiting object that
// continues once the download is done, holding the download until the call is removed.
#include "Runtime/Export/WWW.h"

#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Waiter
{
    int continued = 0;
    int cleanedUp = 0;
    Object* continuedWith = nullptr;
};

void ContinueWaiter(Object* object, void* userData)
{
    Waiter& waiter = *static_cast<Waiter*>(userData);
    ++waiter.continued;
    waiter.continuedWith = object;
}

void CleanupWaiter(void* userData)
{
    ++static_cast<Waiter*>(userData)->cleanedUp;
}

class WaitForWWWInCoroutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.GetServer().Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            while (!m_Released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            response.set_content("fish", "text/plain");
        });
        ASSERT_TRUE(m_Server.Start());
        SetRealTimeClock(&m_Clock);
        Install(ManagerContext::kTimeManager, ClassID::TimeManager);
        Install(ManagerContext::kDelayedCallManager, ClassID::DelayedCallManager);
        m_Object = Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault);
    }
    void TearDown() override
    {
        m_Released = true;
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kDelayedCallManager));
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kTimeManager));
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        if (m_Object != nullptr)
            DestroyObjectNow(m_Object);
        SetRealTimeClock(nullptr);
    }

    static void Install(int index, int32_t classID)
    {
        GetManagerContext().m_Managers[index] =
            static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    }
    // One frame of the player loop as far as the wait sees it.
    static void Frame()
    {
        URLConnection::PumpAll();
        URLConnection::WaitForActivity(5);
        GetTimeManager().Update();
        GetDelayedCallManager().Update(kRunDynamicFrameRate);
    }

    LoopbackServer m_Server;
    std::atomic<bool> m_Released{false};
    FixedStepClock m_Clock;
    Object* m_Object = nullptr;
};

TEST_F(WaitForWWWInCoroutineTest, ContinuesOnceWhenTheDownloadIsDone)
{
    WWW* www = CreateWWW(m_Server.Url("/held").c_str(), nullptr, -1, WWWHeaders(), false, 0);
    www->Retain();
    Waiter waiter;
    WaitForWWWInCoroutine(*www, &ContinueWaiter, m_Object, &waiter, &CleanupWaiter);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(waiter.continued, 0);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 1u);

    m_Released = true;
    for (int i = 0; i < 1000 && !www->IsDone(); ++i)
        Frame();
    ASSERT_TRUE(www->IsDone());
    Frame();
    EXPECT_EQ(waiter.continued, 1);
    EXPECT_EQ(waiter.continuedWith, m_Object);
    EXPECT_EQ(waiter.cleanedUp, 1);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 0u);
    // The wait gave its reference back: ours is the only one.
    EXPECT_EQ(www->Retain(), 2);
    www->Release();
    Frame();
    EXPECT_EQ(waiter.continued, 1);
    www->Release();
}

TEST_F(WaitForWWWInCoroutineTest, AGoneWaiterIsCleanedUpWithoutContinuing)
{
    m_Released = true;
    WWW* www = CreateWWW(m_Server.Url("/held").c_str(), nullptr, -1, WWWHeaders(), false, 0);
    www->Retain();
    Waiter waiter;
    WaitForWWWInCoroutine(*www, &ContinueWaiter, m_Object, &waiter, &CleanupWaiter);
    DestroyObjectNow(m_Object);
    m_Object = nullptr;
    www->BlockUntilDone();
    Frame();
    EXPECT_EQ(waiter.continued, 0);
    EXPECT_EQ(waiter.cleanedUp, 1);
    EXPECT_EQ(www->Retain(), 2);
    www->Release();
    www->Release();
}
} // namespace
