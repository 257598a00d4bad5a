// A server and clients in one process over loopback: the handshake and the player tables,
// the script messages in order, leaving and disconnecting, refused connections, malformed
// packets from a peer that talks to the manager directly through the kit, a forged pong, an
// unsecured answer to a client that asked for security, a flood from joined players and
// connections that never introduce themselves.
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using NetworkManagerTests = NetworkTestWorld;
using Messages = std::vector<std::string>;

namespace
{
void ConnectClient(NetworkManager& client, uint16_t port, const std::string& password = std::string())
{
    ASSERT_EQ(client.Connect("127.0.0.1", port, 0, password), 0);
}
} // namespace

TEST_F(NetworkManagerTests, ClientsJoinLeaveAndTheServerShutsDown)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 4);
    EXPECT_TRUE(server.IsServer());
    EXPECT_EQ(server.GetPlayerID(), 0);
    EXPECT_EQ(TakeMessages(), Messages{"OnServerInitialized:0"});

    ConnectClient(client, port);
    // Until the reply arrives the client is neither connected nor numbered.
    EXPECT_EQ(client.GetPeerType(), 0);
    EXPECT_EQ(client.GetPlayerID(), -1);
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(TakeMessages(), (Messages{"OnPlayerConnected:1", "OnConnectedToServer"}));
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(server.GetConnections(), std::vector<int>{1});
    EXPECT_EQ(client.GetConnections(), std::vector<int>{0});
    EXPECT_EQ(server.GetGUID(1), client.GetLocalGUID());
    EXPECT_EQ(server.GetPort(1), client.GetLocalPort());
    EXPECT_EQ(server.GetIPAddress(1), "127.0.0.1");
    EXPECT_EQ(server.GetIPAddress(7), "");
    EXPECT_EQ(client.GetPort(0), port);
    EXPECT_EQ(client.GetExternalPort(), client.GetLocalPort());

    // The welcome message carried two batches: the client owns IDs 50 to 149.
    const NetworkViewID clientID = client.AllocateViewID();
    EXPECT_EQ(clientID, NetworkViewID::Allocated(50));
    EXPECT_EQ(server.FindOwner(clientID), 1);
    EXPECT_TRUE(client.IsViewIDMine(clientID));
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::Allocated(1));
    EXPECT_FALSE(client.IsViewIDMine(NetworkViewID::Allocated(1)));

    NetworkManager& second = MakeManager();
    ConnectClient(second, port);
    ASSERT_TRUE(PumpUntil([&] { return second.IsClient(); }));
    EXPECT_EQ(second.GetPlayerID(), 2);
    TakeMessages();

    // The first client leaves; a newcomer gets a new ID but the leaver's init index.
    client.Disconnect(200, true);
    EXPECT_EQ(TakeMessages(), Messages{"OnDisconnectedFromServer:19"});
    EXPECT_EQ(client.GetPeerType(), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    EXPECT_EQ(TakeMessages(), Messages{"OnPlayerDisconnected:1"});
    NetworkManager& third = MakeManager();
    ConnectClient(third, port);
    ASSERT_TRUE(PumpUntil([&] { return third.IsClient(); }));
    EXPECT_EQ(third.GetPlayerID(), 3);
    EXPECT_EQ(server.GetConnections(), (std::vector<int>{2, 3}));
    EXPECT_EQ(server.GetPlayers()[1].initIndex, 0);
    TakeMessages();

    // A disconnected peer sends nothing; a server that stops tells both clients.
    client.Disconnect(0, true);
    EXPECT_TRUE(TakeMessages().empty());
    server.Disconnect(200, true);
    EXPECT_EQ(TakeMessages(), Messages{"OnDisconnectedFromServer:19"});
    ASSERT_TRUE(PumpUntil([&] { return !second.IsClient() && !third.IsClient(); }));
    EXPECT_EQ(TakeMessages(), (Messages{"OnDisconnectedFromServer:19", "OnDisconnectedFromServer:19"}));
    EXPECT_TRUE(second.GetConnections().empty());
}

