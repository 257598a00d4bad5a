// The numbers of the multiplayer protocol and script API: the engine's message ids, the
// peer types and the connection errors.
#pragma once

#include <cstdint>

// First byte of the engine's own messages.
enum NetworkMessageID : uint8_t
{
    kStateUpdate = 127,
    kStateUpdateInitial = 128,
    kClientInitReply = 129,
    kRemoveRPCs = 130,
    kClientInitRequest = 131,
    kProxyInitRequest = 132,
    kProxyClientRPC = 133,
    kProxyServerMessage = 134,
    kProxyRelayedMessage = 135,
    kProxyServiceMessage = 136,
    kMasterServerReply = 200,
    kMasterServerRedirect = 201,
    kMasterServerHostList = 202,
    kConnectionTestRequest = 253,
    kConnectionTestBlocked = 254,
};

enum NetworkPeerType : int
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// Results of the start and connect operations, and the argument of "OnFailedToConnect".
enum NetworkConnectionError : int
{
    kNoError = 0,
    kCreateSocketOrThreadFailure = -2,
    kIncorrectParameters = -3,
    kEmptyConnectTarget = -4,
    kInternalDirectConnectFailed = -5,
    kConnectionFailed = 15,
    kTooManyConnectedPlayers = 18,
    kRSAPublicKeyMismatch = 21,
    kConnectionBanned = 22,
    kInvalidPassword = 23,
    kNATTargetNotConnected = 69,
    kNATTargetConnectionLost = 71,
};

// The argument of "OnDisconnectedFromServer".
enum NetworkDisconnection : int
{
    kDisconnectedNormally = 19,
    kLostConnection = 20,
};

// The protocol version of the handshake.
constexpr int32_t kNetworkProtocolVersion = 1;
