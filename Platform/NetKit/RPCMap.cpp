// Registered procedures and the wire form of a remote procedure call.
#include "Platform/NetKit/RPCMap.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"

#include <cstring>
#include <vector>

namespace NetKit
{
namespace
{
// Builds remote procedure call packets and runs the procedures they name. Encode and EncodeProxied
// check the name, reset the output and share AppendCall for the body. Dispatch reads the same
// fields back in the same order and looks the name up in m_Functions, which Register and
// Unregister change. UsableName guards both registration and sending, so a name's length fits the
// one-byte count on the wire.
bool UsableName(const char* name)
{
    if (name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    return length > 0 && length <= RPCMap::kMaxNameLength;
}
} // namespace

bool RPCMap::Register(const char* name, RPCFunction function, void* userData)
{
    if (!UsableName(name) || function == nullptr)
        return false;
    // emplace leaves an existing entry alone, so registering a taken name returns true but keeps
    // the old function and userData; Unregister must come first to replace them.
    m_Functions.emplace(name, Entry{function, userData});
    return true;
}

void RPCMap::Unregister(const char* name)
{
    if (name == nullptr)
        return;
    if (auto it = m_Functions.find(std::string_view(name)); it != m_Functions.end())
        m_Functions.erase(it);
}

bool RPCMap::IsRegistered(const char* name) const
{
    return name != nullptr && m_Functions.find(std::string_view(name)) != m_Functions.end();
}

bool RPCMap::Encode(const char* name, const BitStream* arguments, const uint64_t* timestamp, BitStream& out)
{
    if (!UsableName(name))
        return false;
    // The reset comes after the name check, so a refused name leaves out as it was.
    out.Reset();
    AppendCall(name, arguments, timestamp, out);
    return true;
}

bool RPCMap::EncodeProxied(uint8_t proxyMessageID, const SystemAddress& destination, const char* name,
                           const BitStream* arguments, const uint64_t* timestamp, BitStream& out)
{
    if (!UsableName(name))
        return false;
    out.Reset();
    // The header takes 1 + 4 + 2 = 7 bytes, kProxyHeaderLength, and precedes even the timestamp
    // prefix.
    out.Write(proxyMessageID);
    WriteSystemAddress(out, destination);
    AppendCall(name, arguments, timestamp, out);
    return true;
}

void RPCMap::AppendCall(const char* name, const BitStream* arguments, const uint64_t* timestamp, BitStream& out)
{
    if (timestamp != nullptr)
    {
        out.Write(static_cast<uint8_t>(kIDTimestamp));
        out.Write(*timestamp);
    }
    const size_t nameLength = std::strlen(name);
    out.Write(static_cast<uint8_t>(kIDRPC));
    out.Write(static_cast<uint8_t>(nameLength));
    out.WriteBytes(name, nameLength);
    // The count is in bits but whole bytes follow it: 9 bits of arguments travel as 2 bytes.
    const uint32_t bits = arguments != nullptr ? arguments->GetNumberOfBitsUsed() : 0;
    out.Write(bits);
    if (bits > 0)
        out.WriteBytes(arguments->GetData(), arguments->GetNumberOfBytesUsed());
}

const char* RPCMap::Dispatch(const uint8_t* data, size_t length, const SystemAddress& sender, Peer& recipient) const
{
    if (data == nullptr || length == 0)
        return "Empty remote procedure call packet";
    BitStream stream(data, length);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    stream.Read(id);
    // After a timestamp the id is read again, so that it holds the id of the call itself.
    if (id == kIDTimestamp && (!stream.Read(timestamp) || !stream.Read(id)))
        return "Truncated remote procedure call timestamp";
    if (id != kIDRPC)
        return "Not a remote procedure call packet";
    uint8_t nameLength = 0;
    // A one-byte length is at most 255, so the name fits and a terminating zero remains.
    char name[kMaxNameLength + 1] = {};
    if (!stream.Read(nameLength) || nameLength == 0 || !stream.ReadBytes(name, nameLength))
        return "Remote procedure call with a malformed name";
    uint32_t bits = 0;
    if (!stream.Read(bits))
        return "Remote procedure call without its data length";
    // Widened before adding 7: in 32 bits a count of 0xFFFFFFFF would wrap to 6, give 0 bytes and
    // pass the length check.
    const uint64_t bytes = (static_cast<uint64_t>(bits) + 7) / 8;
    if (bytes * 8 > stream.GetNumberOfUnreadBits())
        return "Remote procedure call data is shorter than its length";
    auto it = m_Functions.find(std::string_view(name, nameLength));
    if (it == m_Functions.end())
        return "Remote procedure call to a function that is not registered";
    // The procedure may change the table: keep what it needs.
    const std::string procedure = it->first;
    const Entry entry = it->second;
    // This copy, like the name, lives only until Dispatch returns, so a procedure must not keep
    // the pointers it is given.
    std::vector<uint8_t> input(static_cast<size_t>(bytes));
    if (bytes > 0)
        stream.ReadBytes(input.data(), input.size());
    RPCParameters parameters;
    parameters.input = input.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = procedure.c_str();
    parameters.recipient = &recipient;
    parameters.userData = entry.userData;
    entry.function(&parameters);
    return nullptr;
}
} // namespace NetKit
