// The network manager's RPC family: sending calls by mode, relaying them between players,
// and the RPC buffer that replays calls to players who join later.
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManagerInternals.h"
#include "Runtime/Network/NetworkScriptHooks.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

using namespace NetworkManagerInternals;

// Sends remote calls between a client and its server, relays calls from one player to others, and
// keeps buffered calls for replay to later joiners. An outgoing call goes either straight through
// the peer or wrapped for the proxy, the latter when a client uses the proxy or the target player
// is marked as relayed. A call relayed for a player passes the admission checks first, unless the
// caller vouches for it, and is then broadcast, buffered or both. Buffered calls sit in
// m_RPCBuffer, which SendRPCBuffer replays and RemoveRPCs trims. The member streams m_RelayScratch
// and m_BitStream are reused from message to message, so each writer here resets them first.
void NetworkManager::RegisterScriptRPC(const char* name)
{
    // Internal names belong to the manager's own procedures.
    if (name != nullptr && std::strncmp(name, "__RPC", 5) != 0)
        m_Peer->RegisterAsRemoteProcedureCall(name, &NetworkView::ReceiveRPC, this);
}

// Sends one of the manager's own calls without a timestamp. A client behind the proxy ignores
// target and addresses the proxied server instead.
bool NetworkManager::SendInternalRPC(const char* name, const NetKit::BitStream* stream,
                                     const NetKit::SystemAddress& target)
{
    // Through the proxy the calls travel wrapped, or the proxy could not pass them on.
    if (IsClient() && m_UseProxy)
        return SendProxiedRPC(name, stream, kProxyClientRPC, m_ProxiedServerAddress, nullptr);
    // A target missing from the player table gives null here and falls through to the direct send,
    // so a call can reach an address that has no entry.
    const PlayerEntry* player = FindPlayer(target);
    if (IsServer() && player != nullptr && player->relayed)
        return SendProxiedRPC(name, stream, kProxyServerMessage, target, nullptr);
    return m_Peer->RPC(name, stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false, nullptr);
}

// The packet itself goes to m_ProxyAddress; destination only travels along to name the final
// receiver. The callers here pass kProxyClientRPC for calls from a client to the server and
// kProxyServerMessage for calls from the server to a player.
bool NetworkManager::SendProxiedRPC(const char* name, const NetKit::BitStream* stream, uint8_t proxyMessageID,
                                    const NetKit::SystemAddress& destination, const uint64_t* timestamp,
                                    NetKit::PacketPriority priority)
{
    return m_Peer->RPC(name, stream, priority, NetKit::kReliableOrdered, 0, m_ProxyAddress, false, timestamp,
                       proxyMessageID, destination);
}

// Wraps a finished message, rather than a named call, for a relayed client: one byte of message
// ID, then the client's address, then the message's bytes.
bool NetworkManager::SendThroughProxy(const NetKit::BitStream& message, const NetKit::SystemAddress& client,
                                      NetKit::PacketReliability reliability)
{
    // The scratch stream still holds the previous message; without the reset that one would be
    // sent again in front of this one.
    m_RelayScratch.Reset();
    m_RelayScratch.Write(static_cast<uint8_t>(kProxyServerMessage));
    NetKit::WriteSystemAddress(m_RelayScratch, client);
    m_RelayScratch.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(m_RelayScratch, NetKit::kHighPriority, reliability, 0, m_ProxyAddress, false);
}

