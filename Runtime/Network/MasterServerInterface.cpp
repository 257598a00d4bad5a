// The master-server interface: host registration, periodic host updates and unregistration
// over the network manager's peer, host-list queries over the interface's own query peer,
// and the handling of the master server's answers. Every answer is length-checked and a
// host list is read row by row; rows that do not hold a whole host are dropped with a log line.
#include "Runtime/Network/MasterServerInterface.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <chrono>
#include <cstring>

namespace
{
// The cells of a host list row: four of the master server's own, the eight of the host row,
// then the host's GUID.
enum ReplyCell : size_t
{
    // The reply puts four cells of its own before the host row, so a host column's index here is
    // its index in kHostColumnNames plus 4: the port is column 6 there and cell 10 here.
    kReplyNat = 4,
    kReplyGameName = 5,
    kReplyConnectedPlayers = 6,
    kReplyPlayerLimit = 7,
    kReplyPasswordProtected = 8,
    kReplyIP = 9,
    kReplyPort = 10,
    kReplyComment = 11,
    kReplyGUID = 12,
    // Four leading cells, eight host cells and the GUID make 13, the least number of columns
    // ReceiveHostList accepts.
    kReplyCellCount = 13,
};

// The order of names, types and the values set in UpdateHostRow must agree, and the ReplyCell
// indices follow it too. Change them together.
const char* const kHostColumnNames[MasterServerInterface::kHostCellCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
const NetKit::DS_Table::ColumnType kHostColumnTypes[MasterServerInterface::kHostCellCount] = {
    NetKit::DS_Table::kNumeric, NetKit::DS_Table::kString, NetKit::DS_Table::kNumeric, NetKit::DS_Table::kNumeric,
    NetKit::DS_Table::kNumeric, NetKit::DS_Table::kBinary, NetKit::DS_Table::kNumeric, NetKit::DS_Table::kString};

// Steady time keeps the update interval and the idle timeout independent of changes to the system
// clock.
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A cell can be present and still hold no bytes; both cases count as no text.
bool HasText(const NetKit::DS_Table::Cell& cell)
{
    return !cell.isEmpty && !cell.bytes.empty();
}

// The addresses of an IP cell: the texts of its 16-byte slots up to the first empty one.
std::vector<std::string> ReadIPSlots(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> addresses;
    // A size that does not divide into whole slots yields no addresses at all. Zero bytes pass the
    // check and give an empty list without an error.
    if (bytes.size() % kIPTextSize != 0)
    {
        ErrorString(
            FormatToString("Malformed data inside IP information packet. Size was %d", static_cast<int>(bytes.size())));
        return addresses;
    }
    for (size_t offset = 0; offset < bytes.size(); offset += kIPTextSize)
    {
        const char* slot = reinterpret_cast<const char*>(bytes.data() + offset);
        // A slot filled to its last byte has no terminator, so the length is bounded by the slot
        // size.
        const std::string text(slot, strnlen(slot, kIPTextSize));
        // The first empty slot ends the list: 48 bytes with text in the first two slots give two
        // addresses.
        if (text.empty())
            break;
        addresses.push_back(text);
    }
    return addresses;
}

// The format must contain exactly one %s, since the argument is always passed. Without a network
// manager the message is dropped.
void Info(const char* format, const std::string& argument)
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->NetworkInfo(0, format, argument.c_str());
}
} // namespace

MasterServerInterface::MasterServerInterface(BaseAllocator* allocator, ObjectCreationMode mode)
    : GlobalGameManager(allocator, mode), m_QueryPeer(std::make_unique<NetKit::Peer>()),
      m_RegisterClient(std::make_unique<NetKit::LightweightDatabaseClient>()), m_Clock(&MonotonicSeconds)
{
    // The idle time of the query peer is counted from here until the first query.
    m_LastQueryTime = m_Clock();
}

MasterServerInterface::~MasterServerInterface()
{
    // The query client is a member of this object and the peer refers to it by pointer, so it is
    // detached before the peer goes down.
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    m_RegisterClient.reset();
    m_QueryPeer->Shutdown(0);
}

