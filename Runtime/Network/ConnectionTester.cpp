// The connection tester: the NAT test asks the tester server for the NAT type over the
// tester's own peer; the public-address test asks it to connect back to the game server's
// port. Every answer from the tester is length-checked; anything else is logged and dropped.
#include "Runtime/Network/ConnectionTester.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/NatTypeDetectionClient.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <chrono>

namespace
{
// A steady clock never jumps when the system time is changed, so the timeout and the error hold
// time stay exact. Its epoch is arbitrary: only differences between two readings mean anything.
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The kit's NAT types 1 to 4 as test results.
int NATTypeResult(uint8_t natType)
{
    // The result codes do not follow the kit's order, so each type is mapped by hand: kit type 1
    // becomes 7, while type 3 becomes 5. Any other value, such as 0 or 9, becomes the error code,
    // which HandleNATType also uses as its validity check.
    switch (natType)
    {
    case 1:
        return kNATPunchthroughFullCone;
    case 2:
        return kNATPunchthroughAddressRestrictedCone;
    case 3:
        return kLimitedNATPunchthroughPortRestricted;
    case 4:
        return kLimitedNATPunchthroughSymmetric;
    default:
        return kConnectionTestError;
    }
}

// The tester can run without a network manager, so each caller checks the pointer for null before
// using it.
NetworkManager* Manager()
{
    return GetNetworkManagerIfExists();
}
} // namespace

// The port argument wins over the port inside the address. If the default host cannot be resolved,
// that is only logged and the object is still constructed.
ConnectionTester::ConnectionTester(const NetKit::SystemAddress& address, uint16_t port)
    : m_Peer(std::make_unique<NetKit::Peer>()), m_NatTypeDetection(std::make_unique<NetKit::NatTypeDetectionClient>()),
      m_Clock(&MonotonicSeconds), m_HavePublicAddress(&HavePublicAddress)
{
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
    m_TesterAddress = address;
    m_TesterAddress.port = port;
    if (m_TesterAddress.binaryAddress == 0 &&
        !NetworkManager::ResolveDefaultHost(NetworkManager::kDefaultConnectionTesterHost, m_TesterAddress))
        ErrorString("Cannot resolve connection tester address, you must be connected to the internet before "
                    "performing this or set the address to something accessible to you.");
}

ConnectionTester::~ConnectionTester()
{
    // The peer was given a raw pointer to the plugin, so the plugin is detached before it is
    // destroyed.
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    m_Peer.reset();
}

void ConnectionTester::SetAddress(const NetKit::SystemAddress& address, uint16_t port)
{
    m_TesterAddress = address;
    m_TesterAddress.port = port;
    // Stopping the peer drops a connection to the previous tester, so the next RunTest has to
    // start it and connect to the new endpoint.
    m_Peer->Shutdown(0, 0, NetKit::kLowPriority);
    m_Status = kConnectionTestUndetermined;
    m_Step = kIdle;
}

int ConnectionTester::RunTest(bool forceNAT)
{
    // The hold time counts from the start of the failed test, not from its failure. A test started
    // at 100 s that times out just after 110 s keeps answering with the error until 111 s; from
    // then on a call starts a new test.
    if (m_Status == kConnectionTestError)
    {
        if (m_Clock() - m_StartTime < kErrorHoldTime)
            return kConnectionTestError;
        m_StartTime = m_Clock();
        m_Status = kConnectionTestUndetermined;
    }
    // Polling RunTest during a test neither restarts it nor extends its timeout, and forceNAT has
    // no effect until the test has ended.
    if (m_Step > kIdle)
        return kConnectionTestUndetermined;
    // Finishing a test shuts the peer down, so it usually has to be started again here. A startup
    // failure is returned but not stored in m_Status, so no hold time applies and the next call
    // tries again.
    if (!m_Peer->IsActive())
    {
        NetKit::SocketDescriptor socket;
        if (m_Peer->Startup(2, 1, socket, -99999) != NetKit::StartupResult::kStarted)
        {
            ErrorString("Failed to initialize network connection before NAT test.");
            return kConnectionTestError;
        }
    }
    // Update measures the timeout from this moment, so the time spent connecting counts as part of
    // the test.
    m_StartTime = m_Clock();
    // A new test reports nothing of the previous one until it has its own result.
    m_Status = kConnectionTestUndetermined;
    if (!m_HavePublicAddress() || forceNAT)
        return ConnectToTester("Failed to connect to connection tester during NAT test.\n", kNATTest);

    NetworkManager* manager = Manager();
    if (manager != nullptr)
        manager->NetworkInfo(0, "Starting public address connection test\n");
    // The public-address test has the tester connect back to the game server's port, which needs a
    // running server. This call still returns undetermined; the stored result comes out through
    // Update or GetStatus.
    if (manager == nullptr || !manager->IsServer())
    {
        m_Status = kPublicIPNoServerStarted;
        m_Step = kIdle;
        m_Peer->Shutdown(200, 0, NetKit::kLowPriority);
        return kConnectionTestUndetermined;
    }
    return ConnectToTester("Failed to connect the connection tester.\n", kPublicAddressTest);
}