// Sends a script call to the server when run on a client, or to the connected players when run on
// a server. Only bit 4 of mode is read here, and only on a server: mode 6 (4 + 2) broadcasts and
// buffers, while mode 2 just broadcasts. Failed sends are logged, not reported to the caller.
void NetworkManager::SendRPC(const char* name, int mode, const NetKit::BitStream& stream, const NetworkViewID& viewID,
                             uint32_t group)
{
    // Taken once, so that every player reached by the broadcast gets the same send time.
    const uint64_t now = NetKit::Peer::GetTime();
    if (IsClient() && m_UseProxy)
    {
        // A call the server does not take from this group is dropped here: sent unwrapped it
        // would end at the proxy, which passes on only wrapped calls.
        if (!IsSendingEnabled(m_ServerAddress, static_cast<int>(group)))
            return;
        NetworkLog(0, "Performing proxied RPC '%s' to server %s using proxy %s", name,
                   m_ProxiedServerAddress.ToString().c_str(), m_ProxyAddress.ToString().c_str());
        if (!SendProxiedRPC(name, &stream, kProxyClientRPC, m_ProxiedServerAddress, &now))
            NetworkError(0, "Couldn't send proxied RPC function '%s' to proxy server\n", name);
        return;
    }
    if (IsClient())
    {
        if (!m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ServerAddress, false,
                         &now))
            NetworkError(0, "Couldn't send RPC function '%s' to server\n", name);
        return;
    }
    // With no connection in either role the call is dropped without a log entry.
    if (!IsServer())
        return;
    // The unassigned address stands for "leave nobody out", as the call comes from the server
    // itself.
    BroadcastRPC(name, stream, NetKit::kHighPriority, NetKit::kUnassignedSystemAddress, &now, group);
    NetworkInfo(0, "Sent RPC call '%s' to all connected clients\n", name);
    // The server's own calls go into the buffer without passing AdmitToRPCBuffer, which the relay
    // path uses for players' calls.
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, m_PlayerID, viewID, group, stream);
}

// Sends a call to one player and never buffers it, so somebody who joins later does not get it.
void NetworkManager::SendRPCToPlayer(const char* name, const PlayerEntry& target, const NetKit::BitStream& stream,
                                     uint32_t group)
{
    // A group switched off for this target drops the call silently; the error further down is for
    // failed sends only.
    if (!IsSendingEnabled(target.address, static_cast<int>(group)))
        return;
    const uint64_t now = NetKit::Peer::GetTime();
    bool sent = false;
    if (IsClient() && m_UseProxy)
    {
        // A client's only entry is the server, which the proxy reaches.
        NetworkLog(0, "Client sending specific target RPC '%s' to %s", name, m_ProxiedServerAddress.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyClientRPC, m_ProxiedServerAddress, &now);
    }
    else if (IsServer() && target.relayed)
    {
        NetworkLog(0, "Server sending specific target RPC '%s' to %s", name, target.address.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyServerMessage, target.address, &now);
    }
    else
        sent =
            m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target.address, false, &now);
    if (!sent)
        NetworkError(0, "Couldn't send RPC function '%s'\n", name);
}

// Sends a call to each player in the table except those skipped below. The result counts the
// table's entries, not the successful sends: with three players, one of them the exception and one
// whose send fails, it is 3.
int NetworkManager::BroadcastRPC(const char* name, const NetKit::BitStream& stream, int priority,
                                 const NetKit::SystemAddress& except, const uint64_t* timestamp, uint32_t group)
{
    int count = 0;
    const auto kitPriority = static_cast<NetKit::PacketPriority>(priority);
    // The table is copied: a failed send never runs scripts, but the entries must stay put.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& player : players)
    {
        ++count;
        // Skipped are the excepted address, players for whom sending in this group is off, and
        // players already being disconnected.
        if (player.address == except || !HasGroupBit(player.sendingEnabledGroups, static_cast<int>(group)) ||
            player.disconnecting)
            continue;
        if (player.relayed)
        {
            if (!SendProxiedRPC(name, &stream, kProxyServerMessage, player.address, timestamp, kitPriority))
                NetworkError(0, "Couldn't send RPC function '%s' through proxy\n", name);
            continue;
        }
        if (!m_Peer->RPC(name, &stream, kitPriority, NetKit::kReliableOrdered, 0, player.address, false, timestamp))
            NetworkError(0, "Couldn't send RPC function '%s'\n", name);
    }
    return count;
}

