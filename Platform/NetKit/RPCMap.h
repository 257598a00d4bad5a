// Remote procedure calls by name: the table of registered procedures of one peer, and the
// wire form of a call (an optional timestamp prefix, the RPC id, the name, the bit count of
// the argument data and the data), plain or wrapped for a relay proxy. Decoding checks every
// length against the packet.
#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace NetKit
{
class BitStream;
class Peer;

// What a procedure receives: the argument bytes ((bit count + 7) / 8 of them), the sender,
// the sender's kit time in milliseconds (0 without a timestamp) and the procedure's name.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
    Peer* recipient = nullptr;
    // What the procedure was registered with.
    void* userData = nullptr;
};

using RPCFunction = void (*)(RPCParameters* parameters);

class RPCMap
{
public:
    // Names are 1 to 255 bytes long.
    static constexpr size_t kMaxNameLength = 255;

    // A name registered again keeps its first procedure. False for an unusable name or a null function.
    bool Register(const char* name, RPCFunction function, void* userData);
    void Unregister(const char* name);
    bool IsRegistered(const char* name) const;

    // The call's packet; false for an unusable name.
    static bool Encode(const char* name, const BitStream* arguments, const uint64_t* timestamp, BitStream& out);
    // The proxy variant of a call, for a relay proxy that passes it on: the proxy's message id
    // and the final destination (the 6-byte wire form of WriteSystemAddress) before the call's
    // packet. The proxy strips these kProxyHeaderLength bytes and delivers the rest to the
    // destination as an ordinary call. Byte 1 is the inverted first octet of a unicast address
    // and so never the timestamp id 27: a proxy tells a proxied call from a timestamped message
    // sent after the same id by that byte.
    static constexpr size_t kProxyHeaderLength = 7;
    static bool EncodeProxied(uint8_t proxyMessageID, const SystemAddress& destination, const char* name,
                              const BitStream* arguments, const uint64_t* timestamp, BitStream& out);
    // Runs the procedure of a received call; null on success, else what was wrong.
    const char* Dispatch(const uint8_t* data, size_t length, const SystemAddress& sender, Peer& recipient) const;

private:
    // Appends the call's packet to what the stream holds.
    static void AppendCall(const char* name, const BitStream* arguments, const uint64_t* timestamp, BitStream& out);

    struct Entry
    {
        RPCFunction function;
        void* userData;
    };
    std::map<std::string, Entry, std::less<>> m_Functions;
};
} // namespace NetKit
