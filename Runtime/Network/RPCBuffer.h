// The server's RPC buffer: calls kept in arrival order for players who join later, with what
// each sending address holds in it. Buffered calls outlive their sender, so the bounds count
// against the address a call came from, across its joins, and against the whole buffer, by
// calls and by bytes; the server's own calls are always taken. When the whole buffer is full,
// the oldest calls of players who left make room for those of present players.
#pragma once

#include "Runtime/Network/BufferedRPC.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

class RPCBuffer
{
public:
    static constexpr size_t kMaxCallBytes = 16 * 1024;
    static constexpr size_t kMaxCallsPerAddress = 1000;
    static constexpr size_t kMaxBytesPerAddress = 1024 * 1024;
    static constexpr size_t kMaxCalls = 10000;
    static constexpr size_t kMaxBytes = 32 * 1024 * 1024;
    // The address of the server's own calls.
    static constexpr uint32_t kOwnAddress = 0;

    enum class Refusal
    {
        kNone,
        kCallTooLarge,
        kAddressCalls,
        kAddressBytes,
        kBufferCalls,
        kBufferBytes,
    };

    // Whether one more call of that many bytes from the address fits.
    Refusal Admit(uint32_t address, size_t bytes) const;
    void Add(BufferedRPC call);
    // When the whole buffer is what refuses a call of that many bytes from the address, drops
    // the oldest calls that departed holds for (senders who left), telling each to onDrop first,
    // until the call fits or none is left; an address's own bounds stay as they are. What
    // Admit says afterwards.
    Refusal MakeRoom(uint32_t address, size_t bytes, const std::function<bool(const BufferedRPC&)>& departed,
                     const std::function<void(const BufferedRPC&)>& onDrop);
    // Removes the calls the predicate holds for, in order, telling each to onRemove first;
    // the number removed.
    int RemoveIf(const std::function<bool(const BufferedRPC&)>& predicate,
                 const std::function<void(const BufferedRPC&)>& onRemove);
    void Clear();

    const std::list<BufferedRPC>& GetCalls() const { return m_Calls; }
    size_t GetBytes() const { return m_Bytes; }
    size_t CountCallsOf(uint32_t address) const;
    size_t CountBytesOf(uint32_t address) const;

private:
    std::list<BufferedRPC>::iterator Erase(std::list<BufferedRPC>::iterator call);

    struct Usage
    {
        size_t calls = 0;
        size_t bytes = 0;
    };
    std::list<BufferedRPC> m_Calls;
    std::unordered_map<uint32_t, Usage> m_ByAddress;
    size_t m_Bytes = 0;
};