TEST_F(NetworkManagerTests, RefusedConnectionsReportTheirError)
{
    struct Case
    {
        const char* name;
        int connections;
        const char* serverPassword;
        const char* clientPassword;
        const char* expected;
    };
    // Passwords longer than the field that carries them, whose first 255 bytes are right.
    const std::string field(NetKit::Peer::kMaxPasswordLength, 'r');
    const std::string beyond = field + "+anything";
    const Case cases[] = {
        {"wrong password", 4, "reef", "rock", "OnFailedToConnect:23"},
        {"missing password", 4, "reef", "", "OnFailedToConnect:23"},
        {"too many players", 0, "", "", "OnFailedToConnect:18"},
        {"client's password beyond the field", 4, field.c_str(), beyond.c_str(), "OnFailedToConnect:23"},
        {"server's password beyond the field", 4, beyond.c_str(), field.c_str(), "OnFailedToConnect:23"},
    };
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TestLogRecorder log;
        const uint16_t port = StartServer(server, test.connections);
        server.SetIncomingPassword(test.serverPassword);
        EXPECT_EQ(server.IsPasswordProtected(), test.serverPassword[0] != '\0');
        TakeMessages();
        ConnectClient(client, port, test.clientPassword);
        ASSERT_TRUE(PumpUntil([&] { return !listener->received.empty(); }));
        EXPECT_EQ(TakeMessages(), Messages{test.expected});
        EXPECT_EQ(server.GetPlayerCount(), 0);
        EXPECT_FALSE(client.IsClient());
        server.Disconnect(0, true);
        TakeMessages();
    }

    // The password beyond the field is compared whole, and reported at both ends.
    {
        TestLogRecorder log;
        server.SetIncomingPassword(beyond);
        EXPECT_EQ(server.GetIncomingPassword(), beyond);
        ConnectClient(client, 1, beyond.c_str());
        EXPECT_EQ(log.CountContaining("more than the 255 a connecting player can send"), 1u);
        EXPECT_EQ(log.CountContaining("more than the 255 a connection carries"), 1u);
        server.SetIncomingPassword("");
        client.Disconnect(0, true);
    }

    // With the right password the same server accepts.
    const uint16_t port = StartServer(server, 4);
    server.SetIncomingPassword("reef");
    ConnectClient(client, port, "reef");
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
}

// Security and the password set before a server starts stay in force; a client's connect
// resets both, but keeps the client's demand for a secured server.
TEST_F(NetworkManagerTests, SecuredServerKeepsItsSettingsThroughTheStart)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    server.InitializeSecurity();
    server.SetIncomingPassword("coral");
    const uint16_t port = StartServer(server, 2);
    EXPECT_TRUE(server.GetPeer().IsSecurityEnabled());
    EXPECT_EQ(server.GetIncomingPassword(), "coral");
    TestLogRecorder log;
    server.InitializeSecurity();
    EXPECT_EQ(log.CountContaining("You may not be connected when initializing security layer."), 1u);

    client.InitializeSecurity();
    client.SetIncomingPassword("kelp");
    ConnectClient(client, port, "coral");
    EXPECT_FALSE(client.GetPeer().IsSecurityEnabled());
    EXPECT_TRUE(client.IsSecurityRequired());
    EXPECT_FALSE(client.IsPasswordProtected());
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(server.GetConnections(), std::vector<int>{1});
}

TEST_F(NetworkManagerTests, StartAndConnectFailuresReturnTheirCodes)
{
    NetworkManager& server = MakeManager();
    NetworkManager& other = MakeManager();
    const uint16_t port = StartServer(server, 2);
    TestLogRecorder log;
    // The port is taken.
    EXPECT_EQ(other.InitializeServer(2, port, false), -2);
    EXPECT_EQ(log.CountContaining("Is the listen port already in use?"), 1u);
    EXPECT_EQ(other.Connect(std::vector<std::string>{}, port, 0, ""), -4);
    EXPECT_EQ(other.Connect("127.0.0.1", 70000, 0, ""), -3);
    // A list of empty hosts does nothing.
    EXPECT_EQ(other.Connect(std::vector<std::string>{"", ""}, port, 0, ""), 0);
}

