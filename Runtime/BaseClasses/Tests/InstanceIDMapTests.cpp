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

    EXPECT_EQ(map.GetEraseCount(), 0u);
    EXPECT_TRUE(map.Erase(-12));
    EXPECT_FALSE(map.Erase(-12));
    EXPECT_EQ(map.GetEraseCount(), 1u);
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

// Erased entries leave markers that count toward growth until a rebuild drops them; the
// rebuild's size follows the live entries.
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

// An ID's home bucket is its hash masked to the bucket count, a taken bucket sends it 1, then
// 2, 3 ... buckets further on, and the visit is in bucket order: in 32 buckets 6 and 8 share
// bucket 20 (8 goes to 21), 10 and 16 share 4, and -18 finds 20 and 21 taken and goes to 23.
// An erased entry stays a marker that later paths run through and the next insertion on its
// path takes.
TEST(InstanceIDMap, EntriesLieWhereTheHashAndTheGrowingStepsPlaceThem)
{
    InstanceIDMap map(32);
    for (int32_t id : {2, 4, 6, 8, 10, 12, 14, 16, -18})
        map.Insert(id, Fake(id));
    const auto visit = [&] {
        std::vector<int32_t> order;
        map.ForEach([&](int32_t key, Object*) { order.push_back(key); });
        return order;
    };
    EXPECT_EQ(InstanceIDMap::HomeBucket(2, 31), 12u);
    EXPECT_EQ(visit(), (std::vector<int32_t>{10, 16, 14, 2, 12, 6, 8, -18, 4}));

    map.Erase(6);
    EXPECT_EQ(map.Find(8), Fake(8));
    EXPECT_EQ(map.Find(-18), Fake(-18));
    map.Insert(-18, Fake(1));
    EXPECT_EQ(map.Find(-18), Fake(-18));
    map.Insert(6, Fake(6));
    EXPECT_EQ(visit(), (std::vector<int32_t>{10, 16, 14, 2, 12, 6, 8, -18, 4}));
    map.Erase(6);
    map.Erase(8);
    // -18's path runs through both markers; a new 8 takes the first marker on its own path.
    EXPECT_EQ(map.Find(-18), Fake(-18));
    map.Insert(8, Fake(8));
    EXPECT_EQ(visit(), (std::vector<int32_t>{10, 16, 14, 2, 12, 8, -18, 4}));
}

// A rebuild places the entries again in the order of their old buckets, not in the order they
// came in: in 32 buckets 76 (home 25, taken by 66) wraps around to bucket 14, before 66; the
// 17th entry doubles the table, where both have home 57, so 76 takes it and 66 moves on to 58.
// Entered afresh into 64 buckets, 66 would come first.
TEST(InstanceIDMap, ARebuildPlacesTheEntriesInTheirOldBucketOrder)
{
    InstanceIDMap map(32);
    for (int32_t id = 46; id <= 78; id += 2)
        map.Insert(id, Fake(id));
    ASSERT_EQ(map.GetBucketCount(), 64u);
    std::vector<int32_t> order;
    map.ForEach([&](int32_t key, Object* object) {
        order.push_back(key);
        EXPECT_EQ(object, Fake(key));
    });
    EXPECT_EQ(order, (std::vector<int32_t>{52, 46, 48, 56, 50, 74, 54, 68, 70, 64, 62, 72, 76, 66, 58, 60, 78}));
}

// Reserving room for a batch changes nothing a search sees: after erasures (a shrink due),
// on a fresh table and on a full one, the batch leaves the same buckets in the same order
// as without the reserve.
TEST(InstanceIDMap, ReservingForABatchKeepsTheOrderTheInsertsMake)
{
    struct Case
    {
        size_t initialBuckets;
        int32_t erasedBefore;
        int32_t batch;
    };
    const Case cases[] = {{131072, 5000, 5000}, {32, 0, 3000}, {64, 31, 40}};
    for (const Case& c : cases)
    {
        InstanceIDMap plain(c.initialBuckets);
        InstanceIDMap reserved(c.initialBuckets);
        for (InstanceIDMap* map : {&plain, &reserved})
        {
            map->Insert(1000001, Fake(1));
            for (int32_t i = 1; i <= c.erasedBefore; ++i)
                map->Insert(-2 * i, Fake(i));
            for (int32_t i = 1; i <= c.erasedBefore; ++i)
                map->Erase(-2 * i);
        }
        reserved.Reserve(size_t(c.batch));
        for (int32_t i = 1; i <= c.batch; ++i)
        {
            plain.Insert(2 * i, Fake(i));
            reserved.Insert(2 * i, Fake(i));
        }
        std::vector<std::pair<int32_t, Object*>> plainOrder;
        std::vector<std::pair<int32_t, Object*>> reservedOrder;
        plain.ForEach([&](int32_t key, Object* object) { plainOrder.emplace_back(key, object); });
        reserved.ForEach([&](int32_t key, Object* object) { reservedOrder.emplace_back(key, object); });
        EXPECT_EQ(reserved.GetBucketCount(), plain.GetBucketCount()) << c.batch;
        EXPECT_EQ(reservedOrder, plainOrder) << c.batch;
        EXPECT_EQ(reservedOrder.size(), size_t(c.batch) + 1);
    }
}

// Inserts, erasures and look-ups across growth and shrinking answer as a plain map of the same
// operations does: with IDs that differ only in high bits, and with runs of consecutive IDs
// among a few such.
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
