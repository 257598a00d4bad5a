// Text and wire forms of system addresses.
#include "Platform/NetKit/SystemAddress.h"

#include "Platform/NetKit/BitStream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace NetKit
{
// Converts an IPv4 endpoint to and from text and its 6-byte wire form. The address stays in
// network byte order in memory, so the stream functions convert it to host order and back.
std::string SystemAddress::ToString(bool withPort) const
{
    in_addr address{};
    address.s_addr = binaryAddress;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    std::string result(text);
    if (withPort)
        result += "|" + std::to_string(port);
    return result;
}

bool SystemAddress::SetBinaryAddress(const char* host)
{
    if (host == nullptr || host[0] == '\0')
        return false;
    in_addr address{};
    // Dotted text is tried first, which spares it a resolver lookup that may block.
    if (inet_pton(AF_INET, host, &address) == 1)
    {
        binaryAddress = address.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // AF_INET in the hints makes this cast valid; only the first result is used.
    binaryAddress = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}
} // namespace NetKit

namespace NetKit
{
void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    stream.Write(~ntohl(address.binaryAddress));
    stream.Write(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.Read(inverted) || !stream.Read(port))
        return false;
    // Assigned only after both reads succeed; this also resets systemIndex to 0xFFFF.
    address = SystemAddress(htonl(~inverted), port);
    return true;
}
} // namespace NetKit