TEST_F(NetworkManagerTests, HostListConnectsToTheFirstThatAnswers)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 2);
    ASSERT_EQ(client.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.1"}, port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(server.GetPlayerCount(), 1);
}

// A pong from a system that was not pinged, answering first, does not choose the server: the
// client waits for a host of its list and hands its password to that one only.
TEST_F(NetworkManagerTests, HostListConnectIgnoresAForgedPong)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 2);
    server.SetIncomingPassword("reef");
    ASSERT_EQ(client.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.1"}, port, 0, "reef"), 0);

    // The forger: a UDP socket that sends the kit's unconnected pong to the client at once.
    const int forger = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(forger, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(forger, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
    const uint8_t pong[15] = {0xFF, 0xFF, 'V', 'X', 'N', 'K', 3, 0, 0, 0, 0, 0, 0, 0, 0};
    sockaddr_in target = local;
    target.sin_port = htons(static_cast<uint16_t>(client.GetLocalPort()));
    ASSERT_EQ(sendto(forger, pong, sizeof(pong), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target)),
              static_cast<ssize_t>(sizeof(pong)));

    // Only the client runs, so the server's own pong cannot come first.
    TestLogRecorder log;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
    {
        Use(client);
        client.ProcessPackets();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log.CountContaining("which was not pinged, ignored"), 1u);
    uint8_t received[64];
    EXPECT_LT(recv(forger, received, sizeof(received), 0), 0);
    close(forger);

    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(client.GetPort(0), port);
    EXPECT_EQ(server.GetPlayerCount(), 1);
}

// A client told to use security (a script's InitializeSecurity before its connect) does not
// join a server that answers without it, so a redirected client keeps its password.
TEST_F(NetworkManagerTests, ClientThatAsksForSecurityRefusesAnUnsecuredServer)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 2);
    server.SetIncomingPassword("coral");
    TakeMessages();
    client.InitializeSecurity();
    ConnectClient(client, port, "coral");
    TestLogRecorder log;
    ASSERT_TRUE(PumpUntil([&] { return !listener->received.empty(); }));
    EXPECT_EQ(TakeMessages(), Messages{"OnFailedToConnect:21"});
    EXPECT_EQ(log.CountContaining("did not secure the connection"), 1u);
    EXPECT_EQ(server.GetPlayerCount(), 0);
    EXPECT_FALSE(client.IsClient());

    // The demand lasts until the client's game ends; a later connect follows the server.
    client.Disconnect(0, true);
    EXPECT_FALSE(client.IsSecurityRequired());
    ConnectClient(client, port, "coral");
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
}

TEST_F(NetworkManagerTests, SendingAndReceivingGroupsPerPlayer)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    ConnectClient(client, StartServer(server, 2));
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    const NetKit::SystemAddress address = server.GetPlayerAddress(1);
    server.SetSendingEnabled(1, 3, false);
    server.SetReceivingEnabled(1, 4, false);
    EXPECT_FALSE(server.IsSendingEnabled(address, 3));
    EXPECT_TRUE(server.IsSendingEnabled(address, 4));
    EXPECT_FALSE(server.IsReceivingEnabled(address, 4));
    EXPECT_FALSE(server.IsReceivingEnabled(address, 32));
    server.SetSendingEnabled(40, false);
    EXPECT_EQ(server.GetSendingEnabledGroups(), ~0u);
    server.SetSendingEnabled(5, false);
    EXPECT_EQ(server.GetSendingEnabledGroups(), ~(1u << 5));
    TestLogRecorder log;
    server.SetSendingEnabled(9, 1, true);
    EXPECT_EQ(log.CountContaining("SetSendingEnabled failed because the player is not connected."), 1u);
    EXPECT_GE(server.GetLastPing(1), 0);
    EXPECT_EQ(server.GetLastPing(9), -1);
}

