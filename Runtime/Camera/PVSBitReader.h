// Reads the visibility-data bit stream: bytes taken least-significant bit first, an n-bit
// value assembled with its first bit as bit 0. Reading past the end yields zeros and marks
// the reader failed, so a decoder checks once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

class PVSBitReader
{
public:
    PVSBitReader(const uint8_t* data, size_t size) : m_Data(data), m_BitCount(uint64_t(size) * 8) {}

    // bitCount 0 to 32.
    uint32_t Read(int bitCount);
    bool ReadBit() { return Read(1) != 0; }
    float ReadFloat();

    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }
    uint64_t GetRemainingBits() const { return m_BitCount - m_Position; }

private:
    const uint8_t* m_Data;
    uint64_t m_BitCount;
    uint64_t m_Position = 0;
    bool m_Failed = false;
};
