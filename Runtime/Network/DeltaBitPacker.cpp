// The typed reader and writer over kit bit streams, with and without delta compression.
#include "Runtime/Network/DeltaBitPacker.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"

#include <cmath>
#include <cstring>

namespace
{
// A view ID's delta entry: level prefix, ID and type as three 32-bit words.
struct ViewIDEntry
{
    // A view ID takes 12 bytes in the delta buffers. SerializeViewID must read and append the
    // words in this same order.
    uint32_t levelPrefix;
    uint32_t id;
    int32_t type;
};
} // namespace

// Without a new delta buffer HasDelta is false, so values travel raw and no old values are looked
// up.
DeltaBitPacker::DeltaBitPacker(NetKit::BitStream& stream, bool isReading) : m_Stream(stream), m_IsReading(isReading)
{
}

// Neither buffer is copied, so both must outlive the packer. A null old buffer gets size 0, which
// makes each lookup fall back to zero or an empty string.
DeltaBitPacker::DeltaBitPacker(NetKit::BitStream& stream, std::vector<uint8_t>* newDelta, const uint8_t* oldDelta,
                               int oldDeltaSize, bool isReading)
    : m_Stream(stream), m_OldDelta(oldDelta), m_OldDeltaSize(oldDelta != nullptr ? oldDeltaSize : 0),
      m_NewDelta(newDelta), m_IsReading(isReading)
{
}

template <class T> T DeltaBitPacker::ReadOld()
{
    T value{};
    // An entry beyond the end of the old buffer reads as zero, yet the position still moves on.
    // With a 6-byte buffer, an int at offset 4 would end at 8, so it yields 0 and leaves the
    // position at 8. The memcpy is needed because entries are packed without alignment.
    if (m_OldDeltaPosition >= 0 &&
        static_cast<int64_t>(m_OldDeltaPosition) + sizeof(T) <= static_cast<uint64_t>(m_OldDeltaSize))
        std::memcpy(&value, m_OldDelta + m_OldDeltaPosition, sizeof(T));
    m_OldDeltaPosition += sizeof(T);
    return value;
}

std::string DeltaBitPacker::ReadOldString()
{
    // The remainder can be negative, since ReadOld may have moved past the end; the check below
    // covers that too.
    const int64_t remaining = static_cast<int64_t>(m_OldDeltaSize) - m_OldDeltaPosition;
    if (remaining < 4)
        return std::string();
    uint32_t length = 0;
    std::memcpy(&length, m_OldDelta + m_OldDeltaPosition, 4);
    std::string value;
    // A length larger than what is left gives an empty string, and the position goes to the end of
    // the buffer. With 10 bytes left, a length of 3 advances by 7, while a length of 50 advances
    // by just those 10.
    if (static_cast<int64_t>(length) <= remaining - 4)
        value.assign(reinterpret_cast<const char*>(m_OldDelta + m_OldDeltaPosition + 4), length);
    m_OldDeltaPosition += static_cast<int>(std::min<int64_t>(4 + static_cast<int64_t>(length), remaining));
    return value;
}

void DeltaBitPacker::AppendNew(const void* data, size_t size)
{
    // Writing starts at offset 0 and overwrites what the vector already holds; it grows when
    // needed but is never shrunk. A delta must be present, as m_NewDelta is used unchecked.
    const size_t end = static_cast<size_t>(m_NewDeltaPosition) + size;
    if (m_NewDelta->size() < end)
        m_NewDelta->resize(end);
    if (size > 0)
        std::memcpy(m_NewDelta->data() + m_NewDeltaPosition, data, size);
    m_NewDeltaPosition = static_cast<int>(end);
}

void DeltaBitPacker::AppendNewString(const std::string& value)
{
    // The length goes first as four bytes, the form ReadOldString expects.
    const uint32_t length = static_cast<uint32_t>(value.size());
    AppendNew(length);
    AppendNew(value.data(), value.size());
}

