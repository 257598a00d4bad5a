/*
 * Checks how property names are turned into dense integer ids by a registry that the whole process
 * shares. Because other code may have registered names already, the first and third tests measure
 * from the count at their start and use names of their own. The last test empties the registry, so
 * ids obtained before it no longer identify their names.
 */
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(FastPropertyName, NewNamesTakeTheNextIDAndKnownNamesKeepTheirs)
{
    const size_t before = FastPropertyName::GetRegisteredCount();
    FastPropertyName first("_TestFirstName");
    FastPropertyName second("_TestSecondName");
    FastPropertyName again("_TestFirstName");
    // Ids count from zero, so the next new name gets the count before it was added.
    EXPECT_EQ(first.index, static_cast<int32_t>(before));
    EXPECT_EQ(second.index, static_cast<int32_t>(before + 1));
    EXPECT_EQ(again, first);
    EXPECT_NE(first, second);
    EXPECT_EQ(FastPropertyName::GetRegisteredCount(), before + 2);
    EXPECT_EQ(second.GetName(), "_TestSecondName");
}

TEST(FastPropertyName, UninitialisedAndUnknownIndicesHaveNoName)
{
    FastPropertyName uninitialised;
    EXPECT_FALSE(uninitialised.IsValid());
    EXPECT_EQ(uninitialised.GetName(), "<noninit>");
    FastPropertyName unknown;
    // Far above any id registered here, so the lookup must handle an index out of range.
    unknown.index = 1 << 30;
    EXPECT_EQ(unknown.GetName(), "<noninit>");
}

TEST(FastPropertyName, RegistrationFromSeveralThreadsKeepsIDsDenseAndUnique)
{
    const size_t before = FastPropertyName::GetRegisteredCount();
    constexpr int kThreads = 4;
    constexpr int kNames = 300;
    std::vector<std::vector<int32_t>> ids(kThreads, std::vector<int32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &ids] {
            // Every thread registers the same names, starting at a different place.
            for (int i = 0; i < kNames; ++i)
            {
                // The threads start at names 0, 77, 154 and 231 and wrap at 300, so they compete
                // to register names in different orders. Each writes only its own presized row,
                // which needs no lock.
                const int n = (i + t * 77) % kNames;
                ids[t][n] = FastPropertyName(("_Threaded" + std::to_string(n)).c_str()).index;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<int32_t> distinct;
    for (int n = 0; n < kNames; ++n)
    {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(ids[t][n], ids[0][n]) << n;
        distinct.insert(ids[0][n]);
    }
    // 300 distinct ids whose lowest is before and highest before + 299 leave no room for a gap.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kNames));
    EXPECT_EQ(*distinct.begin(), static_cast<int32_t>(before));
    EXPECT_EQ(*distinct.rbegin(), static_cast<int32_t>(before + kNames - 1));
    EXPECT_EQ(FastPropertyName::GetRegisteredCount(), before + kNames);
}

// The ids handed out before a clean-up are not the ids after it: the generation tells ids kept
// elsewhere from the current ones.
TEST(FastPropertyName, CleanUpStartsANewGenerationOfIDs)
{
    FastPropertyName("_TestBeforeCleanUp");
    const uint32_t generation = FastPropertyName::GetGeneration();
    // Registering a new name must not change the generation; only the clean-up below does.
    FastPropertyName("_TestSameGeneration");
    EXPECT_EQ(FastPropertyName::GetGeneration(), generation);

    FastPropertyName::Cleanup();
    EXPECT_NE(FastPropertyName::GetGeneration(), generation);
    EXPECT_EQ(FastPropertyName::GetRegisteredCount(), 0u);
    EXPECT_EQ(FastPropertyName("_TestAfterCleanUp").index, 0);
}
