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
    // NAT punch-through plug-in to facilitator: the 8-byte GUID of the target.
    kIDNatPunchthroughRequest = 70,
    kIDNatConnectionToTargetLost = 71,
    // Facilitator to both ends: the other end's GUID and address, and whether this end asked.
    kIDNatConnect = 72,
    // Byte 1 is 1 when this peer asked for the punch-through.
    kIDNatPunchthroughSucceeded = 74,
    // Database client to database server: query a table, update or add a row, remove a row.
    kIDDatabaseQueryRequest = 75,
    kIDDatabaseUpdateRow = 76,
    kIDDatabaseRemoveRow = 77,
    // Database server to client: a serialized table, an unknown table, a wrong password.
    kIDDatabaseQueryReply = 78,
    kIDDatabaseUnknownTable = 79,
    kIDDatabaseIncorrectPassword = 80,
    // NAT type detection plug-in to tester server; the answer's byte 1 is the NAT type.
    kIDNatTypeDetectionRequest = 107,
    kIDNatTypeDetectionResult = 108,
    kFirstUserMessage = 127,
};
} // namespace NetKit
