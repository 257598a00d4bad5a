#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
Object* Fake(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}
} // namespace

TEST(InstanceIDMap, FindsInsertedKeysAndKeepsTheFirstEntryOfADuplicate)
{
    InstanceIDMap map(32);
    map.Insert(-12, Fake(1));
    map.Insert(2, Fake(2));
    map.Insert(-12, Fake(3));
    EXPECT_EQ(map.Find(-12), Fake(1));
    EXPECT_EQ(map.Find(2), Fake(2));
    EXPECT_EQ(map.Find(4), nullptr);
    EXPECT_EQ(map.GetSize(), 2u);

    EXPECT_TRUE(map.Erase(-12));
    EXPECT_FALSE(map.Erase(-12));
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_EQ(map.Find(2), Fake(2));
    EXPECT_EQ(map.GetSize(), 1u);

    // The reserved keys are never entries.
    map.Insert(InstanceIDMap::kEmptyKey, Fake(4));
    map.Insert(InstanceIDMap::kErasedKey, Fake(5));
    EXPECT_EQ(map.Find(InstanceIDMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.Find(InstanceIDMap::kErasedKey), nullptr);
    EXPECT_EQ(map.GetSize(), 1u);
}

TEST(InstanceIDMap, GrowsWhenAnInsertionWouldPassHalfTheBuckets)
{
    InstanceIDMap map(32);
    for (int32_t i = 1; i <= 16; ++i)
        map.Insert(i * 2, Fake(i));
    EXPECT_EQ(map.GetBucketCount(), 32u);
    map.Insert(34, Fake(17));
    EXPECT_EQ(map.GetBucketCount(), 64u);
    for (int32_t i = 1; i <= 17; ++i)
        EXPECT_EQ(map.Find(i * 2), Fake(i)) << i;
}

// The keys share their first bucket, so all but the first lie on probe paths, and erasing
// them (the first one while the others still stand) leaves markers.
TEST(InstanceIDMap, ErasedEntriesCountTowardGrowthButTheRebuildSizesByLiveEntries)
{
    InstanceIDMap map(32);
    for (int32_t i = 1; i <= 16; ++i)
        map.Insert(2 + i * (1 << 21), Fake(i));
    for (int32_t i = 1; i <= 16; ++i)
        map.Erase(2 + i * (1 << 21));
    map.Insert(1000, Fake(99));
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(map.GetSize(), 1u);
    EXPECT_EQ(map.Find(1000), Fake(99));
    EXPECT_EQ(map.Find(2), nullptr);
}

TEST(InstanceIDMap, ShrinksOnTheInsertionAfterManyErasures)
{
    InstanceIDMap map(131072);
    ASSERT_EQ(map.GetBucketCount(), 131072u);
    for (int32_t i = 1; i <= 1000; ++i)
        map.Insert(-10 - 2 * i, Fake(i));
    for (int32_t i = 101; i <= 1000; ++i)
        map.Erase(-10 - 2 * i);
    // Erasing alone never rebuilds.
    EXPECT_EQ(map.GetBucketCount(), 131072u);

    map.Insert(2, Fake(5000));
    EXPECT_EQ(map.GetBucketCount(), 256u);
    EXPECT_EQ(map.GetSize(), 101u);
    EXPECT_EQ(map.Find(-10 - 2 * 500), nullptr);
    for (int32_t i = 1; i <= 100; ++i)
        EXPECT_EQ(map.Find(-10 - 2 * i), Fake(i)) << i;
}

TEST(InstanceIDMap, ReusesAnErasedBucketOnTheProbePath)
{
    InstanceIDMap map(32);
    map.Insert(2, Fake(1));
    map.Erase(2);
    map.Insert(2, Fake(2));
    EXPECT_EQ(map.Find(2), Fake(2));
    EXPECT_EQ(map.GetSize(), 1u);

    std::set<int32_t> visited;
    map.Insert(4, Fake(3));
    map.Erase(4);
    map.ForEach([&](int32_t key, Object*) { visited.insert(key); });
    EXPECT_EQ(visited, std::set<int32_t>{2});
}

// A reserve leaves the bucket count the batch of inserts would have grown the table to, and the
// batch then inserts without another rebuild, whether the table was fresh or full of erased entries.
TEST(InstanceIDMap, ReserveSizesTheTableForABatchOnce)
{
    struct Case
    {
        size_t initialBuckets;
        int32_t erasedBefore;
        int32_t batch;
    };
    const Case cases[] = {{32, 0, 5000}, {131072, 50000, 50000}, {131072, 900, 10}, {64, 30, 31}};
    for (const Case& c : cases)
    {
        InstanceIDMap grown(c.initialBuckets);
        InstanceIDMap reserved(c.initialBuckets);
        for (InstanceIDMap* map : {&grown, &reserved})
        {
            map->Insert(1000001, Fake(1));
            for (int32_t i = 1; i <= c.erasedBefore; ++i)
                map->Insert(-2 * i, Fake(i));
            for (int32_t i = 1; i <= c.erasedBefore; ++i)
                map->Erase(-2 * i);
        }
        reserved.Reserve(static_cast<size_t>(c.batch));
        const size_t bucketsAfterReserve = reserved.GetBucketCount();
        for (int32_t i = 1; i <= c.batch; ++i)
        {
            grown.Insert(2 * i, Fake(i));
            reserved.Insert(2 * i, Fake(i));
        }
        EXPECT_EQ(reserved.GetBucketCount(), bucketsAfterReserve) << c.batch;
        EXPECT_EQ(reserved.GetBucketCount(), grown.GetBucketCount()) << c.batch;
        EXPECT_EQ(reserved.GetSize(), size_t(c.batch) + 1);
        EXPECT_EQ(reserved.Find(1000001), Fake(1));
        for (int32_t i = 1; i <= c.batch; ++i)
            ASSERT_EQ(reserved.Find(2 * i), Fake(i)) << i;
    }
}

// A reserve after many erasures rebuilds the table at its own size: every live entry is found
// again, the erased markers are gone (the batch fits without growing), and the visit order is
// the one a table built afresh from the same entries in the same order has.
TEST(InstanceIDMap, ARebuildAtTheSameSizeKeepsTheLiveEntriesAndTheirOrder)
{
    InstanceIDMap map(1024);
    for (int32_t i = 1; i <= 500; ++i)
        map.Insert(2 * i, Fake(i));
    for (int32_t i = 1; i <= 500; i += 2)
        map.Erase(2 * i);
    std::vector<std::pair<int32_t, Object*>> before;
    map.ForEach([&](int32_t key, Object* object) { before.emplace_back(key, object); });

    map.Reserve(250);
    ASSERT_EQ(map.GetBucketCount(), 1024u);
    std::vector<std::pair<int32_t, Object*>> after;
    map.ForEach([&](int32_t key, Object* object) { after.emplace_back(key, object); });
    InstanceIDMap fresh(1024);
    for (const auto& [key, object] : before)
        fresh.Insert(key, object);
    std::vector<std::pair<int32_t, Object*>> freshOrder;
    fresh.ForEach([&](int32_t key, Object* object) { freshOrder.emplace_back(key, object); });
    EXPECT_EQ(after, freshOrder);
    EXPECT_EQ(map.GetSize(), 250u);

    for (int32_t i = 1; i <= 250; ++i)
        map.Insert(-2 * i, Fake(1000 + i));
    EXPECT_EQ(map.GetBucketCount(), 1024u);
    for (int32_t i = 1; i <= 500; ++i)
        EXPECT_EQ(map.Find(2 * i), i % 2 == 0 ? Fake(i) : nullptr) << i;
}

// Consecutive IDs take consecutive buckets, whatever order they come in: the visit of a run of
// them is in ID order.
TEST(InstanceIDMap, ARunOfConsecutiveIDsLiesInIDOrder)
{
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= 3000; ++i)
        ids.push_back(1000 + 2 * i);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    InstanceIDMap map;
    for (int32_t id : ids)
        map.Insert(id, Fake(id));
    std::vector<int32_t> visited;
    map.ForEach([&](int32_t key, Object*) { visited.push_back(key); });
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(visited, ids);
}