NetKit::SystemAddress MasterServerInterface::GetMasterServerAddress() const
{
    // The port always comes from m_MasterServerPort; the one inside m_MasterServerAddress is not
    // used for connecting.
    return NetKit::SystemAddress(m_MasterServerAddress.binaryAddress, m_MasterServerPort);
}

void MasterServerInterface::SetMasterServerAddress(const NetKit::SystemAddress& address)
{
    m_MasterServerAddress = address;
    // Both places are updated, because GetMasterServerAddress takes the port from the separate
    // member.
    m_MasterServerPort = address.port;
}

std::string MasterServerInterface::GetIPAddress() const
{
    // An address word of 0 means not set, which is shown as an empty text.
    return m_MasterServerAddress.binaryAddress == 0 ? std::string() : m_MasterServerAddress.ToString(false);
}

void MasterServerInterface::SetIPAddress(const std::string& text)
{
    // Parsing works on a copy, so a text that cannot be resolved leaves the stored address as it
    // was.
    NetKit::SystemAddress address = m_MasterServerAddress;
    if (!address.SetBinaryAddress(text == "localhost" ? "127.0.0.1" : text.c_str()))
    {
        ErrorString(FormatToString("Cannot resolve master server address %s", text.c_str()));
        return;
    }
    // Only the address word is taken over; the port keeps its configured value.
    m_MasterServerAddress.binaryAddress = address.binaryAddress;
}

void MasterServerInterface::ResolveMasterServer()
{
    // The default host is looked up only while no address is set. A failure is just logged, and
    // the callers carry on.
    if (m_MasterServerAddress.binaryAddress == 0 &&
        !NetworkManager::ResolveDefaultHost(kDefaultMasterServerHost, m_MasterServerAddress))
        ErrorString("Cannot resolve master server address, you must be connected to the internet before using it or "
                    "set the address to something accessible to you.");
}

void MasterServerInterface::SendEvent(int event)
{
    // The event code travels as the integer of the message. Failures to reach the master server
    // use the separate failedToConnectToMasterServer message instead.
    MessageData data = MessageData::FromInt(event);
    SendMessageToAllActiveGameObjects(GetEngineMessages().masterServerEvent, &data);
}

// Registration and host updates ----------------------------------------------------------

bool MasterServerInterface::ConnectNetworkPeer()
{
    // True means only that the attempt has begun. The outcome comes later as a connection notice,
    // and ProcessPacket then takes up the pending work.
    NetworkManager& manager = GetNetworkManager();
    const NetKit::SystemAddress server = GetMasterServerAddress();
    const std::string host = server.ToString(false);
    if (!manager.GetPeer().Connect(host.c_str(), server.port, nullptr, 0, 0, 12, 500, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        MessageData data = MessageData::FromInt(kInternalDirectConnectFailed);
        SendMessageToAllActiveGameObjects(GetEngineMessages().failedToConnectToMasterServer, &data);
        return false;
    }
    manager.NetworkInfo(0, "Attempting to connect to master server at %s:%d", host.c_str(), server.port);
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // While a registration waits for the connection, further calls are dropped, including any new
    // name or comment they carry.
    if (m_RegistrationPending)
        return;
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendEvent(kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendEvent(kRegistrationFailedGameName);
        return;
    }
    // A local port of 0 means no server is running, so there would be nothing for players to
    // connect to.
    if (manager == nullptr || manager->GetLocalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendEvent(kRegistrationFailedNoServer);
        return;
    }
    NetKit::Peer& peer = manager->GetPeer();
    // The client sends its rows through this peer, so it must be attached before SendRegistration
    // is reached, whether now or after the connection is made.
    peer.AttachPlugin(m_RegisterClient.get());
    // The three texts are kept because ResumePending calls this method again with them once the
    // connection stands.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    ResolveMasterServer();
    // With a connection already open the row goes out at once, and no pending flag is needed.
    if (peer.IsActive() && peer.IsConnected(GetMasterServerAddress()))
    {
        SendRegistration();
        return;
    }
    ConnectNetworkPeer();
    // A refused connect leaves the flag set as well, until a connection notice or a reset clears it.
    m_RegistrationPending = true;
}

void MasterServerInterface::SendRegistration()
{
    NetworkManager& manager = GetNetworkManager();
    // The result is ignored on purpose of registering: the row is sent even if no cell has changed
    // since the last time. The call also fills the cells that the log line below reads.
    UpdateHostRow();
    // No row ID is passed, so the server is asked to add a row. Its answer brings the ID, which
    // ReceiveRowID stores for later updates.
    m_RegisterClient->UpdateRow(m_ProtocolTag, m_GameType.c_str(), nullptr, NetKit::kRowUpdateOrAdd, false, 0,
                                m_HostCells.data(), kHostCellCount, GetMasterServerAddress(), false);
    manager.NetworkLog(
        0,
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, "
        "%d, %s, \"%s\"",
        manager.GetUseNat() ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_HostCells[2].cellValue.numeric),
        static_cast<int>(m_HostCells[3].cellValue.numeric),
        m_HostCells[4].cellValue.numeric != 0.0 ? "password protected" : "not password protected", m_Comment.c_str());
    // From now on Update sends the periodic host updates and no longer shuts the query peer down
    // for being idle.
    m_Registered = true;
}

