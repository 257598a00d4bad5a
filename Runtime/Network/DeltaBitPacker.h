// Reads or writes a sequence of typed values on a kit bit stream with one and the same
// sequence of calls. With a delta buffer every value but a bool carries a changed bit and
// an unchanged value costs only that bit; the new buffer records the values the peer holds
// after the pass (memory only, native byte order, never sent).
#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
class BitStream;
}

class DeltaBitPacker
{
public:
    static constexpr uint32_t kMaxStringLength = 4096;

    DeltaBitPacker(NetKit::BitStream& stream, bool isReading);
    // With a delta exactly when newDelta is not null; the old buffer may be empty.
    DeltaBitPacker(NetKit::BitStream& stream, std::vector<uint8_t>* newDelta, const uint8_t* oldDelta, int oldDeltaSize,
                   bool isReading);

    void SerializeBool(bool& value);
    void SerializeChar(char& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float threshold);
    void SerializeVector3(float (&value)[3], float threshold);
    void SerializeQuaternion(float (&value)[4], float threshold);
    void SerializeViewID(NetworkViewID& value);
    void SerializeString(std::string& value);
    // The length is known to both sides and is not sent; the bytes travel without a changed bit.
    void SerializeBytes(uint8_t* data, int length);

    bool IsReading() const { return m_IsReading; }
    bool HasChanged() const { return m_HasChanged; }
    bool ReadOK() const { return m_ReadOK; }

private:
    bool HasDelta() const { return m_NewDelta != nullptr; }

    // Entries of the delta buffers.
    template <class T> T ReadOld();
    std::string ReadOldString();
    void AppendNew(const void* data, size_t size);
    template <class T> void AppendNew(const T& value) { AppendNew(&value, sizeof(T)); }
    void AppendNewString(const std::string& value);

    // Raw values on the stream.
    template <class T> void WriteRaw(const T& value);
    template <class T> bool ReadRaw(T& value);
    // The changed bit on reading; a missing bit clears m_ReadOK and counts as unchanged.
    bool ReadChangedBit();
    // Reads the changed bit and the value, or writes them when changed, against the value last
    // sent; the new value becomes the last one either way.
    template <class T> void SerializeAgainstOld(T& value, const T& old, bool changed);

    // Integers and characters with and without the delta.
    template <class T> void SerializeValue(T& value);

    NetKit::BitStream& m_Stream;
    int m_OldDeltaPosition = 0;
    const uint8_t* m_OldDelta = nullptr;
    int m_OldDeltaSize = 0;
    std::vector<uint8_t>* m_NewDelta = nullptr;
    int m_NewDeltaPosition = 0;
    bool m_HasChanged = false;
    bool m_IsReading = false;
    bool m_ReadOK = true;
};