// A raw kit peer sends crafted messages to a server manager; none may crash it or change
// its player table, and the server still registers a proper client afterwards.
TEST_F(NetworkManagerTests, MalformedPacketsToTheServerAreDropped)
{
    NetworkManager& server = MakeManager();
    const uint16_t port = StartServer(server, 4);
    NetKit::Peer raw;
    ASSERT_EQ(raw.Startup(2, 1, NetKit::SocketDescriptor{}, 0), NetKit::StartupResult::kStarted);
    ASSERT_TRUE(raw.Connect("127.0.0.1", port, nullptr, 0));
    bool accepted = false;
    ASSERT_TRUE(PumpUntil([&] {
        while (std::unique_ptr<NetKit::Packet> packet = raw.Receive())
            accepted = accepted || packet->data[0] == NetKit::kIDConnectionRequestAccepted;
        return accepted;
    }));
    const NetKit::SystemAddress serverAddress(0x0100007F, port);

    const std::vector<std::vector<uint8_t>> packets = {
        {kClientInitRequest},                                                            // no protocol version
        {kClientInitRequest, 0, 0},                                                      // truncated version
        {NetKit::kIDTimestamp, 1, 2, 3, 4, 5, 6, 7, 8},                                  // timestamp without id
        {NetKit::kIDTimestamp, 1, 2},                                                    // short timestamp
        {kStateUpdate},                                                                  // no view ID
        {kStateUpdate, 0x40},                                                            // view ID cut short
        {NetKit::kIDTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kStateUpdateInitial, 0x80, 0x00}, // long form cut short
        {kClientInitReply, 0, 0, 0, 1},                                                  // a reply sent to a server
        {NetKit::kIDConnectionRequestAccepted}, // kit notices forged by a peer: the kit drops them
        {NetKit::kIDTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, NetKit::kIDDisconnectionNotification},
        {250, 1, 2, 3}, // unknown id
    };
    TestLogRecorder log;
    for (const std::vector<uint8_t>& packet : packets)
        ASSERT_TRUE(raw.Send(packet.data(), packet.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                             serverAddress, false));
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("Unhandled message 250") == 1; }));
    EXPECT_EQ(server.GetPlayerCount(), 0);
    EXPECT_EQ(log.CountContaining("Unhandled message 27 from"), 2u);
    EXPECT_EQ(log.CountContaining("Truncated client init request"), 2u);
    EXPECT_EQ(log.CountContaining("Truncated state update"), 3u);
    EXPECT_EQ(log.CountContaining("Unexpected initialization message"), 1u);

    // A proper request registers the raw peer once; a repeat is ignored.
    const std::vector<uint8_t> request = {kClientInitRequest, 0, 0, 0, 1};
    for (int i = 0; i < 2; ++i)
        raw.Send(request.data(), request.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress,
                 false);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("Unexpected client init request") == 1; }));
    EXPECT_EQ(server.GetConnections(), std::vector<int>{1});
}

