// The visibility-data bit reader.
#include "Runtime/Camera/PVSBitReader.h"

#include <bit>

// Advances one shared position bit by bit. An oversized request moves it to the end, so later
// reads of one or more bits fail too.
uint32_t PVSBitReader::Read(int bitCount)
{
    if (bitCount <= 0)
        return 0;
    if (bitCount > 32 || uint64_t(bitCount) > GetRemainingBits())
    {
        m_Failed = true;
        m_Position = m_BitCount;
        return 0;
    }
    uint32_t value = 0;
    for (int bit = 0; bit < bitCount; ++bit, ++m_Position)
    {
        // Position 10 reads bit 2 of byte 1.
        const uint32_t set = (m_Data[m_Position >> 3] >> (m_Position & 7)) & 1u;
        value |= set << bit;
    }
    return value;
}

float PVSBitReader::ReadFloat()
{
    return std::bit_cast<float>(Read(32));
}
