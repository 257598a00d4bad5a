// The RPC buffer's calls and its accounts by sending address.
#include "Runtime/Network/RPCBuffer.h"

#include <algorithm>

namespace
{
// A call without a stream counts as zero bytes but still takes up one call.
size_t BytesOf(const BufferedRPC& call)
{
    return call.stream != nullptr ? call.stream->GetNumberOfBytesUsed() : 0;
}
} // namespace

RPCBuffer::Refusal RPCBuffer::Admit(uint32_t address, size_t bytes) const
{
    // The peer's own calls are never refused. Add still counts them in the buffer's totals, so
    // they leave less room for other addresses.
    if (address == kOwnAddress)
        return Refusal::kNone;
    if (bytes > kMaxCallBytes)
        return Refusal::kCallTooLarge;
    // The limits of the address are tested before those of the whole buffer. MakeRoom relies on
    // this: a buffer refusal tells it that the address itself is within its limits.
    if (CountCallsOf(address) >= kMaxCallsPerAddress)
        return Refusal::kAddressCalls;
    if (CountBytesOf(address) + bytes > kMaxBytesPerAddress)
        return Refusal::kAddressBytes;
    if (m_Calls.size() >= kMaxCalls)
        return Refusal::kBufferCalls;
    if (m_Bytes + bytes > kMaxBytes)
        return Refusal::kBufferBytes;
    return Refusal::kNone;
}

void RPCBuffer::Add(BufferedRPC call)
{
    // Measured first, because the call is moved into the list below and its stream may be gone
    // from the parameter afterwards.
    const size_t bytes = BytesOf(call);
    Usage& usage = m_ByAddress[call.address];
    ++usage.calls;
    usage.bytes += bytes;
    m_Bytes += bytes;
    m_Calls.push_back(std::move(call));
}

RPCBuffer::Refusal RPCBuffer::MakeRoom(uint32_t address, size_t bytes,
                                       const std::function<bool(const BufferedRPC&)>& departed,
                                       const std::function<void(const BufferedRPC&)>& onDrop)
{
    Refusal refusal = Admit(address, bytes);
    auto from = m_Calls.begin();
    // Only a full buffer is worth clearing; a call that is too large or an address over its limit
    // is refused without dropping anything. Add appends, so the search from the front drops the
    // oldest departed calls first.
    while (refusal == Refusal::kBufferCalls || refusal == Refusal::kBufferBytes)
    {
        // Calls before `from` were looked at and kept; dropping others does not change that.
        from = std::find_if(from, m_Calls.end(),
                            [&](const BufferedRPC& call) { return call.address != kOwnAddress && departed(call); });
        // Nothing more can be dropped, so the buffer refusal stands, although calls dropped on the
        // way stay dropped.
        if (from == m_Calls.end())
            break;
        // The callback runs before Erase, which destroys the call it is given.
        onDrop(*from);
        from = Erase(from);
        // One drop makes room under the call limit, but a large call may need several drops before
        // its bytes fit.
        refusal = Admit(address, bytes);
    }
    return refusal;
}

int RPCBuffer::RemoveIf(const std::function<bool(const BufferedRPC&)>& predicate,
                        const std::function<void(const BufferedRPC&)>& onRemove)
{
    int removed = 0;
    for (auto it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (!predicate(*it))
        {
            ++it;
            continue;
        }
        onRemove(*it);
        // Erase returns the call after the removed one, so the loop must not advance here as well.
        it = Erase(it);
        ++removed;
    }
    return removed;
}

std::list<BufferedRPC>::iterator RPCBuffer::Erase(std::list<BufferedRPC>::iterator call)
{
    // The size is measured again, so it matches what Add counted only if the stream has not
    // changed while buffered. Otherwise the unsigned totals would drift.
    const size_t bytes = BytesOf(*call);
    auto usage = m_ByAddress.find(call->address);
    if (usage != m_ByAddress.end())
    {
        --usage->second.calls;
        usage->second.bytes -= bytes;
        // An account goes with its last call, so the map does not grow with addresses that no
        // longer have anything buffered.
        if (usage->second.calls == 0)
            m_ByAddress.erase(usage);
    }
    m_Bytes -= bytes;
    return m_Calls.erase(call);
}

void RPCBuffer::Clear()
{
    // The list, the accounts and the byte total describe the same calls and must be reset
    // together.
    m_Calls.clear();
    m_ByAddress.clear();
    m_Bytes = 0;
}

size_t RPCBuffer::CountCallsOf(uint32_t address) const
{
    // An address without an account has nothing buffered and counts as zero; find avoids creating
    // an entry for it.
    const auto found = m_ByAddress.find(address);
    return found != m_ByAddress.end() ? found->second.calls : 0;
}

size_t RPCBuffer::CountBytesOf(uint32_t address) const
{
    const auto found = m_ByAddress.find(address);
    return found != m_ByAddress.end() ? found->second.bytes : 0;
}