// A raw kit peer plays the server and answers a client manager with broken handshake replies;
// the client stays unconnected until a sound reply arrives.
TEST_F(NetworkManagerTests, MalformedHandshakeRepliesLeaveTheClientUnconnected)
{
    NetKit::Peer raw;
    ASSERT_EQ(raw.Startup(4, 1, NetKit::SocketDescriptor{}, 0), NetKit::StartupResult::kStarted);
    raw.SetMaximumIncomingConnections(2);
    NetworkManager& client = MakeManager();
    ConnectClient(client, raw.GetInternalID().port);
    NetKit::SystemAddress clientAddress;
    ASSERT_TRUE(PumpUntil([&] {
        while (std::unique_ptr<NetKit::Packet> packet = raw.Receive())
            if (packet->data[0] == kClientInitRequest)
                clientAddress = packet->systemAddress;
        return !clientAddress.IsUnassigned();
    }));

    auto reply = [](std::initializer_list<int32_t> fields) {
        NetKit::BitStream stream;
        stream.Write(static_cast<uint8_t>(kClientInitReply));
        for (int32_t field : fields)
            stream.Write(field);
        return stream;
    };
    const NetKit::BitStream broken[] = {
        reply({1, 0, 5}),                       // header cut short
        reply({1, 0, 5, 0, 1, 0}),              // batch size 0
        reply({1, 0, 5, 50, -1}),               // negative batch count
        reply({1, 0, 5, 50, 0x7FFFFFFF, 1, 2}), // more batches than the message holds
    };
    TestLogRecorder log;
    for (const NetKit::BitStream& stream : broken)
        raw.Send(stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, clientAddress, false);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("Malformed initialization message") == 4; }));
    EXPECT_EQ(client.GetPeerType(), 0);
    EXPECT_EQ(client.GetPlayerID(), -1);

    // Batch indices whose IDs the packed form cannot carry are skipped; the others are used.
    raw.Send(reply({1, 0, 5, 50, 3, -4, 20000000, 7}), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
             clientAddress, false);
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
    EXPECT_EQ(client.GetPlayerID(), 5);
    EXPECT_EQ(log.CountContaining("Invalid view id batch"), 2u);
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::Allocated(350));
}

TEST_F(NetworkManagerTests, MessageQueuePausedTakesNoPackets)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 2);
    server.SetMessageQueueRunning(false);
    ConnectClient(client, port);
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(server.GetPlayerCount(), 0);
    server.SetMessageQueueRunning(true);
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
}

// Nobody listens on the port: the kit gives up after its attempts (about 6 s).
TEST_F(NetworkManagerTests, ConnectionAttemptToNobodyFails)
{
    NetKit::Peer placeholder;
    ASSERT_EQ(placeholder.Startup(1, 1, NetKit::SocketDescriptor{}, 0), NetKit::StartupResult::kStarted);
    const uint16_t port = placeholder.GetInternalID().port;
    placeholder.Shutdown(0);
    NetworkManager& client = MakeManager();
    ConnectClient(client, port);
    ASSERT_TRUE(PumpUntil([&] { return !listener->received.empty(); }, 10.0));
    EXPECT_EQ(TakeMessages(), Messages{"OnFailedToConnect:15"});
    EXPECT_EQ(client.GetPeerType(), 0);
}

// The serialized fields, and the prefab table: ordered by GUID word by word, a repeated GUID
// keeps its first prefab, and the reverse table is built on load.
TEST_F(NetworkManagerTests, FieldsAndPrefabTableRoundTrip)
{
    NetworkManager& source = MakeManager();
    source.SetDebugLevel(2);
    source.SetSendRate(30.0f);
    source.GetAssetToPrefab()[GUID{{1, 0, 0, 0}}] = PPtr<GameObject>::FromInstanceID(10);
    source.GetAssetToPrefab()[GUID{{0, 5, 0, 0}}] = PPtr<GameObject>::FromInstanceID(20);
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(source, bytes, 0);
    ASSERT_GE(bytes.size(), 12u);
    int32_t debugLevel = 0, count = 0;
    uint32_t firstWord = 0;
    std::memcpy(&debugLevel, bytes.data(), 4);
    std::memcpy(&count, bytes.data() + 8, 4);
    std::memcpy(&firstWord, bytes.data() + 12, 4);
    EXPECT_EQ(debugLevel, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(firstWord, 0u); // {0, 5, 0, 0} sorts first

    NetworkManager& copy = MakeManager();
    ReadObjectFromBuffer(copy, bytes, 0);
    copy.PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(copy.GetDebugLevel(), 2);
    EXPECT_EQ(copy.GetSendRate(), 30.0f);
    ASSERT_EQ(copy.GetAssetToPrefab().size(), 2u);
    EXPECT_EQ(copy.GetAssetToPrefab().at(GUID{{0, 5, 0, 0}}).GetInstanceID(), 20);
    ASSERT_EQ(copy.GetPrefabToAsset().size(), 2u);
    EXPECT_EQ(copy.GetPrefabToAsset().at(10), (GUID{{1, 0, 0, 0}}));

    // Give the second pair the first one's GUID.
    const size_t pairSize = (bytes.size() - 12) / 2;
    std::memcpy(bytes.data() + 12 + pairSize, bytes.data() + 12, 16);
    ReadObjectFromBuffer(copy, bytes, 0);
    ASSERT_EQ(copy.GetAssetToPrefab().size(), 1u);
    EXPECT_EQ(copy.GetAssetToPrefab().begin()->second.GetInstanceID(), 20);
}

// The quit hook ends the game only when the application really quits.
TEST_F(NetworkManagerTests, ClearRuntimeStateOnlyAtQuit)
{
    auto* input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(input, nullptr);
    GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kInputManager];
    GameManager* const previous = slot;
    slot = input;
    NetworkManager& server = MakeManager();
    StartServer(server, 2);
    server.SetMinimumAllocatableViewIDs(300);

    input->SetShouldQuit(false);
    server.ClearRuntimeState();
    EXPECT_TRUE(server.IsServer());
    input->SetShouldQuit(true);
    server.ClearRuntimeState();
    EXPECT_EQ(server.GetPeerType(), 0);
    EXPECT_EQ(server.GetMinimumAllocatableViewIDs(), 100);

    slot = previous;
    DestroyObjectNow(input);
}

