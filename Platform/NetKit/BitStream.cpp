// Bit-level writing and reading of the kit's bit stream.
#include "Platform/NetKit/BitStream.h"

namespace NetKit
{
void BitStream::SetData(const uint8_t* data, size_t length)
{
    m_Data.assign(data, data + length);
    m_WriteOffset = ByteBits(length);
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    // The offset's upper bits pick the byte and its low three the bit: offset 10 is byte 1, mask
    // 0x20.
    const uint32_t byte = m_WriteOffset >> 3;
    // The stream grows by one byte only when the offset enters it: at offset 8 the index is 1 and
    // the vector holds one byte.
    if (byte >= m_Data.size())
        m_Data.push_back(0);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_WriteOffset & 7));
    if (bit)
        m_Data[byte] |= mask;
    else
        m_Data[byte] &= static_cast<uint8_t>(~mask);
    ++m_WriteOffset;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    m_Data.reserve((m_WriteOffset + bitCount + 7) / 8);
    uint32_t index = 0;
    while (bitCount > 0)
    {
        const uint32_t bits = bitCount >= 8 ? 8 : bitCount;
        uint8_t value = input[index++];
        // Moves the used bits to the top, where the loop starts: three bits of 0x05 become 0xA0
        // and go out as 1, 0, 1.
        if (bits < 8 && rightAligned)
            value = static_cast<uint8_t>(value << (8 - bits));
        for (uint32_t bit = 0; bit < bits; ++bit)
            WriteBit((value & (0x80u >> bit)) != 0);
        bitCount -= bits;
    }
}

bool BitStream::ReadBit(bool& bit)
{
    // The limit is the write offset, not the vector's size, so the padding of a partial last byte
    // is not read.
    if (m_ReadOffset >= m_WriteOffset)
        return false;
    bit = (m_Data[m_ReadOffset >> 3] & (0x80u >> (m_ReadOffset & 7))) != 0;
    ++m_ReadOffset;
    return true;
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned)
{
    // Checking the whole request first lets the loop ignore ReadBit's result and leaves the read
    // position unmoved on failure.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    uint32_t index = 0;
    while (bitCount > 0)
    {
        const uint32_t bits = bitCount >= 8 ? 8 : bitCount;
        uint8_t value = 0;
        for (uint32_t i = 0; i < bits; ++i)
        {
            bool bit = false;
            ReadBit(bit);
            value = static_cast<uint8_t>((value << 1) | (bit ? 1 : 0));
        }
        if (bits < 8 && !rightAligned)
            value = static_cast<uint8_t>(value << (8 - bits));
        output[index++] = value;
        bitCount -= bits;
    }
    return true;
}

bool BitStream::ReadBytes(void* output, size_t byteCount)
{
    // Dividing the unread bits, rather than multiplying the count, keeps a huge count from
    // wrapping: 20 unread bits allow two bytes.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    return ReadBits(static_cast<uint8_t*>(output), ByteBits(byteCount));
}

bool BitStream::IgnoreBits(uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}
} // namespace NetKit
