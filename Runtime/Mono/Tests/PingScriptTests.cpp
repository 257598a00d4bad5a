// Pings from scripts: they run on the network manager's ping worker.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Threads/Thread.h"

namespace
{
class PingScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        network =
            static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(network, nullptr);
        // The context slot gives the rest of the engine access to this manager, so it is filled
        // only after the assertion has shown that the object exists.
        GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = network;
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the slot is emptied first, so nothing can reach the manager
        // through the context while it is being destroyed.
        GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = nullptr;
        DestroyObjectNow(network);
        ScriptSceneFixture::TearDown();
    }

    // Frames of the packet loop until the ping worker is idle and nothing waits.
    void RunPings()
    {
        PingQueue& pings = network->GetPingQueue();
        // Both conditions are needed, because a ping can be running with none pending behind it,
        // or be pending before it starts. The limit of 300 rounds keeps an unanswered ping from
        // hanging the test; the loop then simply ends and the caller's check of the state fails.
        for (int i = 0; i < 300 && (pings.IsPingRunning() || pings.GetPendingCount() > 0); ++i)
        {
            Thread::Sleep(0.01);
            network->NetworkStep();
        }
    }

    NetworkManager* network = nullptr;
};
} // namespace

TEST_F(PingScriptTests, ScriptPingsReportTheirRoundTrip)
{
    if (!CanOpenICMPSocket())
        GTEST_SKIP() << "this host opens no ICMP socket for the process";
    // The loopback address makes the host answer itself, so the test needs no outside network.
    void* arguments[] = {CreateManagedStringFromCString("127.0.0.1")};
    CallProbeClassString("PingProbes", "StartPing", arguments, 1);
    RunPings();
    EXPECT_EQ(CallProbeClassString("PingProbes", "PingState", nullptr, 0), "True answered 127.0.0.1");
}

TEST_F(PingScriptTests, ScriptsSeeTheDevicesAddresses)
{
    // The expected text is built from the native functions on the same host, so the test assumes
    // no particular address or kind of network.
    const std::string expected = std::string(HavePublicAddress() ? "True" : "False") + " " + GetLocalIP();
    EXPECT_EQ(CallProbeClassString("PingProbes", "Addresses", nullptr, 0), expected);
}