template <class T> void DeltaBitPacker::WriteRaw(const T& value)
{
    // A char is sent as 8 raw bits. ReadRaw has to make the same distinction, or the two sides
    // would lose step.
    if constexpr (std::is_same_v<T, char>)
        m_Stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 8);
    else
        m_Stream.Write(value);
}

template <class T> bool DeltaBitPacker::ReadRaw(T& value)
{
    if constexpr (std::is_same_v<T, char>)
    {
        // The byte is read into a temporary, so a failed read leaves the caller's char untouched.
        uint8_t byte = 0;
        if (!m_Stream.ReadBits(&byte, 8))
            return false;
        value = static_cast<char>(byte);
        return true;
    }
    else
        return m_Stream.Read(value);
}

bool DeltaBitPacker::ReadChangedBit()
{
    bool changed = false;
    if (!m_Stream.ReadBit(changed))
        m_ReadOK = false;
    return changed;
}

template <class T> void DeltaBitPacker::SerializeValue(T& value)
{
    if (!HasDelta())
    {
        // ReadRaw stands first so that the read takes place even after an earlier failure; once
        // cleared, m_ReadOK stays cleared.
        if (m_IsReading)
            m_ReadOK = ReadRaw(value) && m_ReadOK;
        else
        {
            WriteRaw(value);
            m_HasChanged = true;
        }
        return;
    }
    // The old value is fetched when reading too, because that moves the position to the next
    // entry. The comparison counts only when writing: on reading, value does not hold the incoming
    // data yet.
    const T old = ReadOld<T>();
    SerializeAgainstOld(value, old, !m_IsReading && value != old);
}

// For an int last sent as 5, writing 5 again costs one 0 bit, while writing 7 costs a 1 bit plus
// the 32-bit value. The changed argument is ignored when reading, where the bit on the stream
// decides.
template <class T> void DeltaBitPacker::SerializeAgainstOld(T& value, const T& old, bool changed)
{
    if (m_IsReading)
    {
        if (ReadChangedBit())
            m_ReadOK = ReadRaw(value) && m_ReadOK;
        else
            value = old;
        // The reader records what it ends up with, so its buffer matches the writer's for the next
        // pass.
        AppendNew(value);
        return;
    }
    if (changed)
    {
        m_Stream.Write1();
        WriteRaw(value);
        AppendNew(value);
        m_HasChanged = true;
    }
    else
    {
        m_Stream.Write0();
        AppendNew(old);
    }
}

void DeltaBitPacker::SerializeBool(bool& value)
{
    // One bit in every mode; with a delta it only decides whether something changed.
    const uint8_t old = HasDelta() ? ReadOld<uint8_t>() : 0;
    if (m_IsReading)
    {
        if (!m_Stream.ReadBit(value))
            m_ReadOK = false;
    }
    else
    {
        m_Stream.WriteBit(value);
        // Without a delta there is nothing to compare with, so every bool written counts as a
        // change.
        if (!HasDelta() || (old != 0) != value)
            m_HasChanged = true;
    }
    if (HasDelta())
        AppendNew(static_cast<uint8_t>(value ? 1 : 0));
}

void DeltaBitPacker::SerializeChar(char& value)
{
    SerializeValue(value);
}

void DeltaBitPacker::SerializeShort(int16_t& value)
{
    SerializeValue(value);
}

void DeltaBitPacker::SerializeInt(int32_t& value)
{
    SerializeValue(value);
}

void DeltaBitPacker::SerializeFloat(float& value, float threshold)
{
    // The threshold plays no part without a delta: the float is always sent.
    if (!HasDelta())
    {
        SerializeValue(value);
        return;
    }
    // With a threshold of 0.1 and 1.0 last sent, 1.06 is held back and the entry stays 1.0; a
    // later 1.12 differs by 0.12 and is sent. The negated comparison below also sends NaN, and a
    // difference equal to the threshold.
    const float old = ReadOld<float>();
    // Unchanged floats keep the value last sent, so drift is measured against what the peer holds.
    SerializeAgainstOld(value, old, !m_IsReading && !(std::fabs(value - old) < threshold));
}

