#include "Runtime/Serialize/PendingRecordIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
{
struct Record
{
    int32_t instanceID;
};
} // namespace

// Every record is found by its ID until it is removed, whether the IDs came in ascending
// order, descending or mixed, and whatever order the removals take; an empty index starts over.
TEST(PendingRecordIndex, FindsEachRecordUntilItIsRemovedInAnyOrder)
{
    const std::vector<std::vector<int32_t>> insertions = {{2, 4, 6, 8, 10}, {10, 8, 6, 4, 2}, {6, 2, 10, 4, 8}};
    for (const std::vector<int32_t>& ids : insertions)
    {
        for (bool reverseRemoval : {false, true})
        {
            PendingRecordIndex<Record> index;
            std::vector<Record> records;
            for (int32_t id : ids)
                records.push_back(Record{id});
            for (Record& record : records)
                index.Insert(record.instanceID, &record);
            EXPECT_EQ(index.Find(12), nullptr);
            for (size_t n = 0; n < records.size(); ++n)
            {
                Record& removed = records[reverseRemoval ? records.size() - 1 - n : n];
                EXPECT_EQ(index.Find(removed.instanceID), &removed);
                index.Remove(removed.instanceID, &removed);
                EXPECT_EQ(index.Find(removed.instanceID), nullptr);
                for (const Record& other : records)
                {
                    const bool gone = index.Find(other.instanceID) == nullptr;
                    const size_t at = static_cast<size_t>(&other - records.data());
                    const bool removedAlready = reverseRemoval ? at >= records.size() - 1 - n : at <= n;
                    EXPECT_EQ(gone, removedAlready) << other.instanceID;
                }
            }
            EXPECT_EQ(index.GetLiveCount(), 0u);
            Record again{4};
            index.Insert(4, &again);
            EXPECT_EQ(index.Find(4), &again);
        }
    }
}

// A second record of an ID takes its place; removing the older one changes nothing, removing
// the newer one leaves the ID unindexed.
TEST(PendingRecordIndex, TheNewestRecordOfAnIDIsTheIndexedOne)
{
    for (bool olderFirst : {true, false})
    {
        PendingRecordIndex<Record> index;
        Record first{6};
        Record other{8};
        Record second{6};
        index.Insert(6, &first);
        index.Insert(8, &other);
        index.Insert(6, &second);
        EXPECT_EQ(index.Find(6), &second);
        if (olderFirst)
        {
            index.Remove(6, &first);
            EXPECT_EQ(index.Find(6), &second);
        }
        index.Remove(6, &second);
        EXPECT_EQ(index.Find(6), nullptr);
        index.Remove(6, &first);
        EXPECT_EQ(index.Find(6), nullptr);
        EXPECT_EQ(index.Find(8), &other);
    }
}

// A long load in mixed order, with IDs read again and searches and removals between the
// insertions, finds what a plain map of each ID's records would: the newest live record.
TEST(PendingRecordIndex, AMixedOrderOfManyRecordsFindsWhatAMapWould)
{
    std::mt19937 random(20261221);
    PendingRecordIndex<Record> index;
    std::vector<Record> records(3000);
    std::map<int32_t, std::vector<Record*>> expected;
    int32_t nextID = 0;
    for (Record& record : records)
    {
        // Mostly ascending, as a file's table; every few records one read ahead or behind, and
        // now and then one read again.
        const uint32_t pick = random() % 8;
        record.instanceID = pick == 0 ? static_cast<int32_t>(random() % 4000) : pick == 1 ? nextID + 50 : nextID++;
        index.Insert(record.instanceID, &record);
        expected[record.instanceID].push_back(&record);

        const int32_t probe = static_cast<int32_t>(random() % 4000);
        auto found = expected.find(probe);
        Record* newest = found != expected.end() && !found->second.empty() ? found->second.back() : nullptr;
        ASSERT_EQ(index.Find(probe), newest) << probe;
        if (newest != nullptr && random() % 2 == 0)
        {
            // Removing an older record changes nothing; the newest takes the older ones along.
            if (found->second.size() > 1)
                index.Remove(probe, found->second.front());
            ASSERT_EQ(index.Find(probe), newest) << probe;
            index.Remove(probe, newest);
            found->second.clear();
            ASSERT_EQ(index.Find(probe), nullptr) << probe;
        }
    }
    size_t live = 0;
    for (auto& [id, stack] : expected)
    {
        ASSERT_EQ(index.Find(id), stack.empty() ? nullptr : stack.back()) << id;
        live += stack.size();
    }
    EXPECT_EQ(index.GetLiveCount(), live);
}
