// The kit's bit stream: bit order, byte order of whole values, right-aligned partial bytes,
// reads that run past the end, and the string coding.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"

#include <gtest/gtest.h>

#include <vector>

using NetKit::BitStream;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStreamTests, BitsFillBytesFromTheTopAndValuesGoMostSignificantFirst)
{
    BitStream stream;
    stream.Write1();
    stream.Write(static_cast<uint8_t>(0x41));
    stream.Write(static_cast<int32_t>(1));
    stream.Write(1.0f);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 73u);
    // 1 | 0x41 | 00 00 00 01 | 3F 80 00 00, shifted right by one bit.
    const std::vector<uint8_t> expected = {0xA0, 0x80, 0x00, 0x00, 0x00, 0x9F, 0xC0, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(stream), expected);

    bool bit = false;
    uint8_t byte = 0;
    int32_t integer = 0;
    float number = 0;
    ASSERT_TRUE(stream.ReadBit(bit) && stream.Read(byte) && stream.Read(integer) && stream.Read(number));
    EXPECT_TRUE(bit);
    EXPECT_EQ(byte, 0x41);
    EXPECT_EQ(integer, 1);
    EXPECT_EQ(number, 1.0f);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    EXPECT_FALSE(stream.ReadBit(bit));
}

TEST(BitStreamTests, RightAlignedPartialByteTakesTheLowBits)
{
    // 14 bits of 300 as a little-endian value: bits 7..0 then bits 13..8, after header 0 1.
    BitStream stream;
    stream.Write0();
    stream.Write1();
    const uint32_t value = 300;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 14);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x4B, 0x01}));

    stream.IgnoreBits(2);
    uint32_t read = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&read), 14));
    EXPECT_EQ(read, 300u);
}

TEST(BitStreamTests, ReadsPastTheEndFailAndLeaveTheValue)
{
    const uint8_t data[] = {0x12, 0x34, 0x56};
    BitStream stream(data, sizeof(data));
    int32_t integer = 7;
    EXPECT_FALSE(stream.Read(integer));
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint16_t shortValue = 0;
    EXPECT_TRUE(stream.Read(shortValue));
    EXPECT_EQ(shortValue, 0x1234);
    uint8_t bytes[2] = {};
    EXPECT_FALSE(stream.ReadBytes(bytes, 2));
    EXPECT_FALSE(stream.IgnoreBits(9));
    EXPECT_TRUE(stream.IgnoreBits(8));
}

TEST(BitStreamTests, StringsRoundTripAndBadCountsFail)
{
    BitStream stream;
    NetKit::StringCompressor::EncodeString("fish tank", 4096, stream);
    NetKit::StringCompressor::EncodeString("abcdef", 4, stream); // cut to 3 bytes
    char text[4096];
    ASSERT_TRUE(NetKit::StringCompressor::DecodeString(text, 4096, stream));
    EXPECT_STREQ(text, "fish tank");
    ASSERT_TRUE(NetKit::StringCompressor::DecodeString(text, 4096, stream));
    EXPECT_STREQ(text, "abc");

    // A count the buffer cannot hold, and a count longer than the stream.
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{0x10, 0x00, 'a'}, std::vector<uint8_t>{0x00, 0x05, 'a'}, std::vector<uint8_t>{0x00}})
    {
        BitStream input(bad.data(), bad.size());
        EXPECT_FALSE(NetKit::StringCompressor::DecodeString(text, 4096, input));
        EXPECT_STREQ(text, "");
    }
}
