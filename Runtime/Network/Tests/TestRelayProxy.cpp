// The stand-in relay proxy of the networking tests.
#include "Runtime/Network/Tests/TestRelayProxy.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/RPCMap.h"
#include "Runtime/Network/NetworkEnums.h"

namespace
{
// The id, then the 6-byte client address.
constexpr size_t kAddressedHeader = 7;
// One id byte and the eight timestamp bytes behind it.
constexpr size_t kTimestampLength = 9;

// Looks behind a timestamp for the message's own id. In a state packet with the timestamp id at
// byte 1, that id is byte 10 (1 + 9). An offset past the end gives 0, and a timestamp with nothing
// behind it gives the timestamp id itself.
uint8_t InnerID(const std::vector<uint8_t>& data, size_t offset)
{
    if (data.size() <= offset)
        return 0;
    if (data[offset] == NetKit::kIDTimestamp && data.size() > offset + kTimestampLength)
        return data[offset + kTimestampLength];
    return data[offset];
}
} // namespace

void TestRelayProxy::Serve()
{
    for (NetKit::Packet& packet : service.Poll())
    {
        switch (packet.data[0])
        {
        case kProxyServiceMessage:
            OnRelayRequest(packet);
            break;
        case kProxyInitRequest:
            OnHandshake(packet);
            break;
        case kProxyClientRPC:
            OnFromClient(packet);
            break;
        case kProxyServerMessage:
            OnToClient(packet);
            break;
        // Poll also hands out the kit's own ids, which need no answer here.
        default:
            break;
        }
    }
}

void TestRelayProxy::OnRelayRequest(const NetKit::Packet& packet)
{
    // Must be set before any client message arrives, since OnHandshake and RelayFromClient send to
    // this address. A later request from another server replaces it.
    server = packet.systemAddress;
    NetKit::BitStream reply;
    reply.Write(static_cast<uint8_t>(kProxyServiceMessage));
    reply.Write(int32_t{3});
    reply.Write(offeredPort);
    service.Send(reply, packet.systemAddress);
    seen.push_back("relay request");
}

void TestRelayProxy::OnHandshake(const NetKit::Packet& packet)
{
    NetKit::BitStream in(packet.data.data(), packet.GetLength());
    in.IgnoreBits(8);
    int32_t version = 0, trailer = 0, passwordLength = 0;
    NetKit::SystemAddress target;
    bool hasPassword = false, nat = true;
    in.Read(version);
    NetKit::ReadSystemAddress(in, target);
    in.Read(hasPassword);
    // The length and the text are in the message only when the flag is set; both must be consumed
    // or the NAT flag would be read from the wrong position.
    if (hasPassword && in.Read(passwordLength) && passwordLength > 0)
        in.IgnoreBytes(static_cast<uint32_t>(passwordLength));
    in.Read(nat);
    in.Read(trailer);
    // The target, password and NAT flags end up only in this entry; the relayed request below is
    // built afresh and carries none of them.
    seen.push_back("handshake for " + target.ToString() + (hasPassword ? " with password" : "") + (nat ? " nat" : ""));
    NetKit::BitStream relayed;
    relayed.Write(static_cast<uint8_t>(kProxyRelayedMessage));
    // The packet comes from the proxy, so the client's address has to travel inside it for the
    // server to tell its relayed players apart.
    NetKit::WriteSystemAddress(relayed, packet.systemAddress);
    relayed.Write(static_cast<uint8_t>(kClientInitRequest));
    relayed.Write(int32_t{3});
    relayed.Write(kNetworkProtocolVersion);
    service.Send(relayed, server);
}

// Byte 1 tells the two forms of 133 apart: a timestamp id starts a state packet, anything else is
// the destination address of a call.
void TestRelayProxy::OnFromClient(const NetKit::Packet& packet)
{
    const std::vector<uint8_t>& data = packet.data;
    if (data.size() < 2)
        return;
    size_t messageStart = 1;
    if (data[1] != NetKit::kIDTimestamp)
    {
        // A proxied call: the destination, then the call.
        NetKit::BitStream in(data.data(), data.size());
        in.IgnoreBits(8);
        NetKit::SystemAddress destination;
        // A message that ends with the header holds no call, so it is dropped as well.
        if (!NetKit::ReadSystemAddress(in, destination) || data.size() <= NetKit::RPCMap::kProxyHeaderLength)
            return;
        // The destination is only recorded; the call goes to the stored server whatever address it
        // names.
        seen.push_back("call for " + destination.ToString());
        messageStart = NetKit::RPCMap::kProxyHeaderLength;
    }
    else
        seen.push_back("from client " + std::to_string(InnerID(data, 1)));
    // For a state packet messageStart is still 1, so the timestamp stays in front of the state
    // message; for a call the whole proxy header is cut off.
    RelayFromClient(packet.systemAddress, std::vector<uint8_t>(data.begin() + messageStart, data.end()));
}

void TestRelayProxy::OnToClient(const NetKit::Packet& packet)
{
    NetKit::BitStream in(packet.data.data(), packet.GetLength());
    in.IgnoreBits(8);
    NetKit::SystemAddress client;
    // At least one byte must follow the id and address, so a packet of 7 bytes or fewer is
    // dropped.
    if (!NetKit::ReadSystemAddress(in, client) || packet.GetLength() <= kAddressedHeader)
        return;
    clientsServed.push_back(client);
    seen.push_back("to client " + std::to_string(InnerID(packet.data, kAddressedHeader)));
    // With the header gone the client gets an ordinary message whose sender is the proxy's
    // address.
    service.Send(std::vector<uint8_t>(packet.data.begin() + kAddressedHeader, packet.data.end()), client);
}

// Neither checks inner nor adds to seen, so tests can call it directly to pass the server
// malformed messages or ones for a player that is not relayed.
void TestRelayProxy::RelayFromClient(const NetKit::SystemAddress& client, const std::vector<uint8_t>& inner)
{
    NetKit::BitStream relayed;
    relayed.Write(static_cast<uint8_t>(kProxyRelayedMessage));
    NetKit::WriteSystemAddress(relayed, client);
    relayed.WriteBytes(inner.data(), inner.size());
    service.Send(relayed, server);
}

int TestRelayProxy::CountSeen(const std::string& prefix) const
{
    int count = 0;
    // Searching at position 0 alone makes this a prefix test: "to client 12" would count both "to
    // client 127" and "to client 128".
    for (const std::string& line : seen)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}
