// A peer's endpoint: IPv4 address in network byte order, port, and the peer's slot on the
// local peer (system index). Equality compares address and port only.
#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
struct SystemAddress
{
    // 255.255.255.255:65535 marks "no system".
    static constexpr uint32_t kUnassignedAddress = 0xFFFFFFFFu;
    static constexpr uint16_t kUnassignedPort = 0xFFFF;

    uint32_t binaryAddress = kUnassignedAddress;
    uint16_t port = kUnassignedPort;
    uint16_t systemIndex = 0xFFFF;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t addressPort) : binaryAddress(address), port(addressPort) {}

    // Dotted IPv4 text, optionally followed by "|port".
    std::string ToString(bool withPort = true) const;
    // Parses dotted text or resolves a host name; false (and the address left alone) when neither works.
    bool SetBinaryAddress(const char* host);

    bool IsUnassigned() const { return binaryAddress == kUnassignedAddress && port == kUnassignedPort; }
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

inline const SystemAddress kUnassignedSystemAddress{};

class BitStream;
// The 6-byte wire form: the IPv4 address with every bit inverted, then the port.
void WriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool ReadSystemAddress(BitStream& stream, SystemAddress& address);
} // namespace NetKit