// ENet connect attempts that never finish ENet's own handshake, from one address at a high
// rate: an honest client joins meanwhile, and the attempts turned away are logged at most
// once a second.
TEST_F(NetworkManagerTests, AHalfOpenFloodIsLoggedAtABoundedRateWhileOthersJoin)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 4);
    ENetAddress from{};
    enet_address_set_host(&from, "127.0.0.2");
    ENetHost* flood = enet_host_create(&from, 64, 33, 0, 0);
    ASSERT_NE(flood, nullptr);
    // Deaf: it never hears the answers, so none of its attempts finishes ENet's handshake.
    flood->intercept = [](ENetHost*, ENetEvent*) { return 1; };
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = port;
    size_t next = 0;
    const auto floodOnce = [&] {
        if (enet_host_connect(flood, &target, 33, 0) == nullptr)
        {
            enet_peer_reset(&flood->peers[next++ % flood->peerCount]);
            enet_host_connect(flood, &target, 33, 0);
        }
        enet_host_flush(flood);
    };
    TestLogRecorder log;
    const auto started = std::chrono::steady_clock::now();
    PumpUntil(
        [&] {
            floodOnce();
            return false;
        },
        1.5);
    ConnectClient(client, port, "");
    ASSERT_TRUE(PumpUntil(
        [&] {
            floodOnce();
            return client.IsClient();
        },
        5.0));
    PumpUntil(
        [&] {
            floodOnce();
            return false;
        },
        1.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const size_t lines = log.CountContaining("connection attempts before their handshake");
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, static_cast<size_t>(seconds / NetworkManager::kRefusalLogInterval) + 1);
    EXPECT_EQ(log.CountContaining("the last from 127.0.0.2"), lines);
    enet_host_destroy(flood);
}

namespace
{
// The process's resident memory in kB, as /proc/self/status tells it.
size_t ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<size_t>(std::strtoull(line.c_str() + 6, nullptr, 10));
    return 0;
}

// What the flood may add to the resident memory.
constexpr size_t kFloodGrowthBoundKB = 96u * 1024;