// Inserts, erasures and look-ups across growth and shrinking answer as a plain map of the same
// operations does: with many IDs sharing a first bucket at every table size (they differ only
// in high bits), and with runs of consecutive IDs among a few such, so that erasing switches
// often between leaving markers and freeing buckets.
TEST(InstanceIDMap, InsertsAndErasuresAnswerAsAPlainMap)
{
    struct Case
    {
        int32_t homes;
        int32_t aliasesPerHome;
        int32_t consecutive;
    };
    const Case cases[] = {{40, 16, 0}, {6, 2, 400}};
    for (const Case& c : cases)
    {
        std::vector<int32_t> keys;
        for (int32_t home = 0; home < c.homes; ++home)
        {
            for (int32_t alias = -c.aliasesPerHome / 2; alias < c.aliasesPerHome / 2; ++alias)
                keys.push_back(2 * home + alias * (1 << 21));
        }
        for (int32_t i = 0; i < c.consecutive; ++i)
            keys.push_back(5000 + 2 * i);
        std::erase_if(keys,
                      [](int32_t key) { return key == InstanceIDMap::kEmptyKey || key == InstanceIDMap::kErasedKey; });
        std::mt19937 random(11);
        InstanceIDMap map;
        std::map<int32_t, Object*> model;
        for (int round = 0; round < 20000; ++round)
        {
            const int32_t key = keys[random() % keys.size()];
            // Phases of mostly inserting and mostly erasing make the table grow and shrink.
            const bool inserting = (round / 2500) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
            if (inserting)
            {
                map.Insert(key, Fake(round + 1));
                model.emplace(key, Fake(round + 1));
            }
            else
            {
                ASSERT_EQ(map.Erase(key), model.erase(key) != 0) << round;
            }
            const int32_t probe = keys[random() % keys.size()];
            const auto found = model.find(probe);
            ASSERT_EQ(map.Find(probe), found != model.end() ? found->second : nullptr) << round;
            ASSERT_EQ(map.GetSize(), model.size()) << round;
        }
        for (int32_t key : keys)
        {
            const auto found = model.find(key);
            EXPECT_EQ(map.Find(key), found != model.end() ? found->second : nullptr) << key;
        }
    }
}
