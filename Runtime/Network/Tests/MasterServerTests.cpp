// The master-server interface against a test master server in this process: host
// registration with its row ID, periodic updates, host lists with their fields, and
// replies that the interface must drop or trim.
#include "Platform/NetKit/DS_Table.h"
#include "Platform/NetKit/LightweightDatabaseClient.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"
#include "Runtime/Network/Tests/TestServicePeer.h"

#include <cstring>
#include <map>

using Messages = std::vector<std::string>;
using NetKit::DS_Table;

namespace
{
// The interface reads its time from here through FakeClock, so update periods and idle limits pass
// without waiting. The value is shared by all tests of the file and not reset between them; tests
// add to it and never set it back.
double g_FakeNow = 5000.0;
double FakeClock()
{
    return g_FakeNow;
}

// A row update as the master server received it.
struct ReceivedUpdate
{
    std::string table;
    bool hasRowID = false;
    // Read from every update, but it has a meaning only when hasRowID is true.
    uint32_t rowID = 0;
    std::map<std::string, DS_Table::Cell> cells;
};

// The master server: keeps one table per game type; an update without row ID adds a row and
// answers its new ID, a query answers the table with the four cells of its own in front and
// the host's GUID behind.
struct TestMasterServer
{
    TestServicePeer service;
    std::vector<ReceivedUpdate> updates;
    std::vector<std::string> queries;
    // Where the last host-list query came from.
    NetKit::SystemAddress querier;
    std::vector<uint32_t> removed;
    // Keyed by row ID. An entry stays after a remove request, which is only noted in removed, so a
    // later query would still list that row.
    std::map<uint32_t, ReceivedUpdate> rows;
    // The first registration of each test gets 7, and the tests rely on that number.
    uint32_t nextRowID = 7;

    // Handles what has arrived and returns. Each request has the same head: one message byte, the
    // table name and a password, followed by fields that depend on the message.
    void Serve()
    {
        for (NetKit::Packet& packet : service.Poll())
        {
            NetKit::BitStream in(packet.data.data(), packet.GetLength());
            in.IgnoreBits(8);
            std::string table, password;
            DS_Table::ReadText(in, table, 256);
            // The password is not checked, but it has to be read: the row ID and the cells lie
            // behind it in the stream.
            DS_Table::ReadText(in, password, 256);
            if (packet.data[0] == NetKit::kIDDatabaseUpdateRow)
                ReceiveUpdate(in, table, packet);
            else if (packet.data[0] == NetKit::kIDDatabaseQueryRequest)
            {
                queries.push_back(table);
                querier = packet.systemAddress;
                SendTable(packet.systemAddress);
            }
            else if (packet.data[0] == NetKit::kIDDatabaseRemoveRow)
            {
                uint32_t rowID = 0;
                in.Read(rowID);
                removed.push_back(rowID);
            }
        }
    }

    // Takes over after the common head and reads the fields in the order they were sent. An update
    // that names its row replaces the stored one whole and gets no answer; an update without a row
    // is stored under the next free ID, and that ID goes back to the sender.
    void ReceiveUpdate(NetKit::BitStream& in, const std::string& table, const NetKit::Packet& packet)
    {
        ReceivedUpdate update;
        update.table = table;
        uint8_t tag[3], mode = 0, count = 0;
        // The tag and the mode are not used afterwards; they are read to bring the stream to the
        // row ID.
        in.ReadBytes(tag, 3);
        in.Read(mode);
        in.Read(update.hasRowID);
        in.Read(update.rowID);
        in.Read(count);
        for (uint8_t i = 0; i < count; ++i)
        {
            NetKit::DatabaseCellUpdate cell;
            NetKit::LightweightDatabaseClient::ReadCellUpdate(in, cell);
            // Cells are kept by column name, so their order in the message does not matter, and a
            // name sent twice keeps its last value.
            update.cells[cell.columnName] = cell.cellValue;
        }
        updates.push_back(update);
        if (update.hasRowID)
        {
            rows[update.rowID] = update;
            return;
        }
        const uint32_t rowID = nextRowID++;
        rows[rowID] = update;
        NetKit::BitStream reply;
        reply.Write(static_cast<uint8_t>(kMasterServerReply));
        reply.Write(rowID);
        service.Send(reply, packet.systemAddress);
    }