bool MasterServerInterface::UpdateHostRow()
{
    // The row is built from the manager's present state and compared with the cells stored last
    // time. The return value tells SendHostUpdate whether there is anything to send.
    NetworkManager& manager = GetNetworkManager();
    IPTextBuffers addresses{};
    const int count = GetIPs(addresses);
    if (count <= 0)
        ErrorString("Could not retreive internal IP address. Host registration failed.");
    std::vector<uint8_t> ipBytes;
    // Whole fixed-size buffers are appended, padding included, which is the slot layout
    // ReadIPSlots takes apart: two addresses take 32 bytes.
    for (int i = 0; i < count && i < kMaxReportedIPs; ++i)
        ipBytes.insert(ipBytes.end(), addresses[i].begin(), addresses[i].end());
    // A server that is not dedicated has a player of its own, who counts both as connected and
    // towards the limit. Three connected players of at most seven are listed as 4 of 8, or as 3 of
    // 7 on a dedicated server.
    const int ownPlayer = m_DedicatedServer ? 0 : 1;

    std::array<NetKit::DS_Table::Cell, kHostCellCount> values;
    values[0].Set(manager.GetUseNat() ? 1.0 : 0.0);
    values[1].Set(m_GameName);
    values[2].Set(static_cast<double>(manager.GetPlayerCount() + ownPlayer));
    values[3].Set(static_cast<double>(manager.GetMaxConnections() + ownPlayer));
    values[4].Set(manager.IsPasswordProtected() ? 1.0 : 0.0);
    values[5].Set(ipBytes.data(), ipBytes.size());
    values[6].Set(static_cast<double>(manager.GetLocalPort()));
    values[7].Set(m_Comment);
    // A cell never filled is empty, so the first row always counts as changed.
    bool changed = false;
    for (int i = 0; i < kHostCellCount; ++i)
        changed = changed || !(values[i] == m_HostCells[i].cellValue);
    if (!changed)
        return false;
    LogString("Updating host info\n");
    // The new cells are stored before the caller sends them, so the next comparison is made
    // against this row.
    for (int i = 0; i < kHostCellCount; ++i)
    {
        m_HostCells[i].cellValue = values[i];
        m_HostCells[i].columnType = kHostColumnTypes[i];
        m_HostCells[i].columnName = kHostColumnNames[i];
    }
    return true;
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    // The flag is set while an update waits for a connection. ResumePending clears it before it
    // calls this method again; otherwise the resumed call would end here.
    if (m_UpdatePending)
    {
        manager->NetworkInfo(0, "Still waiting for a master server reponse to another host update, ignoring this "
                                "update.");
        return;
    }
    NetKit::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(GetMasterServerAddress()))
    {
        // An unchanged row costs no traffic. ResetConnection empties the stored cells to force the
        // next update through.
        if (!UpdateHostRow())
            return;
        // With an ID the existing row is updated; -1 means none has been received, and the server
        // is asked for a new row.
        const bool hasRowID = m_RowID != -1;
        m_RegisterClient->UpdateRow(m_ProtocolTag, m_GameType.c_str(), nullptr, NetKit::kRowUpdateOrAdd, hasRowID,
                                    static_cast<uint32_t>(m_RowID), m_HostCells.data(), kHostCellCount,
                                    GetMasterServerAddress(), false);
        if (hasRowID)
            manager->NetworkInfo(0, "Sent host update to master server with identifier %d", m_RowID);
        else
            manager->NetworkInfo(0, "Sent new host update to master server");
        m_Registered = true;
        return;
    }
    // An inactive peer cannot open a connection, so the failure is reported to the game objects
    // without trying.
    if (!peer.IsActive())
    {
        ErrorString("Internal error while attempting to connect to master server (interface inactive)\n");
        MessageData data = MessageData::FromInt(kInternalDirectConnectFailed);
        SendMessageToAllActiveGameObjects(GetEngineMessages().failedToConnectToMasterServer, &data);
    }
    else
        ConnectNetworkPeer();
    // Set after either branch above; it holds back further updates until ResumePending, a reset or
    // a redirect clears it.
    m_UpdatePending = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
    {
        NetKit::Peer& peer = manager->GetPeer();
        // The row can only be removed over an open connection, and its game type and ID are needed
        // for that, so they are cleared further down.
        if (peer.IsConnected(GetMasterServerAddress()))
            m_RegisterClient->RemoveRow(m_GameType.c_str(), nullptr, static_cast<uint32_t>(m_RowID),
                                        GetMasterServerAddress(), false);
        if (manager->IsServer())
            peer.DetachPlugin(m_RegisterClient.get());
    }
    // With the ID forgotten, a later update cannot address the removed row and asks for a new one.
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    // Stops the periodic updates in Update.
    m_Registered = false;
}

