/*
 * Tests the two-way mapping between an object's place, a file index with a local ID, and its
 * instance ID. IDs normally come from a counter that goes up in steps of two and are held in maps.
 * For one file at a time a preallocated block can replace the maps with arithmetic: ID = base + 2
 * * local ID, for local IDs 1 to M. Opening a block moves the counter past its end, so the two
 * kinds of ID can't meet. Removing an ID, removing a file or closing a block does not give numbers
 * back.
 */
#include "Runtime/Serialize/Remapper.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
SerializedObjectKey Key(int32_t fileIndex, int32_t localID)
{
    return SerializedObjectKey{fileIndex, localID};
}

TEST(RemapperTest, CounterIDsAreStableEvenAndNeverReused)
{
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(0, 1)), 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(0, 7)), 4);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(1, 1)), 6);
    // Asking again for a known key returns its first ID and does not advance the counter.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(0, 1)), 2);

    SerializedObjectKey key;
    ASSERT_TRUE(remapper.InstanceIDToKey(4, key));
    EXPECT_EQ(key, Key(0, 7));
    // A failed lookup also resets the key to {-1, 0}, so the answer of the previous lookup does
    // not linger in it.
    EXPECT_FALSE(remapper.InstanceIDToKey(8, key));
    EXPECT_EQ(key, Key(-1, 0));

    remapper.RemoveInstanceID(4);
    // Removing an ID that is gone already does nothing.
    remapper.RemoveInstanceID(4);
    EXPECT_FALSE(remapper.InstanceIDToKey(4, key));
    // The key gets a new ID: 4 is not handed out again, and 6 was the highest so far.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(0, 7)), 8);

    // The maps' nodes come from one pool whose blocks fit the node of this host.
    EXPECT_GE(remapper.GetPool().GetBlockSize(), sizeof(SerializedObjectKey) + sizeof(int32_t) + 3 * sizeof(void*));
}

TEST(RemapperTest, RemoveCompleteFileReportsItsIDsInLocalIDOrder)
{
    Remapper remapper;
    remapper.GetOrCreateInstanceID(Key(2, 9));                                   // 2
    remapper.GetOrCreateInstanceID(Key(1, 1));                                   // 4
    remapper.GetOrCreateInstanceID(Key(2, -5));                                  // 6
    remapper.GetOrCreateInstanceID(Key(2, std::numeric_limits<int32_t>::max())); // 8
    remapper.GetOrCreateInstanceID(Key(3, 1));                                   // 10

    std::vector<int32_t> removed;
    // A file without entries adds nothing to the list and leaves the other mappings alone.
    remapper.RemoveCompleteFile(7, removed);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(remapper.GetMappedCount(), 5u);

    remapper.RemoveCompleteFile(2, removed);
    // Sorted by local ID, -5, 9 and the maximum, these are IDs 6, 2 and 8. The search has to cover
    // the whole range of local IDs, negative ones and the very largest included.
    EXPECT_EQ(removed, (std::vector<int32_t>{6, 2, 8}));
    EXPECT_EQ(remapper.GetMappedCount(), 2u);
    SerializedObjectKey key;
    EXPECT_FALSE(remapper.InstanceIDToKey(2, key));
    EXPECT_TRUE(remapper.InstanceIDToKey(4, key));
}

