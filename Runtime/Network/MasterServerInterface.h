// The master-server interface: the global manager through which a game server registers its
// host row with the master server's database (over the network manager's peer) and through
// which any peer fetches the host list of a game type (over a query peer of its own).
#pragma once

#include "Platform/NetKit/LightweightDatabaseClient.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Network/HostDataRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NetKit
{
class Peer;
struct Packet;
} // namespace NetKit

// The argument of "OnMasterServerEvent".
enum MasterServerEvent : int
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)

public:
    static constexpr const char* kDefaultMasterServerHost = "masterserver.fennoway.invalid";
    static constexpr uint16_t kDefaultMasterServerPort = 23466;
    static constexpr int kHostCellCount = 8;
    // Seconds after the last query that the query peer of a peer that is not registered stays up.
    static constexpr int kQueryPeerIdleTime = 20;
    // Records kept of one host list reply; the rest is dropped with a warning.
    static constexpr size_t kMaxHostListRecords = 1000;

    using Clock = double (*)();

    MasterServerInterface(BaseAllocator* allocator, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void ClearRuntimeState() override;
    void NetworkStep() override { Update(); }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void ClearHostList() { m_HostList.clear(); }
    const std::vector<HostDataRecord>& GetHostList() const { return m_HostList; }
    // Packets of the query peer, and the master server's packets that the network manager passes on.
    void ProcessPacket(NetKit::Packet& packet);
    void Update();
    // Rebuilds the host row from the current state; whether it changed.
    bool UpdateHostRow();
    // Forgets the connection state: pending operations, the registration and the row as sent.
    void ResetConnection();

    // The master server with its port; the address word is 0 while unset.
    NetKit::SystemAddress GetMasterServerAddress() const;
    void SetMasterServerAddress(const NetKit::SystemAddress& address);
    // The master server's address as text ("" while unset); setting it resolves a host name.
    std::string GetIPAddress() const;
    void SetIPAddress(const std::string& text);
    int GetPort() const { return m_MasterServerPort; }
    void SetPort(int port) { m_MasterServerPort = static_cast<uint16_t>(port); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    NetKit::Peer& GetQueryPeer() { return *m_QueryPeer; }
    const std::array<NetKit::DatabaseCellUpdate, kHostCellCount>& GetHostCells() const { return m_HostCells; }
    // Test seam: the clock in seconds (monotonic by default).
    void SetClock(Clock clock) { m_Clock = clock; }

private:
    void ResolveMasterServer();
    bool ConnectNetworkPeer();
    void SendRegistration();
    void ReceiveHostList(NetKit::Packet& packet);
    void ReceiveRedirect(NetKit::Packet& packet);
    void ReceiveRowID(NetKit::Packet& packet);
    void ReceiveText(NetKit::Packet& packet);
    void ResumePending();
    void SendEvent(int event);

    std::unique_ptr<NetKit::Peer> m_QueryPeer;
    NetKit::LightweightDatabaseClient m_QueryClient;
    std::unique_ptr<NetKit::LightweightDatabaseClient> m_RegisterClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    bool m_UpdatePending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostDataRecord> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    NetKit::SystemAddress m_MasterServerAddress{0, kDefaultMasterServerPort};
    uint16_t m_MasterServerPort = kDefaultMasterServerPort;
    uint8_t m_ProtocolTag[NetKit::LightweightDatabaseClient::kTagLength] = {2, 0, 0};
    int m_UpdateRate = 10;
    std::array<NetKit::DatabaseCellUpdate, kHostCellCount> m_HostCells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    Clock m_Clock;
};

// The master-server interface of the manager context; the slot is not checked.
MasterServerInterface& GetMasterServerInterface();
MasterServerInterface* GetMasterServerInterfaceIfExists();
