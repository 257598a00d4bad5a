// The first byte of the packets the kit itself delivers; ids from kFirstUserMessage on belong
// to the application.
#pragma once

#include <cstdint>

namespace NetKit
{
enum MessageID : uint8_t
{
    kIDInternalPing = 1,
    kIDRPC = 11,
    kIDConnectionRequestAccepted = 14,
    kIDConnectionAttemptFailed = 15,
    kIDNewIncomingConnection = 17,
    kIDNoFreeIncomingConnections = 18,
    kIDDisconnectionNotification = 19,
    kIDConnectionLost = 20,
    kIDRSAPublicKeyMismatch = 21,
    kIDConnectionBanned = 22,
    kIDInvalidPassword = 23,
    kIDModifiedPacket = 26,
    kIDTimestamp = 27,
    kIDPong = 28,
    kIDNatTargetNotConnected = 69,
    kIDNatConnectionToTargetLost = 71,
    kIDNatPunchthroughSucceeded = 74,
    kFirstUserMessage = 127,
};
} // namespace NetKit
