// Ping echo requests, the ping worker and its queue, and the address utilities.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Network/PingQueue.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Threads/Thread.h"

namespace
{
uint32_t Address(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return ntohl(address.s_addr);
}

void WaitWhileRunning(PingQueue& queue)
{
    for (int i = 0; i < 300 && queue.IsPingRunning(); ++i)
        Thread::Sleep(0.01);
}

// A ping whose target never answers: the echo goes over a loopback datagram socket to a port
// this process holds and never reads, so the worker waits out the whole time-out.
void PingALoopbackPortThatNeverAnswers(PingTime& record)
{
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The sockets are closed however the worker ends, cancelled in the wait included.
    struct Closer
    {
        int a;
        int b;
        ~Closer()
        {
            close(a);
            close(b);
        }
    } closer{silent, sender};
    if (bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return;
    ExchangeEcho(record, sender);
}
} // namespace

TEST(NetworkUtilities, EchoRequestLayoutAndChecksum)
{
    uint8_t packet[64];
    BuildICMPEchoRequest(packet);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(packet[i], 0);
    for (int i = 8; i < 63; ++i)
        EXPECT_EQ(packet[i], 'X');
    EXPECT_EQ(packet[63], 0);
    // A packet with its checksum in place sums to all ones.
    EXPECT_EQ(InternetChecksum(packet, sizeof(packet)), 0);
    // The sum of "X" pairs over 55 bytes, computed by hand: 27 words 0x5858, one byte 0x58, type 8.
    const uint32_t sum = 27u * 0x5858u + 0x58u + 0x08u;
    const uint16_t folded = static_cast<uint16_t>(~((sum & 0xFFFF) + (sum >> 16)));
    EXPECT_EQ(packet[2] | (packet[3] << 8), folded);
}

TEST(NetworkUtilities, PrivateLinkLocalAndLoopbackAddressesAreNotPublic)
{
    const struct
    {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"10.1.2.3", false},      {"10.255.255.254", false}, {"172.16.0.1", false},  {"172.31.255.254", false},
        {"172.32.0.1", true},     {"172.15.255.255", true},  {"192.168.1.1", false}, {"169.254.10.10", false},
        {"127.0.0.1", false},     {"127.0.0.2", true},       {"8.8.4.4", true},      {"192.169.0.1", true},
        {"10.255.255.255", true}, {"10.0.0.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPublicIPv4(Address(c.address)), c.isPublic) << c.address;
}

TEST(NetworkUtilities, InterfaceAddressesLeaveLoopbackOut)
{
    IPTextBuffers buffers;
    buffers[0].fill('?');
    const int count = GetIPs(buffers);
    // The host's own list, counted independently.
    ifaddrs* first = nullptr;
    ASSERT_EQ(getifaddrs(&first), 0);
    int expected = 0;
    for (ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next)
    {
        if ((entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (ntohl(address->sin_addr.s_addr) != Address("127.0.0.1"))
            ++expected;
    }
    freeifaddrs(first);
    EXPECT_EQ(count, std::min(expected, kMaxReportedIPs));
    for (int i = 0; i < count; ++i)
    {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, buffers[static_cast<size_t>(i)].data(), &parsed), 1);
        EXPECT_STRNE(buffers[static_cast<size_t>(i)].data(), "127.0.0.1");
    }
    if (count < kMaxReportedIPs)
    {
        EXPECT_EQ(buffers[static_cast<size_t>(count)][0], '\0');
    }

    // The local address is a dotted quad ("0.0.0.0" without a route).
    in_addr local{};
    EXPECT_EQ(inet_pton(AF_INET, GetLocalIP().c_str(), &local), 1);
}

// The player's quit shuts the pings down: a ping still waiting for an answer that never comes
// does not hold the quit for its one-second time-out, and the queued pings are dropped.
TEST(NetworkUtilities, ShutdownReturnsAtOnceWhileAPingWaitsForAnAnswer)
{
    PingQueue queue(&PingALoopbackPortThatNeverAnswers);
    auto* waiting = new PingTime("127.0.0.1");
    auto* queued = new PingTime("127.0.0.1");
    queue.QueuePing(*waiting);
    queue.QueuePing(*queued);
    Thread::Sleep(0.1);
    ASSERT_TRUE(queue.IsPingRunning());
    const auto start = std::chrono::steady_clock::now();
    queue.Shutdown();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_FALSE(queue.IsPingRunning());
    EXPECT_EQ(queue.GetPendingCount(), 0u);
    // The cancelled ping stays not done and the queued one never started.
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_FALSE(queued->IsDone());
    waiting->Release();
    queued->Release();
}

TEST(NetworkUtilities, PingsRunOneAfterAnotherAndFailuresStayNotDone)
{
    PingQueue queue;
    auto* empty = new PingTime("");
    queue.QueuePing(*empty);
    WaitWhileRunning(queue);
    EXPECT_FALSE(empty->IsDone());
    EXPECT_EQ(empty->GetTime(), -1);
    empty->Release();

    if (!CanOpenICMPSocket())
        GTEST_SKIP() << "this host opens no ICMP socket for the process";
    auto* first = new PingTime("127.0.0.1");
    auto* second = new PingTime("127.0.0.1");
    queue.Update();
    queue.QueuePing(*first);
    queue.QueuePing(*second);
    // The script lets go of the first record while it runs; the queue keeps it alive.
    first->Release();
    EXPECT_EQ(queue.GetPendingCount(), 1u);
    WaitWhileRunning(queue);
    EXPECT_FALSE(second->IsDone());
    queue.Update();
    EXPECT_EQ(queue.GetPendingCount(), 0u);
    WaitWhileRunning(queue);
    EXPECT_TRUE(second->IsDone());
    EXPECT_GE(second->GetTime(), 0);
    EXPECT_EQ(second->GetIP(), "127.0.0.1");
    second->Release();
}