    // The order of the columns is fixed by the indexes used elsewhere: four of the master server's
    // own at 0 to 3, eight that the host fills at 4 to 11, and the GUID at 12. A test that builds
    // its own rows writes to these positions directly, so a column added in the middle would shift
    // them.
    static DS_Table MakeTable()
    {
        DS_Table table;
        for (const char* own : {"Row", "System address", "Last ping", "Reserved"})
            table.AddColumn(own, DS_Table::kNumeric);
        table.AddColumn("NAT", DS_Table::kNumeric);
        table.AddColumn("Game name", DS_Table::kString);
        table.AddColumn("Connected players", DS_Table::kNumeric);
        table.AddColumn("Player limit", DS_Table::kNumeric);
        table.AddColumn("Password protected", DS_Table::kNumeric);
        table.AddColumn("IP address", DS_Table::kBinary);
        table.AddColumn("Port", DS_Table::kNumeric);
        table.AddColumn("Comment", DS_Table::kString);
        table.AddColumn("GUID", DS_Table::kString);
        return table;
    }

    void SendTable(const NetKit::SystemAddress& to)
    {
        DS_Table table = MakeTable();
        // The same order as columns 4 to 11 of MakeTable, so names[i] belongs into cell 4 + i;
        // "Port", for example, is names[6] and goes into cell 10.
        const char* names[] = {
            "NAT",  "Game name", "Connected players", "Player limit", "Password protected", "IP address",
            "Port", "Comment"};
        for (const auto& [rowID, update] : rows)
        {
            DS_Table::Row& row = table.AddRow(rowID);
            // A column the host did not send leaves its cell as AddRow made it.
            for (int i = 0; i < 8; ++i)
                if (auto found = update.cells.find(names[i]); found != update.cells.end())
                    row.cells[4 + i] = found->second;
            row.cells[12].Set("guid-" + std::to_string(rowID));
        }
        SendTable(table, to);
    }