void MasterServerInterface::ResetConnection()
{
    // Only what depended on the connection is forgotten. The row ID and the host's texts stay, but
    // with m_Registered false Update sends nothing by itself until a registration or a direct
    // update goes out.
    m_RegistrationPending = false;
    m_UpdatePending = false;
    m_QueryPending = false;
    m_Registered = false;
    // The master server may have lost the row with the connection: the next update sends it whole.
    m_HostCells = {};
}

// Host lists ------------------------------------------------------------------------------

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Every call restarts the idle time, even one that is turned down below, so the query peer
    // stays up while scripts keep asking.
    m_LastQueryTime = m_Clock();
    // A query already waiting for the connection is sent by ResumePending, so a second one is not
    // started.
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for ResumePending and for ReceiveHostList, which copies it into each record instead of
    // taking a type from the reply.
    m_GameType = gameType;
    ResolveMasterServer();
    const NetKit::SystemAddress server = GetMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(server))
    {
        m_QueryClient.QueryTable(m_ProtocolTag, m_GameType.c_str(), nullptr, server, false);
        return;
    }
    NetKit::SocketDescriptor socket;
    const NetKit::StartupResult started = m_QueryPeer->Startup(1, 30, socket, 0);
    // An already running peer is fine: it may be up from an earlier query without being connected
    // to this server.
    if (started != NetKit::StartupResult::kStarted && started != NetKit::StartupResult::kAlreadyStarted)
    {
        MessageData data = MessageData::FromInt(kCreateSocketOrThreadFailure);
        SendMessageToAllActiveGameObjects(GetEngineMessages().failedToConnectToMasterServer, &data);
        // The pending flag is not set on this path, so the next call tries to start the peer
        // again.
        return;
    }
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    const std::string host = server.ToString(false);
    if (!m_QueryPeer->Connect(host.c_str(), server.port, nullptr, 0, 0, 12, 500, 0))
    {
        // A refused connect has two reports: with no connections in use it is announced to the
        // game objects, otherwise it is only logged as too many peers.
        if (m_QueryPeer->NumberOfConnections() < 1)
        {
            ErrorString("Internal error while attempting to connect to master server.");
            MessageData data = MessageData::FromInt(kIncorrectParameters);
            SendMessageToAllActiveGameObjects(GetEngineMessages().failedToConnectToMasterServer, &data);
        }
        else
            ErrorString("Internal error while connecting to master server. Too many connected peers.");
    }
    // The table is queried when the connection notice arrives, by way of ResumePending.
    m_QueryPending = true;
}

