// Byte-order helpers for file formats: fixed-width big- and little-endian words, and a
// bounded sequential reader of big-endian words and NUL-terminated strings.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

inline uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

inline void WriteBigEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

inline uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads [begin, end) front to back. Every read checks what is left first and leaves the
// position unchanged when it fails, so data from files and downloads never reads past its end.
class BigEndianReader
{
public:
    BigEndianReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    bool ReadU32(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        value = ReadBigEndian32(m_Position);
        m_Position += 4;
        return true;
    }

    // A string ends at its NUL, which must lie inside the range.
    bool ReadString(std::string& text)
    {
        const uint8_t* nul = std::find(m_Position, m_End, uint8_t{0});
        if (nul == m_End)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Position), static_cast<size_t>(nul - m_Position));
        m_Position = nul + 1;
        return true;
    }

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Position); }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
