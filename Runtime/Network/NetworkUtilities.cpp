// Pings' echo requests, local and interface addresses and the public-address test, over the
// host's BSD sockets and interface list.
#include "Runtime/Network/NetworkUtilities.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Owns the host's interface list.
class InterfaceList
{
public:
    // getifaddrs writes the list head into m_First while m_Valid is being initialised. This relies
    // on m_First being declared before m_Valid: in the other order its null initialiser would run
    // afterwards and lose the list.
    InterfaceList() : m_Valid(getifaddrs(&m_First) == 0) {}
    ~InterfaceList()
    {
        // After a failed getifaddrs there is no list to free.
        if (m_Valid)
            freeifaddrs(m_First);
    }
    // A copy would free the same list a second time.
    InterfaceList(const InterfaceList&) = delete;
    InterfaceList& operator=(const InterfaceList&) = delete;

    bool IsValid() const { return m_Valid; }
    const ifaddrs* First() const { return m_First; }

private:
    ifaddrs* m_First = nullptr;
    bool m_Valid;
};

// The interface's IPv4 address when it is up and has one.
const sockaddr_in* UpIPv4Address(const ifaddrs& entry)
{
    // An entry may carry no address at all, so the null test comes before the family is read. The
    // family test is what makes the cast below valid.
    if ((entry.ifa_flags & IFF_UP) == 0 || entry.ifa_addr == nullptr || entry.ifa_addr->sa_family != AF_INET)
        return nullptr;
    return reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
}

constexpr uint32_t IPv4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct AddressRange
{
    uint32_t first;
    uint32_t last;
};

constexpr AddressRange kNonPublicRanges[] = {
    {IPv4(10, 0, 0, 1), IPv4(10, 255, 255, 254)},   {IPv4(169, 254, 0, 1), IPv4(169, 254, 255, 254)},
    {IPv4(172, 16, 0, 1), IPv4(172, 31, 255, 254)}, {IPv4(192, 168, 0, 1), IPv4(192, 168, 255, 254)},
    {IPv4(127, 0, 0, 1), IPv4(127, 0, 0, 1)},
};
} // namespace

void LogSystemError(const char* text)
{
    // Call this straight after the failing call, since another library call in between may change
    // errno.
    ErrorString(std::string(text) + ": " + std::strerror(errno));
}

int OpenICMPSocket()
{
    const int datagram = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    // Only a refusal for lack of permission leads to the raw socket. Other errors return -1 at
    // once with errno intact. The caller closes the descriptor it gets.
    if (datagram >= 0 || (errno != EACCES && errno != EPERM))
        return datagram;
    return socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
}

bool CanOpenICMPSocket()
{
    const int descriptor = OpenICMPSocket();
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

uint16_t InternetChecksum(const uint8_t* bytes, size_t size)
{
    // 32 bits hold 65537 words of 0xFFFF without overflow, so the carries can wait until the end.
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(bytes[i] | (bytes[i + 1] << 8));
    if (size % 2 != 0)
        sum += bytes[size - 1];
    // Carries are added back into the low 16 bits. For the echo request the sum 0x951A8 folds to
    // 0x51B1, whose complement is 0xAE4E, stored as 4E AE.
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void BuildICMPEchoRequest(uint8_t (&packet)[64])
{
    // Zeroing also clears the checksum field, which must be 0 while the sum is formed.
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8;
    std::memset(packet + 8, 'X', 55);
    // The sum is formed over little-endian words, so its low byte comes first.
    const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
    packet[2] = static_cast<uint8_t>(checksum & 0xFF);
    packet[3] = static_cast<uint8_t>(checksum >> 8);
}

std::string GetLocalIP(const char* probeAddress)
{
    std::string result = "0.0.0.0";
    const int udp = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (udp <= 0)
    {
        LogSystemError("GetLocalIP: Error setting socket");
        return result;
    }
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    inet_pton(AF_INET, probeAddress, &probe.sin_addr);
    // Connecting a datagram socket sends nothing: it only makes the system choose the interface.
    if (connect(udp, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        LogSystemError("GetLocalIP: Error during connect");
    }
    else
    {
        // After the connect, the socket's own name holds the address of the interface the system
        // chose.
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        char text[INET_ADDRSTRLEN] = {};
        if (getsockname(udp, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            LogSystemError("GetLocalIP: Error using getsockname");
        else if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr)
            result = text;
    }
    close(udp);
    return result;
}

int GetIPs(IPTextBuffers& buffers)
{
    for (auto& buffer : buffers)
        buffer.fill('\0');
    InterfaceList interfaces;
    if (!interfaces.IsValid())
    {
        LogSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (const ifaddrs* entry = interfaces.First(); entry != nullptr && count < kMaxReportedIPs;
         entry = entry->ifa_next)
    {
        const sockaddr_in* address = UpIPv4Address(*entry);
        if (address == nullptr)
            continue;
        char* text = buffers[static_cast<size_t>(count)].data();
        if (inet_ntop(AF_INET, &address->sin_addr, text, kIPTextSize) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") != 0)
            ++count;
    }
    // A loopback text left in the next buffer is not part of the answer.
    if (count < kMaxReportedIPs)
        buffers[static_cast<size_t>(count)].fill('\0');
    return count;
}

bool IsPublicIPv4(uint32_t address)
{
    for (const AddressRange& range : kNonPublicRanges)
    {
        if (address >= range.first && address <= range.last)
            return false;
    }
    return true;
}

bool HavePublicAddress()
{
    InterfaceList interfaces;
    if (!interfaces.IsValid())
    {
        LogSystemError("Error getting interface addresses");
        return false;
    }
    for (const ifaddrs* entry = interfaces.First(); entry != nullptr; entry = entry->ifa_next)
    {
        const sockaddr_in* address = UpIPv4Address(*entry);
        // Socket addresses are in network byte order, while the ranges are in host order.
        if (address != nullptr && IsPublicIPv4(ntohl(address->sin_addr.s_addr)))
            return true;
    }
    return false;
}