// Handles a player's call on the server: passes it on, buffers it, or both. The low two bits of
// mode choose the audience and bit 4 asks for buffering: mode 6 gives audience 2 and buffering,
// mode 4 buffers only, and mode 0 does neither. False means that an admission check refused the
// call; off the server nothing happens and the result is true. Set admitted only when both checks
// have already been made for this call.
bool NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                              uint64_t timestamp, const NetKit::SystemAddress& sender, const NetKit::BitStream& stream,
                              bool admitted)
{
    if (!IsServer())
        return true;
    NetworkLog(0, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    const bool buffered = (mode & 4) != 0;
    const int senderID = FindPlayerID(sender);
    const int audience = mode & 3;
    const bool passedOn = audience == 1 || audience == 2;
    // Both checks come before any sending, so a call the buffer refuses is not broadcast either.
    // The relay check goes first because the buffer check may drop stored calls, which would be
    // lost for nothing if the relay were then refused.
    if (passedOn && !admitted && !AdmitRelay(name, sender, stream.GetNumberOfBytesUsed()))
        return false;
    if (buffered && !admitted && !AdmitToRPCBuffer(name, sender, stream.GetNumberOfBytesUsed()))
        return false;
    if (passedOn)
    {
        // Sends made from here on are charged to the sender, which is what AdmitRelay measures
        // through GetBytesInFlightFor. The charge must be cleared after the broadcast, or later
        // unrelated sends would count against this player.
        m_Peer->ChargeSendsTo(sender);
        // The original timestamp is passed along, so receivers learn when the sender made the call
        // and not when the server relayed it. The sender is left out of the broadcast.
        BroadcastRPC(name, stream, NetKit::kHighPriority, sender, &timestamp, group);
        m_Peer->ChargeSendsTo(NetKit::kUnassignedSystemAddress);
    }
    if (buffered)
        AddRPCToBuffer(name, senderID, viewID, group, stream);
    return true;
}

// Decides whether a player's call may be passed on, by its own size and by what the server is
// still sending for that player. It changes nothing; the callers do the charging.
bool NetworkManager::AdmitRelay(const char* name, const NetKit::SystemAddress& sender, size_t bytes) const
{
    if (bytes > kMaxRelayedCallBytes)
    {
        NetworkError(0, "RPC '%s' of player %d not passed on: %zu bytes, more than the %zu a call passed on may have",
                     name, FindPlayerID(sender), bytes, kMaxRelayedCallBytes);
        return false;
    }
    const size_t inFlight = m_Peer->GetBytesInFlightFor(sender);
    // A call that exactly reaches the limit still passes. The log gives the bytes in flight
    // without the new call, so it can show less than the limit: with a limit of 100, 90 in flight
    // and a call of 20, it reports 90.
    if (inFlight + bytes > kMaxRelayedBytesInFlight)
    {
        NetworkError(0,
                     "RPC '%s' of player %d not passed on: %zu bytes of its calls are still on their way through "
                     "the server, and one player may have %zu",
                     name, FindPlayerID(sender), inFlight, kMaxRelayedBytesInFlight);
        return false;
    }
    return true;
}

// Passes a player's call on to one other player. Unlike RelayRPC it stamps the call with the
// server's current time and never buffers it.
void NetworkManager::RelayRPCToPlayer(const char* name, const NetKit::BitStream& stream, int targetPlayerID,
                                      const NetKit::SystemAddress& sender)
{
    const PlayerEntry* target = FindPlayer(targetPlayerID);
    if (target == nullptr)
    {
        NetworkError(0, "Couldn't relay RPC call '%s' because the player %d is not connected", name, targetPlayerID);
        return;
    }
    if (!AdmitRelay(name, sender, stream.GetNumberOfBytesUsed()))
        return;
    const uint64_t now = NetKit::Peer::GetTime();
    bool sent = false;
    // No return may be added between this line and the one that clears the charge, or the sender
    // would go on paying for other sends.
    m_Peer->ChargeSendsTo(sender);
    if (target->relayed)
    {
        NetworkLog(0, "Server sending proxied relay specific target RPC '%s' to %s", name,
                   target->address.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyServerMessage, target->address, &now);
    }
    else
        sent = m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target->address, false,
                           &now);
    m_Peer->ChargeSendsTo(NetKit::kUnassignedSystemAddress);
    if (!sent)
        NetworkError(0, "Couldn't relay RPC call '%s'", name);
}

// Gives the key under which the buffer counts calls. It is made from binaryAddress alone, so
// players who share that value also share one allowance.
uint32_t NetworkManager::AccountOf(const NetKit::SystemAddress& address) const
{
    // The server's own calls count against no address.
    return address == m_Peer->GetInternalID() ? RPCBuffer::kOwnAddress : address.binaryAddress;
}