// Kit peers from loopback addresses of their own that join a server as players (the kit's
// handshake, then the engine's client init request) and, once told to start, send as fast as
// they can, on a thread of their own, until told to stop or twenty-five seconds pass.
class JoinedFlood
{
public:
    JoinedFlood(uint16_t port, int players) : m_Thread([this, port, players] { Run(port, players); }) {}
    ~JoinedFlood()
    {
        m_Stop = true;
        m_Thread.join();
    }
    uint64_t Sent() const { return m_Sent; }
    // Called once the server counts every flooder as a player.
    void Start() { m_Start = true; }

private:
    void Run(uint16_t port, int players)
    {
        std::vector<std::unique_ptr<NetKit::Peer>> peers;
        for (int i = 0; i < players; ++i)
        {
            peers.push_back(std::make_unique<NetKit::Peer>());
            NetKit::SocketDescriptor socket;
            socket.hostAddress = "127.0.0." + std::to_string(2 + i);
            if (peers.back()->Startup(2, 1, socket, 0) != NetKit::StartupResult::kStarted ||
                !peers.back()->Connect("127.0.0.1", port, nullptr, 0))
                return;
        }
        std::vector<NetKit::SystemAddress> servers(peers.size());
        // The flood starts once the server has taken every flooder's client init request: a
        // request still on its way would be shed with the flood, and its flooder closed. It lasts
        // at most twenty-five seconds from then (thirty-five in all), longer than the honest
        // client may take to join through it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(35);
        bool flooding = false;
        NetKit::BitStream hello;
        hello.Write(static_cast<uint8_t>(kClientInitRequest));
        hello.Write(int32_t{1});
        // A remove-buffered-calls command: real work for the server, and quiet in its log.
        NetKit::BitStream command;
        command.Write(static_cast<uint8_t>(kRemoveRPCs));
        command.Write(int32_t{-1});
        NetworkViewID().Write(command);
        command.Write(~0u);
        while (!m_Stop && std::chrono::steady_clock::now() < deadline)
        {
            for (size_t i = 0; i < peers.size(); ++i)
            {
                while (std::unique_ptr<NetKit::Packet> packet = peers[i]->Receive())
                {
                    if (packet->data[0] != NetKit::kIDConnectionRequestAccepted)
                        continue;
                    servers[i] = packet->systemAddress;
                    peers[i]->Send(hello, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, servers[i], false);
                }
                if (!flooding && m_Start)
                {
                    flooding = true;
                    deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(25));
                }
                for (int burst = 0; flooding && !servers[i].IsUnassigned() && burst < 64; ++burst)
                    m_Sent += peers[i]->Send(command, NetKit::kHighPriority, NetKit::kUnreliable, 0, servers[i], false);
            }
            // Until the flood starts the thread only answers the handshakes, without taking the
            // processor from the server's frames.
            if (!flooding)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Start{false};
    std::atomic<uint64_t> m_Sent{0};
    std::thread m_Thread;
};
} // namespace

// Joined players that send far more than the server takes: each frame takes a bounded share
// in a bounded time, the queue sheds what the flooders send beyond their share, the server's
// memory stays bounded, and an honest client joins meanwhile.
TEST_F(NetworkManagerTests, AFloodFromJoinedPlayersCostsTheFloodersTheirPacketsNotTheServer)
{
#if defined(__SANITIZE_ADDRESS__)
    // The test measures time and resident memory: the sanitizer's slower code misses the joins'
    // three-second window, and its quarantine keeps the shed packets resident.
    GTEST_SKIP() << "measures time and memory, which the address sanitizer changes";
#endif
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 12);
    // Calls of the server's own that every remove command walks past: each command the
    // flooders send costs the server more than it costs them.
    const NetKit::BitStream call;
    for (int i = 0; i < 5000; ++i)
        server.AddRPCToBuffer("Probe", 0, NetworkViewID(), 0, call);
    constexpr int kFlooders = 8;
    JoinedFlood flood(port, kFlooders);
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == kFlooders; }, 10.0));
    flood.Start();
    const size_t before = ResidentKilobytes();
    size_t most = before;
    double longestFrame = 0.0;
    int frames = 0;
    const auto frame = [&] {
        Use(server);
        const auto start = std::chrono::steady_clock::now();
        server.ProcessPackets();
        longestFrame =
            std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++frames;
        Use(client);
        client.ProcessPackets();
        most = std::max(most, ResidentKilobytes());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto runFor = [&](double seconds, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            frame();
        return done();
    };
    runFor(0.5, [] { return false; });
    // The kernel drops datagrams of the client's handshake whenever the flood fills the server's
    // socket between two frames, and the server closes a connection whose client init request
    // has not come within three seconds: like a player, the honest client tries again when an
    // attempt has not got through after five seconds.
    bool joined = false;
    for (int attempt = 0; attempt < 4 && !joined; ++attempt)
    {
        if (attempt > 0)
            client.Disconnect(0, true);
        ConnectClient(client, port);
        joined = runFor(5.0, [&] { return client.IsClient(); });
    }
    EXPECT_TRUE(joined);
    runFor(0.5, [] { return false; });
    const uint64_t sent = flood.Sent();
    EXPECT_GT(sent, 50000u);
    EXPECT_GT(server.GetPeer().TakeDroppedPackets(), 0u);
    EXPECT_GT(frames, 30);
    EXPECT_LT(longestFrame, 0.25);
    EXPECT_LT(most - before, kFloodGrowthBoundKB);
    // (A flooder that outruns ENet's waiting bound may lose its connection; the honest one stays.)
    EXPECT_NE(server.GetPlayerEntry(client.GetPlayerID()), nullptr);
}

