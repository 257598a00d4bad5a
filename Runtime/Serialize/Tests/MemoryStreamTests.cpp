/*
 * Stores and reads through a memory stream that works either on a growing block of its own or on a
 * block handed in by the caller. Stores and reads advance separate positions, so a test can read
 * from the first byte right after storing. The tests pin down the growth steps, the result of a
 * read that runs short, and what happens to a given block once it is too small.
 */
#include "Runtime/Serialize/MemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MemoryStream, TypedValuesRoundTrip)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreByte(0xAB);
    stream.StoreWord(0x1234);
    stream.StoreDword(0xDEADBEEF);
    stream.StoreFloat(1.5f);
    stream.StoreDouble(-2.25);
    const uint8_t bytes[3] = {1, 2, 3};
    stream.StoreBuffer(bytes, sizeof(bytes));

    EXPECT_EQ(stream.ReadByte(), 0xAB);
    EXPECT_EQ(stream.ReadWord(), 0x1234);
    EXPECT_EQ(stream.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(stream.ReadFloat(), 1.5f);
    EXPECT_EQ(stream.ReadDouble(), -2.25);
    uint8_t back[3] = {};
    EXPECT_TRUE(stream.ReadBuffer(back, sizeof(back)));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(bytes, bytes + 3));
}

// Reads are bounded by the capacity, so the capacity shows in how far a read can go.
TEST(MemoryStream, GrowsBy4096OrTwiceTheStore)
{
    MemoryStream small(nullptr, 0);
    small.StoreByte(7);
    std::vector<uint8_t> buffer(10000);
    // One stored byte grew the block to 4096, so exactly that many can be read; the unwritten rest
    // reads as zero.
    EXPECT_TRUE(small.ReadBuffer(buffer.data(), 4096));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_FALSE(small.ReadBuffer(buffer.data(), 1));

    MemoryStream large(nullptr, 0);
    std::vector<uint8_t> data(5000, 9);
    large.StoreBuffer(data.data(), data.size());
    // 5000 bytes are more than 4096, so the capacity becomes 2 * 5000 = 10000.
    EXPECT_TRUE(large.ReadBuffer(buffer.data(), 10000));
    EXPECT_EQ(buffer[4999], 9);
    EXPECT_EQ(buffer[5000], 0);
    EXPECT_FALSE(large.ReadBuffer(buffer.data(), 1));
}

TEST(MemoryStream, ShortReadCopiesNothingAndTypedReadGivesZero)
{
    uint8_t data[6] = {1, 0, 0, 0, 0x22, 0x11};
    MemoryStream stream(data, sizeof(data));
    EXPECT_EQ(stream.ReadDword(), 1u);
    // Two bytes are left and four are needed, so the result is 0.
    EXPECT_EQ(stream.ReadDword(), 0u);
    uint8_t untouched[4] = {5, 5, 5, 5};
    EXPECT_FALSE(stream.ReadBuffer(untouched, 4));
    EXPECT_EQ(untouched[0], 5);
    // The failed reads did not move the read position.
    EXPECT_EQ(stream.ReadWord(), 0x1122);
}

TEST(MemoryStream, GrowingAGivenBlockCopiesTheWrittenBytesAndLeavesTheBlockAlone)
{
    uint8_t data[4] = {1, 2, 3, 4};
    {
        MemoryStream stream(data, sizeof(data));
        stream.StoreWord(0x0909);
        const uint8_t more[8] = {8, 8, 8, 8, 8, 8, 8, 8};
        // Two of the four bytes are used; eight more need ten, which forces the move to a new
        // block.
        stream.StoreBuffer(more, sizeof(more));
        EXPECT_EQ(stream.ReadWord(), 0x0909);
        EXPECT_EQ(stream.ReadByte(), 8);
    }
    // The first store fitted and went into the given block; the grown block is the stream's own.
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(data[2], 3);
}
