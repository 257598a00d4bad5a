// The master server from scripts: the host list as HostData objects, the settings of the
// master server and of the NAT, proxy and tester endpoints.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/NetKit/DS_Table.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/TestServicePeer.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Puts a network manager and a master server interface into the manager context, where the engine
// calls made by the scripts look them up. The tests also use the two pointers directly to step the
// network and to check the native state.
class MasterServerScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        network =
            static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
        masterServer = static_cast<MasterServerInterface*>(
            Object::Produce(ClassID::MasterServerInterface, 0, nullptr, kCreateObjectDefault));
        GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = network;
        GetManagerContext().m_Managers[ManagerContext::kMasterServerInterface] = masterServer;
    }

    void TearDown() override
    {
        // The context slots are cleared before the objects are destroyed, so that nothing can
        // reach a dead manager through the context. The base fixture goes last, as it was set up
        // first.
        GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kMasterServerInterface] = nullptr;
        DestroyObjectNow(masterServer);
        DestroyObjectNow(network);
        ScriptSceneFixture::TearDown();
    }

    NetworkManager* network = nullptr;
    MasterServerInterface* masterServer = nullptr;
};

// Answers a query with one host whose addresses fill two slots.
void AnswerQuery(TestServicePeer& service)
{
    using NetKit::DS_Table;
    for (NetKit::Packet& packet : service.Poll())
    {
        // The first byte of a packet is its message id. Connection notices and other packets are
        // skipped, so a poll without a query sends nothing.
        if (packet.data[0] != NetKit::kIDDatabaseQueryRequest)
            continue;
        DS_Table table;
        // These four columns come before the nine "cell" columns, so cell n of the reply is
        // row.cells[4 + n]. For example, "Tank" goes to cells[5], which is "cell1". The first four
        // cells are left unset.
        for (int i = 0; i < 4; ++i)
            table.AddColumn("own" + std::to_string(i), DS_Table::kNumeric);
        const DS_Table::ColumnType types[] = {DS_Table::kNumeric, DS_Table::kString,  DS_Table::kNumeric,
                                              DS_Table::kNumeric, DS_Table::kNumeric, DS_Table::kBinary,
                                              DS_Table::kNumeric, DS_Table::kString,  DS_Table::kString};
        for (int i = 0; i < 9; ++i)
            table.AddColumn("cell" + std::to_string(i), types[i]);
        DS_Table::Row& row = table.AddRow(1);
        // The binary cell is made of slots of 16 bytes. The buffer starts as zeros, so each
        // address of 8 characters is followed by zeros up to the end of its slot.
        uint8_t ip[32] = {};
        std::memcpy(ip, "10.0.0.1", 8);
        std::memcpy(ip + 16, "10.0.0.2", 8);
        row.cells[4].Set(1.0);
        row.cells[5].Set(std::string("Tank"));
        row.cells[6].Set(2.0);
        row.cells[7].Set(9.0);
        row.cells[8].Set(1.0);
        row.cells[9].Set(ip, sizeof(ip));
        row.cells[10].Set(25000.0);
        row.cells[11].Set(std::string("calm"));
        row.cells[12].Set(std::string("4242"));
        NetKit::BitStream reply;
        // The id must come before the table, because the receiver tells messages apart by their
        // first byte.
        reply.Write(static_cast<uint8_t>(NetKit::kIDDatabaseQueryReply));
        table.Serialize(reply);
        service.Send(reply, packet.systemAddress);
    }
}
} // namespace

TEST_F(MasterServerScriptTests, ScriptsReadTheHostList)
{
    TestServicePeer service;
    void* arguments[] = {CreateManagedStringFromCString("localhost"), nullptr};
    // A value parameter is passed to managed code by address, while a string is passed as the
    // object itself. The variable must therefore live until the call returns.
    int32_t port = service.GetPort();
    arguments[1] = &port;
    CallProbeClassString("MasterServerProbes", "RequestHosts", arguments, 2);
    // The script passed "localhost"; the interface holds the resolved address.
    EXPECT_EQ(masterServer->GetIPAddress(), "127.0.0.1");
    // Both ends run on this thread, so each round lets the service answer and then steps the
    // client. 300 rounds of 10 ms give the exchange at least three seconds, and the loop ends once
    // a host arrives.
    for (int i = 0; i < 300 && masterServer->GetHostList().empty(); ++i)
    {
        Thread::Sleep(0.01);
        AnswerQuery(service);
        masterServer->NetworkStep();
    }
    // The two filled address slots become two array entries, 2.0 and 9.0 become "2/9", and the two
    // cells set to 1.0 read as True. "fish" is not in the reply table, so it has to come from the
    // script's side.
    EXPECT_EQ(CallProbeClassString("MasterServerProbes", "HostList", nullptr, 0),
              "Tank fish 2/9 10.0.0.1,10.0.0.2 25000 True True calm 4242;");
    EXPECT_EQ(CallProbeClassString("MasterServerProbes", "ClearAndCount", nullptr, 0), "0");
}

TEST_F(MasterServerScriptTests, ScriptsSetTheServiceEndpoints)
{
    // The string is what the script reads back after setting the values; the checks below make
    // sure that they also reached the native objects.
    EXPECT_EQ(CallProbeClassString("MasterServerProbes", "Settings", nullptr, 0),
              "3 True 127.0.0.1:5001 5001 127.0.0.2:6000 127.0.0.3:7000 pw True True");
    EXPECT_EQ(masterServer->GetUpdateRate(), 3);
    EXPECT_TRUE(network->GetUseNat());
    ASSERT_NE(network->GetConnectionTester(), nullptr);
}

TEST_F(MasterServerScriptTests, NatHostsAreReachedThroughTheFacilitator)
{
    TestServicePeer facilitator;
    void* arguments[] = {
        CreateManagedStringFromCString(("127.0.0.1:" + std::to_string(facilitator.GetPort())).c_str())};
    // The facilitator has not been polled yet, so "NoError" only says that the attempt began. The
    // loop below waits for the connection itself.
    EXPECT_EQ(CallProbeClassString("MasterServerProbes", "ConnectToNatHost", arguments, 1), "NoError");
    bool connected = false;
    for (int i = 0; i < 300 && !connected; ++i)
    {
        Thread::Sleep(0.01);
        network->NetworkStep();
        // The old value is kept in the condition, so a later packet of the same poll can't reset
        // the flag.
        for (const NetKit::Packet& packet : facilitator.Poll())
            connected = connected || packet.data[0] == NetKit::kIDNewIncomingConnection;
    }
    EXPECT_TRUE(connected);
    EXPECT_TRUE(network->GetUseNat());
}
