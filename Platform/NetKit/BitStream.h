// A growable bit stream: bits fill each byte from its most significant bit down, whole
// values travel most significant byte first. Every read checks the bits that are left and
// fails without touching the destination when the stream is too short.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace NetKit
{
class BitStream
{
public:
    BitStream() = default;
    // A stream holding a copy of the bytes, read from the start.
    BitStream(const uint8_t* data, size_t length) { SetData(data, length); }

    // Empties the stream; its storage is kept for the next message.
    void Reset()
    {
        m_Data.clear();
        m_WriteOffset = 0;
        m_ReadOffset = 0;
    }
    void ResetReadPointer() { m_ReadOffset = 0; }
    // Moves the read position, at most to the end of what was written.
    void SetReadOffset(uint32_t offset) { m_ReadOffset = offset < m_WriteOffset ? offset : m_WriteOffset; }
    // Replaces the content with a copy of the bytes and rewinds the read position.
    void SetData(const uint8_t* data, size_t length);

    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    // The low (or, when not right-aligned, the high) bits of the last partial byte are used.
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    // Whole bytes at the current bit position.
    void WriteBytes(const void* input, size_t byteCount)
    {
        WriteBits(static_cast<const uint8_t*>(input), ByteBits(byteCount));
    }

    bool ReadBit(bool& bit);
    bool ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned = true);
    bool ReadBytes(void* output, size_t byteCount);
    bool IgnoreBits(uint32_t bitCount);
    bool IgnoreBytes(uint32_t byteCount) { return IgnoreBits(byteCount * 8); }

    // Integers and floats, most significant byte first; a bool is one bit.
    template <class T> void Write(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            WriteBit(value);
        else
        {
            uint8_t bytes[sizeof(T)];
            ToBigEndian(value, bytes);
            WriteBits(bytes, sizeof(T) * 8);
        }
    }
    template <class T> bool Read(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return ReadBit(value);
        else
        {
            uint8_t bytes[sizeof(T)];
            if (!ReadBits(bytes, sizeof(T) * 8))
                return false;
            FromBigEndian(bytes, value);
            return true;
        }
    }

    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetNumberOfBitsUsed() const { return m_WriteOffset; }
    uint32_t GetNumberOfBytesUsed() const { return (m_WriteOffset + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    uint32_t GetNumberOfUnreadBits() const { return m_WriteOffset - m_ReadOffset; }

private:
    static uint32_t ByteBits(size_t byteCount) { return static_cast<uint32_t>(byteCount * 8); }

    template <class T> static void ToBigEndian(T value, uint8_t* bytes)
    {
        static_assert(std::is_arithmetic_v<T>);
        uint8_t native[sizeof(T)];
        std::memcpy(native, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = std::endian::native == std::endian::little ? native[sizeof(T) - 1 - i] : native[i];
    }
    template <class T> static void FromBigEndian(const uint8_t* bytes, T& value)
    {
        uint8_t native[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            native[i] = std::endian::native == std::endian::little ? bytes[sizeof(T) - 1 - i] : bytes[i];
        std::memcpy(&value, native, sizeof(T));
    }

    std::vector<uint8_t> m_Data;
    uint32_t m_WriteOffset = 0;
    uint32_t m_ReadOffset = 0;
};
} // namespace NetKit
