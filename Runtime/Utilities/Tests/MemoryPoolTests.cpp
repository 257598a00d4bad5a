/*
 * Covers a fixed-size block pool, the container allocator built on such pools, and the linear
 * allocator that is rewound once per frame. The tests use tiny chunks and blocks so that a few
 * calls are enough to fill one and force the next. Many expectations compare addresses, because
 * reuse, order and rewinding show only in which pointer comes back.
 */
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <list>
#include <set>

TEST(MemoryPool, BlockSizesHoldTheFreeLinkAndStayAligned)
{
    // A free block stores a link, so 2 bytes become 8; other sizes round up to a multiple of 8, as
    // 9 to 16 and 364 to 368.
    const std::pair<size_t, size_t> cases[] = {{2, 8}, {8, 8}, {9, 16}, {20, 24}, {56, 56}, {364, 368}};
    for (const auto& [requested, expected] : cases)
        EXPECT_EQ(MemoryPool::BlockSizeFor(requested), expected) << requested;

    MemoryPool pool(false, "test", 2, 64);
    EXPECT_EQ(pool.GetBlockSize(), 8u);
    EXPECT_EQ(pool.GetBlocksPerChunk(), 8u);
}

TEST(MemoryPool, HandsOutChunkBlocksInOrderAndReusesFreedOnes)
{
    // A 64-byte chunk holds four 16-byte blocks, so the fifth request has to open a second chunk.
    MemoryPool pool(false, "test", 16, 64);
    char* blocks[4];
    for (int i = 0; i < 4; ++i)
    {
        blocks[i] = static_cast<char*>(pool.AllocateBlock());
        ASSERT_NE(blocks[i], nullptr);
        if (i > 0)
        {
            EXPECT_EQ(blocks[i], blocks[i - 1] + 16);
        }
    }
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    void* fifth = pool.AllocateBlock();
    EXPECT_NE(fifth, nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 2u);

    pool.Deallocate(blocks[2]);
    // The second chunk still has unused blocks, yet the freed one is handed out first.
    EXPECT_EQ(pool.AllocateBlock(), blocks[2]);
    pool.Deallocate(nullptr);
    // Freeing null must add nothing to the free list; the block taken again above is in use and
    // may not come back.
    EXPECT_NE(pool.AllocateBlock(), blocks[2]);
}

TEST(MemoryPool, RefusesRequestsLargerThanTheBlock)
{
    MemoryPool pool(false, "test", 16, 64);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("requested larger amount than block size!"),
              std::string::npos);
    EXPECT_NE(pool.Allocate(16), nullptr);
}

TEST(PoolAllocator, ContainersShareThePoolOfTheirNodeSize)
{
    std::set<int, std::less<int>, PoolAllocator<int>> values;
    // 7 and 1000 share no factor, so the products modulo 1000 are 1000 different values in mixed
    // order, and every insert adds a node.
    for (int i = 0; i < 1000; ++i)
        values.insert(i * 7 % 1000);
    EXPECT_EQ(values.size(), 1000u);
    std::list<double, PoolAllocator<double>> numbers(50, 1.5);
    numbers.remove_if([](double) { return true; });
    EXPECT_TRUE(numbers.empty());
}

TEST(TempBlockAllocator, BumpsAlignsAndRewindsPerFrame)
{
    TempBlockAllocator blocks(1024);
    char* a = static_cast<char*>(blocks.Allocate(3, 4));
    char* b = static_cast<char*>(blocks.Allocate(3, 4));
    // The first 3 bytes are followed by 1 byte of padding to reach the next multiple of 4.
    EXPECT_EQ(b - a, 4);
    void* aligned = blocks.Allocate(1, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);

    // Overflowing the block appends a new one; the frame reset frees all but the first.
    blocks.Allocate(1010, 4);
    // 17 bytes are used by now; with 3 of padding, 1010 more would need 1030 of the 1024.
    EXPECT_EQ(blocks.GetBlockCount(), 2u);
    blocks.Reset(false);
    EXPECT_EQ(blocks.GetBlockCount(), 1u);
    EXPECT_EQ(blocks.Allocate(8, 4), a);

    blocks.Reset(true);
    EXPECT_EQ(blocks.GetBlockCount(), 0u);
    blocks.Reset(false); // no blocks: nothing changes
    EXPECT_EQ(blocks.GetBlockCount(), 0u);
}

TEST(TempBlockAllocator, LargeFirstRequestKeepsItsExactBlock)
{
    TempBlockAllocator blocks(1024);
    void* first = blocks.Allocate(5000, 4);
    // Alignment 4 needs no spare room in a fresh block, so the size is exactly the 5000 requested.
    EXPECT_EQ(blocks.GetFirstBlockSize(), 5000u);
    // The first block is full, so even 10 bytes open a second one, which the reset then frees.
    blocks.Allocate(10, 4);
    blocks.Reset(false);
    EXPECT_EQ(blocks.GetBlockCount(), 1u);
    EXPECT_EQ(blocks.GetFirstBlockSize(), 5000u);
    EXPECT_EQ(blocks.Allocate(4, 4), first);
}

TEST(TemporaryAllocator, AllocatesFromTheBlocksAndNeverFrees)
{
    TempBlockAllocator blocks(1024);
    TemporaryAllocator allocator(blocks);
    void* a = allocator.Allocate(24);
    allocator.Deallocate(a);
    void* b = allocator.Allocate(24);
    // Deallocate does nothing, so the second request moves on to new bytes and does not reuse the
    // first.
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
    EXPECT_FALSE(allocator.NeedsFallback(100));
    EXPECT_TRUE(allocator.Contains(a));
}

// The request is too large for any heap, so the first block cannot be obtained. EXPECT_EXIT runs
// the call in a child process, which keeps the abort from ending the test run.
TEST(TempBlockAllocatorDeathTest, ExhaustedHeapIsFatal)
{
    TempBlockAllocator blocks(16);
    // The fatal line goes to standard output; the process must abort rather than return.
    EXPECT_EXIT(blocks.Allocate(SIZE_MAX / 2, 4), ::testing::KilledBySignal(SIGABRT), "");
}