int ConnectionTester::ConnectToTester(const char* failure, int step)
{
    // Connect only begins the attempt. The acceptance arrives later as a packet, and
    // HandleConnected then looks at m_Step to decide which request to make.
    if (!m_Peer->IsConnected(m_TesterAddress))
    {
        if (NetworkManager* manager = Manager())
            manager->NetworkInfo(0, "Connecting to connection tester at %s", m_TesterAddress.ToString().c_str());
        const std::string host = m_TesterAddress.ToString(false);
        if (!m_Peer->Connect(host.c_str(), m_TesterAddress.port, nullptr, 0, 0, 12, 500, 0))
        {
            ErrorString(failure);
            return kConnectionTestError;
        }
    }
    // The step is set only once the attempt has begun, so after a refused Connect the tester stays
    // idle and RunTest may be called again.
    m_Step = step;
    return kConnectionTestUndetermined;
}

void ConnectionTester::ReportConnectable()
{
    // This is the one place that stores the connectable result; the opposite result, a blocked
    // port, arrives as a packet in HandlePacket. Once the peer is down, Update just returns the
    // stored status.
    m_Status = kPublicIPIsConnectable;
    m_Step = kIdle;
    m_Peer->Shutdown(200, 0, NetKit::kLowPriority);
}

int ConnectionTester::Update()
{
    // The timeout is checked before any packet is read, so an answer still queued when the time
    // has run out does not count.
    if (m_Step > kIdle && m_Clock() - m_StartTime > kTestTimeout)
    {
        ErrorString("Timeout during connection test");
        m_Step = kIdle;
        m_Status = kConnectionTestError;
        return kConnectionTestError;
    }
    // With no test running the last result is repeated, whatever it was.
    if (!m_Peer->IsActive() || m_Step == kIdle)
        return m_Status;
    // A handler that finishes the test shuts the peer down, which drops what is still queued.
    while (m_Peer->IsActive())
    {
        std::unique_ptr<NetKit::Packet> packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        // The handler works directly on the packet's bytes, so the packet is released only
        // afterwards.
        HandlePacket(packet->data.data(), packet->GetLength(), packet->systemAddress);
        m_Peer->DeallocatePacket(packet);
    }
    return m_Status;
}

// Ends a test from within a packet handler. Shutting the peer down also ends the receive loop in
// Update.
void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_Step = kIdle;
    m_Peer->Shutdown(0, 0, NetKit::kLowPriority);
}

void ConnectionTester::HandlePacket(const uint8_t* data, size_t length, const NetKit::SystemAddress& sender)
{
    NetworkManager* manager = Manager();
    // Without a manager the facilitator's address is unknown, and every sender is treated as the
    // tester.
    const bool fromFacilitator = manager != nullptr && sender == manager->GetFacilitatorAddress(false);
    switch (data[0])
    {
    case NetKit::kIDConnectionRequestAccepted:
        // A test request is sent to the tester, so a connection accepted by the facilitator does
        // not start one.
        if (!fromFacilitator)
            HandleConnected();
        break;
    case NetKit::kIDConnectionAttemptFailed:
        if (fromFacilitator)
            ErrorString("ConnectionTester is unable to connect to the facilitator, test finished.");
        else if (manager != nullptr)
            manager->NetworkInfo(0, "Connection tester failed to connect to %s", sender.ToString().c_str());
        Finish(kConnectionTestError);
        break;
    case NetKit::kIDDisconnectionNotification:
    case NetKit::kIDConnectionBanned:
        Finish(kConnectionTestError);
        break;
    case NetKit::kIDNoFreeIncomingConnections:
        ErrorString("The facilitator is not accepting new connections, test finished.");
        Finish(kConnectionTestError);
        break;
    case NetKit::kIDConnectionLost:
        ErrorString("Connection Tester lost connection with facilitator.");
        Finish(kConnectionTestError);
        break;
    case NetKit::kIDNatTypeDetectionResult:
        HandleNATType(data, length);
        break;
    case kConnectionTestBlocked:
        m_Status = kPublicIPPortBlocked;
        m_Step = kIdle;
        m_Peer->Shutdown(200, 0, NetKit::kLowPriority);
        break;
    default:
        // An unknown message does not end the test, which goes on until a result or the timeout.
        if (manager != nullptr)
            manager->NetworkInfo(0, "ConnectionTester received invalid message type %d from %s", data[0],
                                 sender.ToString().c_str());
        break;
    }
}

void ConnectionTester::HandleConnected()
{
    NetworkManager* manager = Manager();
    if (m_Step == kNATTest)
    {
        if (manager != nullptr)
            manager->NetworkInfo(0, "Starting NAT connection test\n");
        // The answer comes back later as a NAT type detection packet, handled in HandleNATType.
        m_NatTypeDetection->DetectNATType(m_TesterAddress);
        return;
    }
    if (m_Step != kPublicAddressTest)
        return;
    const int localPort = manager != nullptr ? manager->GetLocalPort() : 0;
    NetKit::BitStream request;
    // The casts fix the field widths: an 8-bit message ID, then the port as a 32-bit integer.
    request.Write(static_cast<uint8_t>(kConnectionTestRequest));
    request.Write(static_cast<int32_t>(localPort));
    m_Peer->Send(request, NetKit::kHighPriority, NetKit::kReliable, 0, m_TesterAddress, false);
    if (manager != nullptr)
        manager->NetworkInfo(0, "Connection Tester requesting test on external IP and port %d", localPort);
}

void ConnectionTester::HandleNATType(const uint8_t* data, size_t length)
{
    // The reply must be exactly two bytes, the message ID and the type, and the second is read
    // only after that check. A type byte of 2 gives result 8; a one-byte reply or a type of 9
    // gives the error.
    const int result = length == 2 ? NATTypeResult(data[1]) : kConnectionTestError;
    if (result == kConnectionTestError)
        ErrorString("Connection Tester returned invalid NAT type.");
    Finish(result);
}