    // Sends a table as it is, without looking at the stored rows, so a test can also answer with
    // rows that no host registered.
    void SendTable(const DS_Table& table, const NetKit::SystemAddress& to)
    {
        NetKit::BitStream reply;
        reply.Write(static_cast<uint8_t>(NetKit::kIDDatabaseQueryReply));
        table.Serialize(reply);
        service.Send(reply, to);
    }
};

class MasterServerTests : public NetworkTestWorld
{
protected:
    void SetUp() override
    {
        NetworkTestWorld::SetUp();
        ManagerContext& context = GetManagerContext();
        // The manager in this slot is kept and put back in TearDown; until then the slot holds the
        // interface made for this test.
        m_Previous = context.m_Managers[ManagerContext::kMasterServerInterface];
        interface = static_cast<MasterServerInterface*>(
            Object::Produce(ClassID::MasterServerInterface, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kMasterServerInterface] = interface;
        interface->SetClock(&FakeClock);
        interface->SetMasterServerAddress(master.service.GetAddress());
    }
    void TearDown() override
    {
        // The order matters: the base class cleans up while the interface still exists, then the
        // slot gets its old manager back, and only then is the interface destroyed. So the slot
        // never points to a destroyed object.
        NetworkTestWorld::TearDown();
        GetManagerContext().m_Managers[ManagerContext::kMasterServerInterface] = m_Previous;
        DestroyObjectNow(interface);
    }

    // Pumps the managers, the interface and the master server until the condition holds.
    bool Serve(const std::function<bool()>& condition, double seconds = 3.0)
    {
        // In each round the master server answers first, then the interface updates, and the
        // condition is asked last, so it sees the result of that round. A condition that is always
        // false turns this into a plain wait for the given seconds, which tests use to show that
        // nothing is sent.
        return PumpUntil(
            [&] {
                master.Serve();
                if (host != nullptr)
                    Use(*host);
                interface->Update();
                return condition();
            },
            seconds);
    }

    // Starts a server for four connections, registers it and returns once the master server's
    // reply has given it a row ID; until then GetRowID is -1.
    NetworkManager& StartRegisteredServer()
    {
        NetworkManager& server = MakeManager();
        StartServer(server, 4);
        Use(server);
        // Must be set before Serve, which hands this manager to Use ahead of every update of the
        // interface.
        host = &server;
        interface->RegisterHost("fish", "Tank", "calm water");
        // An ASSERT would not compile here, since it returns without a value; a failed
        // registration is noted and the test goes on.
        EXPECT_TRUE(Serve([&] { return interface->GetRowID() != -1; }));
        return server;
    }

    TestMasterServer master;
    MasterServerInterface* interface = nullptr;
    // The manager whose game the interface registers.
    NetworkManager* host = nullptr;

private:
    GameManager* m_Previous = nullptr;
};
} // namespace

TEST_F(MasterServerTests, RegistrationAndHostListRoundTrip)
{
    NetworkManager& server = MakeManager();
    server.SetIncomingPassword("door");
    StartServer(server, 4);
    // Drops what the server start sent, so that the next comparison sees only the master server's
    // events.
    TakeMessages();
    Use(server);
    host = &server;
    TestLogRecorder log;
    interface->RegisterHost("fish", "Tank", "calm water");
    ASSERT_TRUE(Serve([&] { return interface->GetRowID() != -1; }));
    EXPECT_EQ(TakeMessages(), Messages{"OnMasterServerEvent:3"});
    EXPECT_EQ(interface->GetRowID(), 7);
    EXPECT_TRUE(interface->IsRegistered());
    ASSERT_EQ(master.updates.size(), 1u);
    const ReceivedUpdate& update = master.updates[0];
    EXPECT_EQ(update.table, "fish");
    EXPECT_FALSE(update.hasRowID);
    EXPECT_EQ(update.cells.size(), 8u);
    // The row carries the host's own addresses, 16 bytes each. A host whose only interface is
    // the loopback has none: that is logged, and the row is sent all the same.
    IPTextBuffers addresses{};
    const int count = GetIPs(addresses);
    // The cell is one run of fixed slots without a count, so two addresses make 32 bytes and none
    // makes an empty cell.
    std::vector<uint8_t> ipBytes;
    for (int i = 0; i < count; ++i)
        ipBytes.insert(ipBytes.end(), addresses[i].begin(), addresses[i].end());
    EXPECT_EQ(update.cells.at("IP address").bytes, ipBytes);
    EXPECT_EQ(log.CountContaining("Could not retreive internal IP address. Host registration failed."),
              count == 0 ? 1u : 0u);
    // The list then offers an address whatever this host has, as a master lists a host that
    // registered from a machine with one.
    constexpr char kListedAddress[kIPTextSize] = "10.1.2.3";
    // The change is made in the master server's stored row, so it shows in the next list but not
    // in the update checked above. The array is a full slot: the text is followed by zeros up to
    // its end.
    master.rows[7].cells["IP address"].Set(reinterpret_cast<const uint8_t*>(kListedAddress), sizeof(kListedAddress));

    interface->QueryHostList("fish");
    ASSERT_TRUE(Serve([&] { return !interface->GetHostList().empty(); }));
    EXPECT_EQ(master.queries, std::vector<std::string>{"fish"});
    EXPECT_EQ(TakeMessages(), Messages{"OnMasterServerEvent:4"});
    // This name hides the fixture's pointer of the same name, which Serve goes on using.
    const HostDataRecord& host = interface->GetHostList()[0];
    EXPECT_EQ(host.useNat, 0);
    EXPECT_EQ(host.gameType, "fish");
    EXPECT_EQ(host.gameName, "Tank");
    EXPECT_EQ(host.comment, "calm water");
    // No client yet: the playing host itself, and its four connections plus itself.
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 5);
    EXPECT_TRUE(host.passwordProtected);
    EXPECT_EQ(host.port, server.GetLocalPort());
    EXPECT_EQ(host.guid, "guid-7");
    EXPECT_EQ(host.ip, std::vector<std::string>{kListedAddress});

    // Unregistering removes the row and forgets the registration.
    interface->UnregisterHost();
    ASSERT_TRUE(Serve([&] { return !master.removed.empty(); }));
    EXPECT_EQ(master.removed, std::vector<uint32_t>{7});
    EXPECT_EQ(interface->GetRowID(), -1);
    EXPECT_FALSE(interface->IsRegistered());
}

TEST_F(MasterServerTests, PlayerCountsOfPlayingAndDedicatedHosts)
{
    NetworkManager& server = MakeManager();
    StartServer(server, 8);
    Use(server);
    // The playing host counts itself in both numbers: 0 clients + 1 = 1 and 8 connections + 1 = 9.
    // A dedicated one gives 0 and 8. The switch alone therefore changes the row, which is why
    // UpdateHostRow returns true again in the second round.
    for (const bool dedicated : {false, true})
    {
        SCOPED_TRACE(dedicated);
        interface->SetDedicatedServer(dedicated);
        ASSERT_TRUE(interface->UpdateHostRow());
        EXPECT_EQ(interface->GetHostCells()[2].cellValue.numeric, dedicated ? 0.0 : 1.0);
        EXPECT_EQ(interface->GetHostCells()[3].cellValue.numeric, dedicated ? 8.0 : 9.0);
        // Nothing changed since: the row is the same.
        EXPECT_FALSE(interface->UpdateHostRow());
    }
}