void MasterServerInterface::ResumePending()
{
    // Each resumed call checks its own peer again. If that one is still not connected, the call
    // starts another attempt and sets its flag anew, so the notice for one peer does not lose work
    // waiting on the other.
    if (m_RegistrationPending)
    {
        // The flag must be cleared first, as RegisterHost returns at once while it is set.
        m_RegistrationPending = false;
        // RegisterHost takes references and assigns these same members, so it is given copies.
        const std::string gameType = m_GameType, gameName = m_GameName, comment = m_Comment;
        RegisterHost(gameType, gameName, comment);
        // The interval starts afresh, so the first periodic update does not follow right behind
        // the registration.
        m_LastUpdateTime = m_Clock();
    }
    if (m_QueryPending)
    {
        m_QueryPending = false;
        const std::string gameType = m_GameType;
        QueryHostList(gameType);
    }
    // This runs after the registration, which has stored the current cells if it was sent; an
    // update with the same values then sends nothing.
    if (m_UpdatePending)
    {
        m_UpdatePending = false;
        SendHostUpdate();
    }
}

void MasterServerInterface::ProcessPacket(NetKit::Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    const EngineMessages& messages = GetEngineMessages();
    // The first byte selects the handler, so the packet must hold at least one byte.
    const uint8_t id = packet.data[0];
    switch (id)
    {
    case NetKit::kIDConnectionRequestAccepted:
        Info("Connected to master server at %s", sender);
        // Whatever was asked for before the connection stood is sent now.
        ResumePending();
        break;
    case NetKit::kIDConnectionAttemptFailed: {
        ErrorString(FormatToString("Failed to connect to master server at %s", sender.c_str()));
        MessageData data = MessageData::FromInt(kConnectionFailed);
        SendMessageToAllActiveGameObjects(messages.failedToConnectToMasterServer, &data);
        // Without this, QueryHostList would take the failed query for one still waiting and ignore
        // new ones.
        m_QueryPending = false;
        break;
    }
    case NetKit::kIDDisconnectionNotification:
    case NetKit::kIDConnectionLost: {
        if (id == NetKit::kIDDisconnectionNotification)
            Info("Disconnected from master server%s", std::string());
        else
            ErrorString("Connection with master server lost");
        // The message ID itself is the reason given to the game objects, which lets them tell an
        // orderly disconnect from a lost connection.
        MessageData data = MessageData::FromInt(id);
        SendMessageToAllActiveGameObjects(messages.disconnectedFromMasterServer, &data);
        m_QueryPending = false;
        break;
    }
    case NetKit::kIDConnectionBanned: {
        ErrorString("Temporarily banned from the master server");
        MessageData data = MessageData::FromInt(kConnectionBanned);
        SendMessageToAllActiveGameObjects(messages.failedToConnectToMasterServer, &data);
        break;
    }
    case NetKit::kIDDatabaseQueryReply:
        ReceiveHostList(packet);
        break;
    case NetKit::kIDDatabaseUnknownTable:
        // Only logged: m_HostList keeps the hosts of the last reply.
        ErrorString("Unkown game type");
        break;
    case NetKit::kIDDatabaseIncorrectPassword:
        ErrorString("Incorrect master server password");
        break;
    case kMasterServerReply:
        ReceiveRowID(packet);
        break;
    case kMasterServerRedirect:
        ReceiveRedirect(packet);
        break;
    case kMasterServerHostList:
        ReceiveText(packet);
        break;
    default:
        ErrorString(FormatToString("Unknown message from master server (%s) %d", sender.c_str(), id));
        break;
    }
}

