// The connection tester: finds out with its own kit peer and a tester server whether this
// device has a public address that incoming connections reach, or what kind of NAT it sits
// behind, and reports the answer as a connection test result.
#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <memory>

namespace NetKit
{
class NatTypeDetectionClient;
class Peer;
} // namespace NetKit

// The result of a connection test.
enum ConnectionTestResult : int
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kPublicIPIsConnectable = 2,
    kPublicIPPortBlocked = 3,
    kPublicIPNoServerStarted = 4,
    kLimitedNATPunchthroughPortRestricted = 5,
    kLimitedNATPunchthroughSymmetric = 6,
    kNATPunchthroughFullCone = 7,
    kNATPunchthroughAddressRestrictedCone = 8,
};

class ConnectionTester
{
public:
    // Seconds after which a running test fails, and during which an error blocks new tests.
    static constexpr double kTestTimeout = 10.0;
    static constexpr double kErrorHoldTime = 11.0;

    using Clock = double (*)();
    using PublicAddressCheck = bool (*)();

    // An unset address (address word 0) is resolved from the default tester host.
    ConnectionTester(const NetKit::SystemAddress& address, uint16_t port);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Stores the endpoint, stops the peer and forgets the result.
    void SetAddress(const NetKit::SystemAddress& address, uint16_t port);
    // Starts a test (the NAT test when forced or without a public address); the result as far as known.
    int RunTest(bool forceNAT);
    // Handles the tester peer's packets and the timeout; called every frame.
    int Update();
    // The game server saw the tester connect: its public address is reachable.
    void ReportConnectable();

    int GetStatus() const { return m_Status; }
    int GetStep() const { return m_Step; }
    const NetKit::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }
    // Test seams: the clock in seconds (monotonic by default) and the public-address check.
    void SetClock(Clock clock) { m_Clock = clock; }
    void SetPublicAddressCheck(PublicAddressCheck check) { m_HavePublicAddress = check; }

private:
    enum Step
    {
        kIdle = 0,
        kNATTest = 1,
        kPublicAddressTest = 2,
    };

    int ConnectToTester(const char* failure, int step);
    void HandlePacket(const uint8_t* data, size_t length, const NetKit::SystemAddress& sender);
    void HandleConnected();
    void HandleNATType(const uint8_t* data, size_t length);
    void Finish(int status);

    int m_Status = kConnectionTestUndetermined;
    int m_Step = kIdle;
    std::unique_ptr<NetKit::Peer> m_Peer;
    std::unique_ptr<NetKit::NatTypeDetectionClient> m_NatTypeDetection;
    NetKit::SystemAddress m_TesterAddress;
    double m_StartTime = 0.0;
    Clock m_Clock;
    PublicAddressCheck m_HavePublicAddress;
};
