// Packing, unpacking and text of network view IDs.
#include "Runtime/Network/NetworkViewID.h"

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// A field of n bits goes out as the low n bits of its little-endian 32-bit value.
void WriteField(NetKit::BitStream& stream, uint32_t value, uint32_t bits)
{
    // Shifting fixes the byte order whatever the host's own. For 300 (0x012C) the bytes are 2C 01
    // 00 00, and a 14-bit field takes the whole first byte and six bits of the second.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bits);
}

// The caller has checked that the bits are there.
uint32_t ReadField(NetKit::BitStream& stream, uint32_t bits)
{
    // A 14-bit field fills only the first two bytes, so the others must start at zero or they
    // would end up in the value.
    uint8_t bytes[4] = {};
    stream.ReadBits(bytes, bits);
    // The top byte is cast because shifting a promoted int by 24 could reach its sign bit; the
    // lower bytes cannot.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteHeader(NetKit::BitStream& stream, std::initializer_list<bool> bits)
{
    for (bool bit : bits)
        stream.WriteBit(bit);
}
} // namespace

void NetworkViewID::Write(NetKit::BitStream& stream) const
{
    // The forms are tried from short to long, since a small ID passes the longer tests too. ID
    // 16383 takes this 16-bit form (2 header bits and 14 of ID); 16384 takes the 32-bit one (3 and
    // 29).
    if (m_Type == kAllocatedID && m_ID < (1u << 14))
    {
        WriteHeader(stream, {false, true});
        WriteField(stream, m_ID, 14);
    }
    else if (m_Type == kAllocatedID && m_ID < (1u << 29))
    {
        WriteHeader(stream, {true, false, true});
        WriteField(stream, m_ID, 29);
    }
    else if (m_Type == kSceneID && m_ID < (1u << 10) && m_LevelPrefix <= 15)
    {
        // 2 header bits, 4 of prefix and 10 of ID make 16. With ID 5, prefix 15 still fits here,
        // while prefix 16 needs the 32-bit form below.
        WriteHeader(stream, {false, false});
        WriteField(stream, m_LevelPrefix, 4);
        WriteField(stream, m_ID, 10);
    }
    else if (m_Type == kSceneID && m_ID < (1u << 14) && m_LevelPrefix < (1u << 15))
    {
        WriteHeader(stream, {true, false, false});
        WriteField(stream, m_LevelPrefix, 15);
        WriteField(stream, m_ID, 14);
    }
}

bool NetworkViewID::Read(NetKit::BitStream& stream)
{
    *this = NetworkViewID();
    // The short forms are 16 bits long, so this one check covers their header and fields; only the
    // long forms need a second check.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false;
    bool reserved = false;
    stream.ReadBit(longForm);
    if (longForm)
    {
        stream.ReadBit(reserved);
        // The form's size counts from its first bit, two of which are read.
        if (stream.GetNumberOfUnreadBits() + 2 < (reserved ? 64u : 32u))
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    // The type is set only after both length checks, which keeps the value all zero on a false
    // return.
    m_Type = allocated ? kAllocatedID : kSceneID;
    if (reserved)
        return true;
    if (allocated)
        m_ID = ReadField(stream, longForm ? 29 : 14);
    else
    {
        // The prefix is read before the ID, in the order and widths that Write uses; a change to
        // one must be made in both.
        m_LevelPrefix = ReadField(stream, longForm ? 15 : 4);
        m_ID = ReadField(stream, longForm ? 14 : 10);
    }
    return true;
}

std::string NetworkViewID::ToString() const
{
    if (m_Type == kSceneID)
        return FormatToString("SceneID: %d Level Prefix: %d", static_cast<int>(m_ID), static_cast<int>(m_LevelPrefix));
    return FormatToString("AllocatedID: %d", static_cast<int>(m_ID));
}