void MasterServerInterface::ReceiveHostList(NetKit::Packet& packet)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr && manager->GetDebugLevel() > 0)
        LogString("Incoming host list query response from master server.");
    NetKit::BitStream stream(packet.data.data(), packet.GetLength());
    // Skips the message ID byte, which Deserialize does not expect.
    stream.IgnoreBits(8);
    NetKit::DS_Table table;
    // The old list goes before the new one is parsed, so after a malformed reply the list is empty
    // rather than outdated.
    m_HostList.clear();
    if (!table.Deserialize(stream))
    {
        ErrorString(FormatToString("Malformed host list from the master server (%s) ignored",
                                   packet.systemAddress.ToString().c_str()));
        return;
    }
    const bool enoughColumns = table.GetColumns().size() >= kReplyCellCount;
    for (const NetKit::DS_Table::Row& row : table.GetRows())
    {
        const std::vector<NetKit::DS_Table::Cell>& cells = row.cells;
        // The column count is tested first, since the cells may be indexed only if it holds. Name,
        // address, a port other than 0 and the GUID are required; the remaining cells may be
        // empty. A bad row is skipped and the following ones are still read.
        if (!enoughColumns || !HasText(cells[kReplyGameName]) || !HasText(cells[kReplyIP]) ||
            cells[kReplyPort].isEmpty || cells[kReplyPort].numeric == 0.0 || !HasText(cells[kReplyGUID]))
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        // Only accepted hosts count towards the limit; malformed rows have been skipped by now.
        if (m_HostList.size() >= kMaxHostListRecords)
        {
            WarningString(
                FormatToString("Host list from the master server holds more than %d hosts; the rest is dropped",
                               static_cast<int>(kMaxHostListRecords)));
            break;
        }
        HostDataRecord record;
        record.useNat = static_cast<int>(cells[kReplyNat].numeric);
        record.gameType = m_GameType;
        record.gameName = cells[kReplyGameName].GetText();
        record.connectedPlayers = static_cast<int>(cells[kReplyConnectedPlayers].numeric);
        record.playerLimit = static_cast<int>(cells[kReplyPlayerLimit].numeric);
        record.passwordProtected = cells[kReplyPasswordProtected].numeric != 0.0;
        // A malformed address cell leaves the list of addresses empty, but the host is still kept.
        record.ip = ReadIPSlots(cells[kReplyIP].bytes);
        record.port = static_cast<int>(cells[kReplyPort].numeric);
        // The comment is optional, so an empty cell becomes an empty text instead of dropping the
        // row.
        record.comment = cells[kReplyComment].isEmpty ? std::string() : cells[kReplyComment].GetText();
        record.guid = cells[kReplyGUID].GetText();
        m_HostList.push_back(std::move(record));
        // The event is sent for each accepted host, after it has been added: three hosts raise
        // three events, and a reply without usable hosts raises none.
        SendEvent(kHostListReceived);
    }
}

void MasterServerInterface::ReceiveRowID(NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data.data(), packet.GetLength());
    stream.IgnoreBits(8);
    uint32_t rowID = 0;
    // An answer too short for the 32-bit ID changes nothing, so an ID received earlier remains
    // valid.
    if (!stream.Read(rowID))
    {
        ErrorString(FormatToString("Malformed row identifier from master server (%s) ignored",
                                   packet.systemAddress.ToString().c_str()));
        return;
    }
    // The ID is held as a signed integer because -1 stands for none; it is cast back to unsigned
    // when sent.
    m_RowID = static_cast<int>(rowID);
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->NetworkInfo(0, "Received identifier %u from master server", rowID);
    // Success is announced here, when the server answers with an ID, and not when the row is sent.
    SendEvent(kRegistrationSucceeded);
}

