// A ping record and the ICMP echo the ping worker sends.
#include "Runtime/Network/PingTime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Threads/CancellableScope.h"
#include "Runtime/Utilities/LogAssert.h"

PingTime::PingTime(const std::string& ip) : m_IP(ip)
{
}

void PingTime::Release()
{
    // The destructor is private, so records must be created with new and end here. A caller must
    // not touch the record after giving up its reference.
    if (m_References.Release() == 0)
        delete this;
}

int PingTime::GetTime()
{
    // The worker writes these fields while other threads poll them, so each accessor takes the
    // lock. It covers one field at a time, not the time and the done flag as a pair.
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

void PingTime::SetTime(int time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
}

bool PingTime::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IsDone;
}

void PingTime::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IsDone = done;
}

std::string PingTime::GetIP()
{
    // The copy is made under the lock, so the caller's string is unaffected by a later SetIP.
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

void PingTime::SetIP(const std::string& ip)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IP = ip;
}

namespace
{
constexpr size_t kEchoSize = 64;

// Owns one descriptor and closes it on every way out of the scope; a negative value means there is
// nothing to close. Copying is deleted because two owners would close the same descriptor twice.
class ScopedSocket
{
public:
    explicit ScopedSocket(int descriptor) : m_Descriptor(descriptor) {}
    ~ScopedSocket()
    {
        if (m_Descriptor >= 0 && close(m_Descriptor) != 0)
            LogSystemError("Ping: Error closing socket");
    }
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    int Get() const { return m_Descriptor; }
    int Release()
    {
        const int descriptor = m_Descriptor;
        // With -1 stored, the destructor leaves the descriptor open for its new owner.
        m_Descriptor = -1;
        return descriptor;
    }

private:
    int m_Descriptor;
};

// A socket connected to the address for the echo, or -1 (the failure is logged).
int OpenConnectedICMPSocket(const std::string& ip)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = 0;
    // inet_pton accepts only dotted numbers and resolves no names, so "localhost" is refused here,
    // before a socket is opened.
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
    {
        ErrorString("Ping: '" + ip + "' is not an IPv4 address");
        return -1;
    }
    ScopedSocket icmp(OpenICMPSocket());
    if (icmp.Get() < 0)
    {
        LogSystemError("Ping: Error creating socket");
        return -1;
    }
    // No packet is sent by this connect. It fixes the peer, which lets the echo use plain send and
    // recv without an address.
    if (connect(icmp.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        LogSystemError("Ping: Error during connect");
        return -1;
    }
    // Ownership passes to the caller; the earlier returns leave the closing to the scoped socket.
    return icmp.Release();
}

// The round-trip time in milliseconds, -1 after a receive error or time-out; false when the
// ping failed before it could be answered (the failure is logged).
bool SendEchoAndWait(int socket, int& result)
{
    // One second and zero microseconds. When it runs out, recv returns -1 and the ping counts as
    // timed out.
    const timeval timeout{1, 0};
    if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        LogSystemError("Ping: Error setting socket options");
        return false;
    }
    uint8_t packet[kEchoSize];
    BuildICMPEchoRequest(packet);
    // The clock starts just before the send, so building the packet and opening the socket are not
    // measured.
    const uint64_t start = NetKit::Peer::GetTime();
    if (send(socket, packet, kEchoSize, 0) != static_cast<ssize_t>(kEchoSize))
    {
        LogSystemError("Ping: Error sending ICMP packet");
        return false;
    }
    uint8_t reply[kEchoSize];
    ssize_t received = 0;
    {
        // A network shutdown cancels the wait for an answer instead of sitting out the time-out;
        // the socket is closed as the cancellation unwinds.
        CancellableScope cancellable;
        received = recv(socket, reply, sizeof(reply), 0);
    }
    if (received == 0)
    {
        LogString("Ping: Nothing to receive");
        return false;
    }
    if (received < 0)
    {
        LogSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        result = -1;
        // True with -1 makes ExchangeEcho mark the record done, so a script polling it sees the
        // ping end without a time.
        return true;
    }
    // With a start of 5000 and an answer at 5042, the result is 42.
    result = static_cast<int>(NetKit::Peer::GetTime() - start);
    return true;
}
} // namespace

void PingThreadMain(PingTime& record)
{
    // A record that is pinged again must not show its earlier result while the new ping runs or
    // after it fails.
    record.SetTime(-1);
    record.SetIsDone(false);
    const std::string ip = record.GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return;
    }
    ScopedSocket icmp(OpenConnectedICMPSocket(ip));
    if (icmp.Get() >= 0)
        ExchangeEcho(record, icmp.Get());
}

void ExchangeEcho(PingTime& record, int connectedSocket)
{
    int result = -1;
    if (!SendEchoAndWait(connectedSocket, result))
        return;
    // The time is stored before the flag: a thread that sees the record done then reads the final
    // time, not the -1 set at the start.
    record.SetTime(result);
    record.SetIsDone(true);
}
