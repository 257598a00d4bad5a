/*
 * Exercises a pool of equal slots through its public calls: size rounding and address order over
 * several chunks, reuse of freed slots, and two threads at once. Each test hands back what it took
 * before its pool goes out of scope.
 */
#include "Runtime/Utilities/ObjectPoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

TEST(ObjectPoolAllocator, HandsOutAlignedSlotsInAddressOrderAcrossChunks)
{
    ObjectPoolAllocator pool(130, 3);
    // 130 bytes take a slot of 192, and 193 is one byte too many: it gives null and does not count
    // as live.
    EXPECT_EQ(pool.GetSlotSize(), 192u);
    EXPECT_EQ(pool.Allocate(193), nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 0u);

    std::vector<char*> slots;
    // Seven slots at three to a chunk need three chunks, filled 3 + 3 + 1.
    for (int i = 0; i < 7; ++i)
    {
        slots.push_back(static_cast<char*>(pool.Allocate(130)));
        ASSERT_NE(slots.back(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots.back()) % ObjectPoolAllocator::kSlotAlignment, 0u);
        EXPECT_TRUE(pool.Contains(slots.back()));
    }
    // Within a chunk one slot follows the other.
    EXPECT_EQ(slots[1], slots[0] + 192);
    EXPECT_EQ(slots[2], slots[1] + 192);
    // Slot 3 opens the second chunk, so its distance from slot 2 is not checked.
    EXPECT_EQ(slots[4], slots[3] + 192);
    int local = 0;
    EXPECT_FALSE(pool.Contains(&local));
    EXPECT_EQ(pool.GetLiveCount(), 7u);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 7u);
    // A pool keeps its chunks while any slot is live, so the test hands every slot back.
    for (char* slot : slots)
        pool.Deallocate(slot);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

TEST(ObjectPoolAllocator, ReusesFreedSlotsAndStartsOverOnceAllAreFree)
{
    ObjectPoolAllocator pool(64, 2);
    void* first = pool.Allocate(64);
    void* second = pool.Allocate(64);
    void* third = pool.Allocate(64);
    pool.Deallocate(second);
    // Three slots at two to a chunk leave one untouched in the second chunk, yet the freed slot is
    // taken first.
    EXPECT_EQ(pool.Allocate(64), second);

    pool.Deallocate(third);
    pool.Deallocate(second);
    pool.Deallocate(first);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
    // A level's objects all gone: the next ones are laid out in creation order from the start.
    EXPECT_EQ(pool.Allocate(64), first);
    EXPECT_EQ(pool.Allocate(64), second);
    EXPECT_EQ(pool.Allocate(64), third);
    for (void* slot : {first, second, third})
        pool.Deallocate(slot);
}

TEST(ObjectPoolAllocator, ServesThreadsAtOnce)
{
    ObjectPoolAllocator pool(64, 16);
    constexpr int kPerThread = 500;
    auto churn = [&pool] {
        std::vector<void*> mine;
        for (int i = 0; i < kPerThread; ++i)
        {
            mine.push_back(pool.Allocate(64));
            *static_cast<int*>(mine.back()) = i;
        }
        // Reading starts after all 500 writes, so a slot given out twice under different indices
        // shows a wrong number.
        for (int i = 0; i < kPerThread; ++i)
            EXPECT_EQ(*static_cast<int*>(mine[static_cast<size_t>(i)]), i);
        for (void* slot : mine)
            pool.Deallocate(slot);
    };
    std::thread other(churn);
    churn();
    // The count is final only after the other thread has returned its slots.
    other.join();
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}