void MasterServerInterface::ReceiveRedirect(NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data.data(), packet.GetLength());
    stream.IgnoreBits(8);
    NetKit::SystemAddress masterServer, facilitator;
    // Both addresses are read before anything is changed, so a truncated redirect leaves the
    // present servers in place.
    if (!NetKit::ReadSystemAddress(stream, masterServer) || !NetKit::ReadSystemAddress(stream, facilitator))
    {
        ErrorString(FormatToString("Malformed redirect from master server (%s) ignored",
                                   packet.systemAddress.ToString().c_str()));
        return;
    }
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr)
        manager->SetFacilitatorAddress(facilitator);
    SetMasterServerAddress(masterServer);
    // These flags belong to the previous server; with m_Registered false the periodic updates stop
    // as well.
    m_RegistrationPending = false;
    m_UpdatePending = false;
    m_Registered = false;
    if (manager != nullptr)
    {
        manager->NetworkInfo(0, "Redirecting master server host list queries to %s", masterServer.ToString().c_str());
        manager->NetworkInfo(0, "Changing facilitator location to %s", facilitator.ToString().c_str());
    }
    // The query peer is still connected to the old server. It is stopped and its plugin detached,
    // and the query below starts it, attaches the client and connects to the new address.
    m_QueryPeer->Shutdown(200, 0, NetKit::kLowPriority);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    // Passed as a copy, since QueryHostList assigns m_GameType from its argument.
    const std::string gameType = m_GameType;
    QueryHostList(gameType);
}

void MasterServerInterface::ReceiveText(NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data.data(), packet.GetLength());
    stream.IgnoreBits(8);
    uint32_t length = 0;
    // The product is computed in 64 bits: in 32 bits a length of 536870912 times 8 would wrap to 0
    // and pass the check.
    if (!stream.Read(length) || length * 8ull > stream.GetNumberOfUnreadBits())
    {
        ErrorString(FormatToString("Malformed text message from master server (%s) ignored",
                                   packet.systemAddress.ToString().c_str()));
        return;
    }
    // An empty text is valid but not worth a log line.
    if (length == 0)
        return;
    // The text ends at its length or at a zero byte, whichever comes first.
    const char* text = reinterpret_cast<const char*>(packet.data.data() + 5);
    // The text is taken straight from the packet, after one byte of message ID and four of length.
    // The check above guarantees that the length stays within the data.
    LogString(FormatToString("Message from master server: %s", std::string(text, strnlen(text, length)).c_str()));
}

// Per frame and shutdown ------------------------------------------------------------------

void MasterServerInterface::Update()
{
    if (m_QueryPeer == nullptr)
        return;
    const double now = m_Clock();
    // A rate of 0 or less turns the updates off. With a rate of 10 and the last update at 100 s,
    // the next goes out on the first frame after 110 s. Host updates use the network manager's
    // peer, so this stands before the check of the query peer.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_RegistrationPending)
    {
        SendHostUpdate();
        // Set even if nothing was sent, so the row is rebuilt and compared once per interval
        // rather than every frame.
        m_LastUpdateTime = now;
    }
    if (!m_QueryPeer->IsActive())
        return;
    // A query peer left unused is closed; the next QueryHostList starts it again.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kQueryPeerIdleTime)
    {
        m_QueryPeer->Shutdown(50, 0, NetKit::kLowPriority);
        return;
    }
    // Receive returns null once the queue is empty, which ends the loop. The packet is released
    // only after its handler has read it.
    while (std::unique_ptr<NetKit::Packet> packet = m_QueryPeer->Receive())
    {
        ProcessPacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ClearRuntimeState()
{
    m_QueryPeer->Shutdown(100, 0, NetKit::kLowPriority);
    m_HostList.clear();
    m_MasterServerPort = kDefaultMasterServerPort;
    // An address word of 0 makes ResolveMasterServer look up the default host again on the next
    // use.
    m_MasterServerAddress = NetKit::SystemAddress(0, kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RowID = -1;
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_UpdatePending = false;
    m_Registered = false;
    // Back to an update every 10 seconds, whatever a script had set.
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

MasterServerInterface& GetMasterServerInterface()
{
    // The result is dereferenced unchecked, so the manager must exist; code that cannot be sure of
    // that uses the pointer variant below.
    return *static_cast<MasterServerInterface*>(GetManagerFromContext(ManagerContext::kMasterServerInterface));
}

MasterServerInterface* GetMasterServerInterfaceIfExists()
{
    // The caller has to check the pointer before use.
    return static_cast<MasterServerInterface*>(LookupManagerFromContext(ManagerContext::kMasterServerInterface));
}