// Checks whether the buffer can take a player's call, and logs the reason if not. It stores
// nothing itself, but may drop calls of departed players on the way; AddRPCToBuffer does the
// storing.
bool NetworkManager::AdmitToRPCBuffer(const char* name, const NetKit::SystemAddress& sender, size_t bytes)
{
    const uint32_t account = AccountOf(sender);
    const int senderID = FindPlayerID(sender);
    // Calls of players who left stay for later joiners only while present players have room:
    // the oldest of them go first, each one logged.
    const auto departed = [this](const BufferedRPC& call) {
        // The server's own ID is tested first, so its calls are never taken for those of a player
        // who left.
        return call.sender != m_PlayerID && FindPlayer(call.sender) == nullptr;
    };
    const auto dropped = [&](const BufferedRPC& call) {
        NetworkError(0,
                     "RPC %s with %s of player %d, who left, dropped from the RPC buffer to make room for RPC '%s' "
                     "of player %d",
                     call.name.c_str(), call.viewID.ToString().c_str(), call.sender, name, senderID);
    };
    // Only a sender found in the player table may push out departed players' calls; for an unknown
    // one the buffer is merely asked whether the call fits.
    const RPCBuffer::Refusal refusal =
        senderID != -1 ? m_RPCBuffer.MakeRoom(account, bytes, departed, dropped) : m_RPCBuffer.Admit(account, bytes);
    if (refusal == RPCBuffer::Refusal::kNone)
        return true;
    const std::string from = sender.ToString(false);
    switch (refusal)
    {
    case RPCBuffer::Refusal::kCallTooLarge:
        NetworkError(0, "Buffered RPC '%s' of player %d refused: %zu bytes, more than the %zu a buffered call may have",
                     name, senderID, bytes, RPCBuffer::kMaxCallBytes);
        break;
    case RPCBuffer::Refusal::kAddressCalls:
        NetworkError(0,
                     "Buffered RPC '%s' of player %d refused: its address %s has its most, %zu calls, in the RPC "
                     "buffer",
                     name, senderID, from.c_str(), RPCBuffer::kMaxCallsPerAddress);
        break;
    case RPCBuffer::Refusal::kAddressBytes:
        NetworkError(0,
                     "Buffered RPC '%s' of player %d refused: its address %s has its most, %zu bytes, in the RPC "
                     "buffer",
                     name, senderID, from.c_str(), RPCBuffer::kMaxBytesPerAddress);
        break;
    case RPCBuffer::Refusal::kBufferCalls:
        NetworkError(0, "Buffered RPC '%s' of player %d refused: the RPC buffer holds its most, %zu calls", name,
                     senderID, RPCBuffer::kMaxCalls);
        break;
    // Covers the limit on the buffer's total bytes. A new Refusal value without a case of its own
    // would be logged with this text too.
    default:
        NetworkError(0, "Buffered RPC '%s' of player %d refused: the RPC buffer holds its most, %zu bytes", name,
                     senderID, RPCBuffer::kMaxBytes);
        break;
    }
    return false;
}

// Stores a call for later joiners. No limit is checked here, so a player's call must have been
// admitted beforehand.
void NetworkManager::AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, uint32_t group,
                                    const NetKit::BitStream& stream)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    // The account is worked out now and kept with the call, because the player's table entry, and
    // with it the address, is gone once the player leaves.
    const PlayerEntry* player = sender != m_PlayerID ? FindPlayer(sender) : nullptr;
    call.address = player != nullptr ? AccountOf(player->address) : RPCBuffer::kOwnAddress;
    call.group = group;
    // The stored call needs a stream of its own, since it stays in the buffer long after the
    // caller has finished with the one passed in.
    call.stream = std::make_unique<NetKit::BitStream>(stream.GetData(), stream.GetNumberOfBytesUsed());
    m_RPCBuffer.Add(std::move(call));
    NetworkInfo(0, "Added RPC '%s' to buffer.", name);
}