void DeltaBitPacker::SerializeVector3(float (&value)[3], float threshold)
{
    // Each component has its own changed bit, so a vector at rest costs three bits and a move
    // along one axis sends one float.
    for (float& component : value)
        SerializeFloat(component, threshold);
}

void DeltaBitPacker::SerializeQuaternion(float (&value)[4], float threshold)
{
    // The components are compared one by one and not normalized afterwards, so the result can mix
    // new components with kept ones.
    for (float& component : value)
        SerializeFloat(component, threshold);
}

void DeltaBitPacker::SerializeViewID(NetworkViewID& value)
{
    ViewIDEntry old{};
    if (HasDelta())
    {
        old.levelPrefix = ReadOld<uint32_t>();
        old.id = ReadOld<uint32_t>();
        old.type = ReadOld<int32_t>();
    }
    const NetworkViewID oldID{old.levelPrefix, old.id, old.type};
    // Without a delta there is no changed bit, and the ID is always sent in full.
    bool sendRaw = true;
    if (HasDelta())
    {
        if (m_IsReading)
            sendRaw = ReadChangedBit();
        else
        {
            sendRaw = value != oldID;
            m_Stream.WriteBit(sendRaw);
        }
    }
    if (m_IsReading)
    {
        if (sendRaw)
        {
            // Reading into a temporary keeps a partly read ID out of the caller's value; on
            // failure the value becomes the unassigned ID.
            NetworkViewID read;
            if (read.Read(m_Stream))
                value = read;
            else
            {
                value = NetworkViewID::GetUnassigned();
                m_ReadOK = false;
            }
        }
        else
            value = oldID;
    }
    else if (sendRaw)
    {
        value.Write(m_Stream);
        m_HasChanged = true;
    }
    if (HasDelta())
    {
        // Both sides record the ID the reader now holds, including the unassigned one after a
        // failed read.
        const NetworkViewID& kept = sendRaw ? value : oldID;
        AppendNew(kept.m_LevelPrefix);
        AppendNew(kept.m_ID);
        AppendNew(kept.m_Type);
    }
}

void DeltaBitPacker::SerializeString(std::string& value)
{
    const std::string old = HasDelta() ? ReadOldString() : std::string();
    if (!m_IsReading)
    {
        const bool changed = !HasDelta() || value != old;
        if (HasDelta())
            m_Stream.WriteBit(changed);
        if (changed)
        {
            NetKit::StringCompressor::EncodeString(value.c_str(), kMaxStringLength, m_Stream);
            m_HasChanged = true;
        }
        if (HasDelta())
            AppendNewString(changed ? value : old);
        return;
    }
    // String reads never clear m_ReadOK: a missing or broken string becomes the old one (or empty).
    bool changed = true;
    if (HasDelta())
    {
        bool bit = false;
        // A missing bit counts as unchanged, so a stream that ends early keeps the old string.
        changed = m_Stream.ReadBit(bit) && bit;
    }
    char buffer[kMaxStringLength];
    if (changed && NetKit::StringCompressor::DecodeString(buffer, kMaxStringLength, m_Stream))
        value = buffer;
    else
        value = old;
    if (HasDelta())
        AppendNewString(value);
}

void DeltaBitPacker::SerializeBytes(uint8_t* data, int length)
{
    // Nothing is read or written for a null pointer or an empty length, so both sides must agree
    // on that as well. Raw bytes leave no entry in the delta buffers.
    if (data == nullptr || length <= 0)
        return;
    if (m_IsReading)
    {
        if (!m_Stream.ReadBytes(data, static_cast<size_t>(length)))
            m_ReadOK = false;
        return;
    }
    m_Stream.WriteBytes(data, static_cast<size_t>(length));
    m_HasChanged = true;
}