TEST_F(MasterServerTests, UpdatesGoOutOnlyWhenTheRowChanges)
{
    NetworkManager& server = StartRegisteredServer();
    interface->SetUpdateRate(1);
    // Two seconds pass the update rate of 1, so an update would be due; that none arrives is down
    // to the unchanged row and not to the clock.
    g_FakeNow += 2.0;
    Serve([] { return false; }, 0.3);
    // Still the same row: nothing sent.
    EXPECT_EQ(master.updates.size(), 1u);

    NetworkManager& client = MakeManager();
    ASSERT_EQ(client.Connect("127.0.0.1", server.GetLocalPort(), 0, ""), kNoError);
    // The interface is not updated while the client connects. The clock then moves on, and the
    // next update finds both a new count and a period that has passed.
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    g_FakeNow += 2.0;
    ASSERT_TRUE(Serve([&] { return master.updates.size() == 2; }));
    const ReceivedUpdate& update = master.updates[1];
    // With its row ID in the update the host changes its old row instead of adding a second one.
    // The count is one client and the playing host.
    EXPECT_TRUE(update.hasRowID);
    EXPECT_EQ(update.rowID, 7u);
    EXPECT_EQ(update.cells.at("Connected players").numeric, 2.0);
}

TEST_F(MasterServerTests, RefusedRegistrationsSendTheirEvent)
{
    struct Case
    {
        const char* gameType;
        const char* gameName;
        bool serverRunning;
        const char* message;
    };
    // The first two are refused for an empty game type and an empty game name although a server is
    // running; the third has both names but no server.
    const Case cases[] = {
        {"", "Tank", true, "OnMasterServerEvent:0"},
        {"fish", "", true, "OnMasterServerEvent:1"},
        {"fish", "Tank", false, "OnMasterServerEvent:2"},
    };
    NetworkManager& running = MakeManager();
    StartServer(running, 4);
    NetworkManager& idle = MakeManager();
    TakeMessages();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Use(c.serverRunning ? running : idle);
        interface->RegisterHost(c.gameType, c.gameName, "");
        EXPECT_EQ(TakeMessages(), Messages{c.message});
    }
    // Gives a late message time to arrive. The master server must see neither an update nor even a
    // connection.
    Serve([] { return false; }, 0.3);
    EXPECT_TRUE(master.updates.empty());
    EXPECT_EQ(master.service.GetPeer().NumberOfConnections(), 0u);
}