// Replays the buffered calls to a player who has just joined, in the order the buffer lists them.
// Each carries the time of the replay, not that of the original call. A failed send is logged and
// the remaining calls still go out.
void NetworkManager::SendRPCBuffer(const PlayerEntry& newPlayer)
{
    const uint64_t now = NetKit::Peer::GetTime();
    for (const BufferedRPC& call : m_RPCBuffer.GetCalls())
    {
        if (newPlayer.relayed)
        {
            if (!SendProxiedRPC(call.name.c_str(), call.stream.get(), kProxyServerMessage, newPlayer.address, &now))
                ErrorString("Couldn't send buffered RPCs to proxied client");
            continue;
        }
        if (!m_Peer->RPC(call.name.c_str(), call.stream.get(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                         newPlayer.address, false, &now))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

// Removes buffered calls on a server; a client instead asks its server to do so. A playerID of -1
// and an unassigned viewID each match everything, while groupMask has one bit for each group.
void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        m_BitStream.Reset();
        // Through the proxy the command goes behind 133 and a timestamp, as the client's state
        // does: the proxy passes it on to the server, and the timestamp tells it from a call.
        if (m_UseProxy)
        {
            m_BitStream.Write(static_cast<uint8_t>(kProxyClientRPC));
            m_BitStream.Write(static_cast<uint8_t>(NetKit::kIDTimestamp));
            m_BitStream.Write(NetKit::Peer::GetTime());
        }
        // The order of ID, player, view and mask is the wire format: ReceiveRemoveRPCs reads the
        // last three back in the same order, so both must change together.
        m_BitStream.Write(static_cast<uint8_t>(kRemoveRPCs));
        m_BitStream.Write(static_cast<int32_t>(playerID));
        viewID.Write(m_BitStream);
        m_BitStream.Write(groupMask);
        if (Send(m_ServerAddress))
            NetworkInfo(0, "Sent remove RPCs player command to server");
        else
            NetworkError(0, "Failed to send remove RPCs command to network");
        return;
    }
    const auto matches = [&](const BufferedRPC& call) {
        // Mask 10 (8 + 2) selects groups 1 and 3. The range test guards the shift, which is
        // undefined for 32 or more; a call in such a group matches no mask.
        const bool groupMatches = call.group < 32 && (groupMask & (1u << call.group)) != 0;
        const bool viewMatches = viewID.IsUnassigned() || call.viewID == viewID;
        const bool senderMatches = playerID == -1 || call.sender == playerID;
        return groupMatches && viewMatches && senderMatches;
    };
    const int removed = m_RPCBuffer.RemoveIf(matches, [&](const BufferedRPC& call) {
        NetworkInfo(0, "RPC %s with %s, player ID %d and group %u, removed from RPC buffer.", call.name.c_str(),
                    call.viewID.ToString().c_str(), call.sender, call.group);
    });
    NetworkInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

// Server side of the command that RemoveRPCs sends. The fields are read from m_BitStream, which
// must already stand just past the message ID.
void NetworkManager::ReceiveRemoveRPCs(const NetKit::SystemAddress& sender)
{
    // Only a server keeps a buffer, and only its players may ask it to remove calls.
    if (!IsServer() || FindPlayer(sender) == nullptr)
    {
        NetworkError(0, "Unexpected remove RPCs command from %s ignored", sender.ToString().c_str());
        return;
    }
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    // All fields are read before anything is removed, so a truncated command leaves the buffer as
    // it was.
    if (!m_BitStream.Read(playerID) || !viewID.Read(m_BitStream) || !m_BitStream.Read(groupMask))
    {
        NetworkError(0, "Truncated remove RPCs command from %s ignored", sender.ToString().c_str());
        return;
    }
    // A client removes only its own calls: "any player" means itself.
    const int senderID = FindPlayerID(sender);
    // Player 3 may send 3 or -1; a command from player 3 naming player 5 is refused.
    if (playerID != -1 && playerID != senderID)
    {
        NetworkError(0, "Remove RPCs command from player %d for the calls of player %d refused", senderID, playerID);
        return;
    }
    // The sender's ID is passed instead of the received one, because -1 would match the calls of
    // all players in RemoveRPCs.
    RemoveRPCs(senderID, viewID, groupMask);
}