TEST(RemapperTest, PreallocatedBlockGivesArithmeticIDsOnlyForLocalIDsOneToM)
{
    Remapper remapper;
    remapper.RaiseHighestInstanceID(10000);
    // The base is the next counter ID, 10000 + 2 = 10002, and the end is 10002 + 2 * 7 = 10016.
    // The highest ID moves to the end at once, so the counter goes on at 10018.
    ASSERT_TRUE(remapper.OpenPreallocatedBlock(3, 7));
    EXPECT_EQ(remapper.GetBlockBase(), 10002);
    EXPECT_EQ(remapper.GetBlockEnd(), 10016);
    EXPECT_EQ(remapper.GetHighestInstanceID(), 10016);

    // 10002 + 2 * 5 = 10012 is computed, and nothing is entered in the maps.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(3, 5)), 10012);
    EXPECT_EQ(remapper.GetMappedCount(), 0u);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(4, 5)), 10018);

    SerializedObjectKey key;
    // The way back is arithmetic as well: (10016 - 10002) / 2 = 7.
    ASSERT_TRUE(remapper.InstanceIDToKey(10016, key));
    EXPECT_EQ(key, Key(3, 7));
    ASSERT_TRUE(remapper.InstanceIDToKey(10018, key));
    EXPECT_EQ(key, Key(4, 5));

    // Local IDs outside 1..M would collide with counter IDs: they go through the map.
    const int32_t zero = remapper.GetOrCreateInstanceID(Key(3, 0));
    const int32_t negative = remapper.GetOrCreateInstanceID(Key(3, -1));
    const int32_t past = remapper.GetOrCreateInstanceID(Key(3, 8));
    // Twice this local ID does not fit into 32 bits, so the range has to be tested before the
    // arithmetic.
    const int32_t huge = remapper.GetOrCreateInstanceID(Key(3, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(zero, 10020);
    EXPECT_EQ(negative, 10022);
    EXPECT_EQ(past, 10024);
    EXPECT_EQ(huge, 10026);
    ASSERT_TRUE(remapper.InstanceIDToKey(10024, key));
    EXPECT_EQ(key, Key(3, 8));
    // The base itself would be local ID 0, which is outside the block; the first ID inside is
    // 10004.
    EXPECT_FALSE(remapper.IsInPreallocatedBlock(10002));
    EXPECT_TRUE(remapper.IsInPreallocatedBlock(10004));
}

TEST(RemapperTest, ClosedBlockOfAWholeFileKeepsAnsweringForItsReferences)
{
    Remapper remapper;
    remapper.RaiseHighestInstanceID(10000);
    ASSERT_TRUE(remapper.OpenPreallocatedBlock(3, 7));
    // True says that the block covered the whole file, so its arithmetic goes on answering for
    // file 3 after closing.
    remapper.ClosePreallocatedBlock(true);
    EXPECT_FALSE(remapper.IsBlockOpen());

    // The object loaded as 10008 is found again, not read a second time under a new ID...
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(3, 3)), 10008);
    // ...but block objects are not mapped back to their file.
    SerializedObjectKey key;
    EXPECT_FALSE(remapper.InstanceIDToKey(10008, key));
    // Local ID 9 is past the block's 7, so it takes the next counter ID after 10016.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(3, 9)), 10018);

    // A block over part of a file (10020 to 10024) leaves nothing behind.
    ASSERT_TRUE(remapper.OpenPreallocatedBlock(5, 2));
    remapper.ClosePreallocatedBlock(false);
    // While the block was open this key meant 10022. Now it gets a counter ID, and the block's
    // numbers up to 10024 stay used up.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(5, 1)), 10026);

    std::vector<int32_t> removed;
    remapper.RemoveCompleteFile(3, removed);
    // Removing the file ends the closed block's answers too: local ID 3 was 10008 and now gets a
    // new ID.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(3, 3)), 10028);
}

TEST(RemapperTest, BlockThatWouldPassTheLargestIDIsRefused)
{
    Remapper remapper;
    remapper.RaiseHighestInstanceID(10000);
    // 10002 + 2 * M would pass the largest 32-bit ID. The refusal leaves the counter untouched, so
    // the next ID is still 10002.
    EXPECT_FALSE(remapper.OpenPreallocatedBlock(1, std::numeric_limits<int32_t>::max()));
    EXPECT_FALSE(remapper.IsBlockOpen());
    EXPECT_EQ(remapper.GetHighestInstanceID(), 10000);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(1, std::numeric_limits<int32_t>::max())), 10002);
}

TEST(RemapperTest, KnownPairingsOfObjectsInMemory)
{
    Remapper remapper;
    EXPECT_TRUE(remapper.SetInstanceIDKey(-12, Key(0, 1)));
    // Repeating the same pair is accepted, but an ID can't move to a second key, nor a key to a
    // second ID.
    EXPECT_TRUE(remapper.SetInstanceIDKey(-12, Key(0, 1)));
    EXPECT_FALSE(remapper.SetInstanceIDKey(-12, Key(0, 2)));
    EXPECT_FALSE(remapper.SetInstanceIDKey(-14, Key(0, 1)));
    // The lookup returns the ID set by hand instead of drawing one from the counter.
    EXPECT_EQ(remapper.GetOrCreateInstanceID(Key(0, 1)), -12);
}
} // namespace