TEST_F(MasterServerTests, HostListRowsAreCheckedOneByOne)
{
    TestLogRecorder log;
    // A real query comes first, because it opens the connection over which the crafted table and
    // the broken messages are sent.
    interface->QueryHostList("fish");
    ASSERT_TRUE(Serve([&] { return master.queries.size() == 1; }));

    // Two whole rows, one without a port, one whose address cell is not a whole number of slots.
    DS_Table table = TestMasterServer::MakeTable();
    // The size must be at least 8, as that many characters of the address are copied. They come
    // without a terminator; the zeros behind them end the text.
    auto fill = [&](uint32_t rowID, double port, size_t ipBytes) {
        DS_Table::Row& row = table.AddRow(rowID);
        row.cells[5].Set("Tank " + std::to_string(rowID));
        std::vector<uint8_t> ip(ipBytes, 0);
        std::memcpy(ip.data(), "10.0.0.1", 8);
        row.cells[9].Set(ip.data(), ip.size());
        row.cells[10].Set(port);
        row.cells[12].Set("g" + std::to_string(rowID));
    };
    // The first row has two slots, and the empty second one adds no address. The second row has
    // port 0 and is left out of the list. The third has 20 bytes, one slot and 4 more, so it stays
    // in the list but without addresses. That makes two entries.
    fill(1, 25000, 32);
    fill(2, 0, 16);
    fill(3, 25001, 20);
    // The query peer is the master server's only connection.
    TakeMessages();
    ASSERT_EQ(master.service.GetPeer().NumberOfConnections(), 1u);
    const NetKit::SystemAddress to = interface->GetQueryPeer().GetInternalID();
    master.SendTable(table, to);
    ASSERT_TRUE(Serve([&] { return interface->GetHostList().size() == 2; }));
    EXPECT_EQ(TakeMessages(), (Messages{"OnMasterServerEvent:4", "OnMasterServerEvent:4"}));
    EXPECT_EQ(log.CountContaining("Received malformed data in the host list from the master server"), 1u);
    EXPECT_EQ(log.CountContaining("Malformed data inside IP information packet. Size was 20"), 1u);
    EXPECT_EQ(interface->GetHostList()[0].ip, std::vector<std::string>{"10.0.0.1"});
    EXPECT_TRUE(interface->GetHostList()[1].ip.empty());
    EXPECT_EQ(interface->GetHostList()[1].comment, "");

    // A cut reply empties the list; short row IDs and over-long texts are dropped.
    const size_t before = log.GetMessages().size();
    master.service.Send(std::vector<uint8_t>{NetKit::kIDDatabaseQueryReply, 0, 13, 0}, to);
    // A row ID takes four bytes and only two follow, so the interface must not take this for a
    // registration.
    master.service.Send(std::vector<uint8_t>{kMasterServerReply, 1, 2}, to);
    master.service.Send(std::vector<uint8_t>{kMasterServerHostList, 0, 0, 1, 0, 'h', 'i'}, to);
    ASSERT_TRUE(Serve([&] { return log.GetMessages().size() >= before + 3 && interface->GetHostList().empty(); }));
    EXPECT_EQ(interface->GetRowID(), -1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MasterServerTests, IdleQueryPeerShutsDown)
{
    interface->QueryHostList("fish");
    ASSERT_TRUE(Serve([&] { return master.queries.size() == 1; }));
    EXPECT_TRUE(interface->GetQueryPeer().IsActive());
    // After 19 seconds without traffic the peer still runs, after 21 it is gone: the limit lies
    // between the two, and a single Update is enough to apply it.
    g_FakeNow += 19.0;
    Serve([] { return false; }, 0.3);
    EXPECT_TRUE(interface->GetQueryPeer().IsActive());
    g_FakeNow += 2.0;
    interface->Update();
    EXPECT_FALSE(interface->GetQueryPeer().IsActive());
}

// Message 201 moves the interface to another master server and facilitator: it queries the new
// master server for its game type at once, and logs the move only at a log level above 0.
TEST_F(MasterServerTests, RedirectMovesHostListQueriesToTheNewMasterServer)
{
    NetworkManager& manager = MakeManager();
    Use(manager);
    TestMasterServer moved;
    const NetKit::SystemAddress facilitator(0x0100007Fu, 50123);
    struct Step
    {
        TestMasterServer* from;
        TestMasterServer* to;
        int logLevel;
    };
    // The first query does two things for the redirect: it tells the interface which game type to
    // ask for again, and it gives the master server the querier address to send to.
    interface->QueryHostList("fish");
    ASSERT_TRUE(Serve([&] { return master.queries.size() == 1; }));
    // The second step starts where the first ended: moved can send the interface back only because
    // the query of the first step filled its querier.
    for (const Step& step : {Step{&master, &moved, 0}, Step{&moved, &master, 1}})
    {
        manager.SetDebugLevel(step.logLevel);
        // The first master server already has a query from before, so the wait looks for one more
        // and not for any.
        const size_t queriesBefore = step.to->queries.size();
        NetKit::BitStream redirect;
        // One message byte, then the address of the new master server, then that of the
        // facilitator.
        redirect.Write(static_cast<uint8_t>(kMasterServerRedirect));
        NetKit::WriteSystemAddress(redirect, step.to->service.GetAddress());
        NetKit::WriteSystemAddress(redirect, facilitator);
        // A new recorder for each step, so that lines of one step are not counted in the other.
        TestLogRecorder log;
        ASSERT_TRUE(step.from->service.Send(redirect, step.from->querier));
        // Serve would poll only the fixture's master server; here both must be polled, as either
        // may be the one queried.
        ASSERT_TRUE(PumpUntil([&] {
            master.Serve();
            moved.Serve();
            interface->Update();
            return step.to->queries.size() > queriesBefore;
        }));
        EXPECT_EQ(step.to->queries.back(), "fish");
        EXPECT_TRUE(interface->GetMasterServerAddress() == step.to->service.GetAddress());
        EXPECT_TRUE(manager.GetFacilitatorAddress(false) == facilitator);
        const size_t expected = step.logLevel > 0 ? 1u : 0u;
        EXPECT_EQ(log.CountContaining("Redirecting master server host list queries to " +
                                      step.to->service.GetAddress().ToString()),
                  expected);
        EXPECT_EQ(log.CountContaining("Changing facilitator location to " + facilitator.ToString()), expected);
    }
}
