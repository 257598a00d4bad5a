// Packed view IDs and the batch allocator.
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIDAllocator.h"

#include <gtest/gtest.h>

using NetKit::BitStream;

TEST(NetworkViewIDTests, EachFormRoundTripsWithItsSize)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    };
    // The pairs sit on either side of each limit. The short form has 14 bits for an allocated
    // number, or 10 for a scene ID and 4 for its prefix; the long form has 29, or 14 and 15. One
    // value past either scene limit is enough to need 32 bits.
    const Case cases[] = {
        {NetworkViewID::Allocated(1), 16},        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},    {NetworkViewID::Allocated((1u << 29) - 1), 32},
        {NetworkViewID::Scene(5, 15), 16},        {NetworkViewID::Scene(1023, 0), 16},
        {NetworkViewID::Scene(5, 16), 32},        {NetworkViewID::Scene(1024, 0), 32},
        {NetworkViewID::Scene(16383, 32767), 32},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.id.ToString());
        BitStream stream;
        test.id.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), test.bits);
        // Starts from a different ID, so a read that changes nothing can't pass.
        NetworkViewID read = NetworkViewID::Allocated(99);
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read, test.id);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewIDTests, KnownBitsTextAndValuesThatFitNoForm)
{
    BitStream stream;
    NetworkViewID::Allocated(300).Write(stream);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 2u);
    // 300 is 0x12C. After the two form bits 01 comes the low byte 00101100, then the upper six
    // bits 000001: 01001011 00000001.
    EXPECT_EQ(stream.GetData()[0], 0x4B);
    EXPECT_EQ(stream.GetData()[1], 0x01);
    EXPECT_EQ(NetworkViewID::Allocated(300).ToString(), "AllocatedID: 300");
    EXPECT_EQ(NetworkViewID::Scene(4, 2).ToString(), "SceneID: 4 Level Prefix: 2");

    BitStream none;
    // Each value is one past the long form's range, and writing it adds no bits at all.
    for (const NetworkViewID& id :
         {NetworkViewID::Allocated(1u << 29), NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(1, 32768)})
        id.Write(none);
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 0u);
}

TEST(NetworkViewIDTests, ShortStreamsFailAndLeaveTheUnassignedID)
{
    // 70000 is above 16383, so it takes four bytes and every cut below is too short.
    BitStream full;
    NetworkViewID::Allocated(70000).Write(full);
    for (uint32_t bytes : {0u, 1u, 2u, 3u})
    {
        BitStream cut(full.GetData(), bytes);
        // A valid ID beforehand shows that the failed read clears it.
        NetworkViewID read = NetworkViewID::Allocated(5);
        EXPECT_FALSE(read.Read(cut)) << bytes;
        EXPECT_TRUE(read.IsUnassigned());
    }
    // The reserved 64-bit form needs all its bits and then carries nothing.
    const uint8_t reserved[8] = {0xE0};
    BitStream shortReserved(reserved, 4);
    NetworkViewID read;
    EXPECT_FALSE(read.Read(shortReserved));
    BitStream fullReserved(reserved, 8);
    EXPECT_TRUE(read.Read(fullReserved));
    EXPECT_EQ(read.m_ID, 0u);
}

TEST(ViewIDAllocatorTests, ServerBatchesSkipIDZeroAndOwnersAreRecorded)
{
    ViewIDAllocator server;
    server.Initialize(50, 100, 0, -1);
    server.AddServerBatch(server.AllocateBatch(0));
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::Allocated(1));
    // Batch 0 covers 0 to 49. Without 0 that is 49 IDs, and one was just taken.
    EXPECT_EQ(server.CountFree(), 48u);
    EXPECT_EQ(server.AllocateBatch(3), 1);
    // The owner follows from the batch: 60 / 50 is batch 1, given to player 3, while 500 falls in
    // batch 10, which nobody holds.
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(60)), 3);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(30)), 0);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(500)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(500, 1)), 0);
}

TEST(ViewIDAllocatorTests, ClientRequestsBatchesBeforeItRunsOut)
{
    ViewIDAllocator client;
    client.Initialize(50, 100, 0, 4);
    ASSERT_TRUE(client.FeedBatch(1));
    ASSERT_TRUE(client.FeedBatch(2));
    EXPECT_EQ(client.BatchesToRequest(), 0);
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::Allocated(50));
    // 99 free IDs are below the reserve of 100. A pending batch counts as 50 more, so the next
    // answer is 0.
    EXPECT_EQ(client.BatchesToRequest(), 1);
    client.AddPendingBatches(1);
    EXPECT_EQ(client.BatchesToRequest(), 0);
    // The ranges are used up in order, across batches, and then nothing is left.
    for (int i = 0; i < 50; ++i)
        client.AllocateViewID();
    EXPECT_EQ(client.CountFree(), 49u);
    client.ReceivedPendingBatch();
    // With nothing pending, 49 free IDs need two batches: one would only reach 99.
    EXPECT_EQ(client.BatchesToRequest(), 2);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(120)), 4);
    // The client was never fed batch 0, so its IDs count as the server's.
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(10)), 0);
    for (int i = 0; i < 49; ++i)
        client.AllocateViewID();
    EXPECT_TRUE(client.AllocateViewID().IsUnassigned());
    EXPECT_FALSE(client.FeedBatch(-1));
    // This batch starts at 536870900, and its 50 IDs would run past the largest packable one,
    // 536870911.
    EXPECT_FALSE(client.FeedBatch((1 << 29) / 50));
}