// Connections that the kit accepted but that never send the client init request: one address
// holds at most a share of the places such connections take however often it reconnects, an
// honest client joins meanwhile, and those that stay silent are closed after a while.
TEST_F(NetworkManagerTests, ConnectionsThatNeverIntroduceThemselvesHoldAShareForAWhile)
{
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    const uint16_t port = StartServer(server, 4);
    std::vector<std::unique_ptr<NetKit::Peer>> squatters;
    bool reconnecting = true;
    const auto connectSquatter = [&](NetKit::Peer& squatter) {
        squatter.Shutdown(0);
        NetKit::SocketDescriptor socket;
        socket.hostAddress = "127.0.0.2";
        ASSERT_EQ(squatter.Startup(2, 1, socket, 0), NetKit::StartupResult::kStarted);
        ASSERT_TRUE(squatter.Connect("127.0.0.1", port, nullptr, 0));
    };
    for (int i = 0; i < 4; ++i)
    {
        squatters.push_back(std::make_unique<NetKit::Peer>());
        connectSquatter(*squatters.back());
    }
    // The squatters come back whenever their connection ends.
    size_t mostSilent = 0;
    const auto serviceSquatters = [&] {
        for (const std::unique_ptr<NetKit::Peer>& squatter : squatters)
            while (std::unique_ptr<NetKit::Packet> packet = squatter->Receive())
                if (packet->data[0] != NetKit::kIDConnectionRequestAccepted && reconnecting)
                    connectSquatter(*squatter);
        const size_t silent = server.GetPeer().NumberOfConnections() - static_cast<size_t>(server.GetPlayerCount());
        mostSilent = std::max(mostSilent, silent);
    };
    TestLogRecorder log;
    PumpUntil(
        [&] {
            serviceSquatters();
            return false;
        },
        1.0);
    // At most one more than the share: the newest squatter until its arrival is dispatched.
    EXPECT_LE(mostSilent, NetworkManager::kMaxSilentConnectionsPerAddress + 1);
    ConnectClient(client, port);
    EXPECT_TRUE(PumpUntil([&] {
        serviceSquatters();
        return client.IsClient();
    }));
    EXPECT_GT(log.CountContaining("has 2 newer connections that have not sent one yet"), 0u);

    // Left alone, the silent ones are closed once their time is over.
    reconnecting = false;
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil(
        [&] {
            serviceSquatters();
            return server.GetPeer().NumberOfConnections() == 1;
        },
        NetworkManager::kClientInitTimeout + 2.0));
    EXPECT_GE(std::chrono::steady_clock::now() - stopped,
              std::chrono::duration<double>(NetworkManager::kClientInitTimeout - 1.5));
    EXPECT_GT(log.CountContaining("which sent no client init request within"), 0u);
    EXPECT_EQ(server.GetPlayerCount(), 1);
}
