/*
 * Checks the order in which LoadedObjectQueue awakes its objects, what it does to dirty flags, and
 * how it treats objects destroyed along the way. Each test makes objects, adds them to a queue and
 * runs one of its two awake calls; the order is then read from the log that the objects' own
 * PostLoadAwake fills. That log and the destroy settings are static, so the fixture clears the log
 * before each test and the settings after it.
 */
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LoadedObjectQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterFileTestClasses();
        GetAwakeLog().clear();
    }
    void TearDown() override
    {
        DestroyFileTestObjects();
        FileTestAsset::s_DestroyerID = 0;
        FileTestAsset::s_DestroyOnAwake = 0;
    }

    static std::vector<int32_t> AwokenIDs()
    {
        std::vector<int32_t> ids;
        for (const AwakeLogEntry& entry : GetAwakeLog())
            ids.push_back(entry.instanceID);
        return ids;
    }
};

TEST_F(LoadedObjectQueueTest, KindsAwakeInOrderAndTheSortedFormOrdersEachKindByID)
{
    // Made in this order, so IDs fall: the script first gets the highest ID.
    FileTestScriptStandIn* script = NewFileTestObject<FileTestScriptStandIn>();
    FileTestComponent* second = NewFileTestObject<FileTestComponent>();
    FileTestComponent* first = NewFileTestObject<FileTestComponent>();
    FileTestRigidbodyStandIn* body = NewFileTestObject<FileTestRigidbodyStandIn>();
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    ASSERT_LT(first->GetInstanceID(), second->GetInstanceID());

    // Adds the kinds out of their awake order, and second before first, so neither expected result
    // equals the order of adding.
    auto fill = [&](LoadedObjectQueue& queue) {
        queue.Add(*script);
        queue.Add(*second);
        queue.Add(*body);
        queue.Add(*first);
        queue.Add(*asset);
    };
    {
        LoadedObjectQueue queue;
        fill(queue);
        queue.PostLoadAwakeAll(kAwakeCreatedFromCode);
        // Kinds run as asset, body, components, script. Within the components the order of adding
        // holds, so second precedes first.
        EXPECT_EQ(AwokenIDs(),
                  (std::vector<int32_t>{asset->GetInstanceID(), body->GetInstanceID(), second->GetInstanceID(),
                                        first->GetInstanceID(), script->GetInstanceID()}));
        EXPECT_EQ(GetAwakeLog()[0].mode, kAwakeCreatedFromCode);
    }
    GetAwakeLog().clear();
    {
        // A new queue takes the same objects again; they awake a second time, and only the order
        // of the two components changes.
        LoadedObjectQueue queue;
        fill(queue);
        queue.PostLoadAwakeAllSorted(kAwakeLoadedThreaded);
        EXPECT_EQ(AwokenIDs(),
                  (std::vector<int32_t>{asset->GetInstanceID(), body->GetInstanceID(), first->GetInstanceID(),
                                        second->GetInstanceID(), script->GetInstanceID()}));
    }
}

TEST_F(LoadedObjectQueueTest, OnlyTheSortedFormClearsDirtyFlags)
{
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    asset->SetDirty();
    {
        LoadedObjectQueue queue;
        queue.Add(*asset);
        queue.PostLoadAwakeAll(kAwakeCreatedFromCode);
        // The unsorted call leaves the flag set, so the next block starts with a dirty object and
        // its check means something.
        EXPECT_TRUE(asset->IsDirty());
    }
    {
        LoadedObjectQueue queue;
        queue.Add(*asset);
        queue.PostLoadAwakeAllSorted(kAwakeLoadedThreaded);
        EXPECT_FALSE(asset->IsDirty());
    }
    // Set again because the sorted call has just cleared it; without this the last check would
    // pass whatever InvokePostLoadAwake did.
    asset->SetDirty();
    InvokePostLoadAwake(*asset, kAwakeLoadedFromDisk);
    EXPECT_FALSE(asset->IsDirty());
}

TEST_F(LoadedObjectQueueTest, ObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    FileTestAsset* destroyer = NewFileTestObject<FileTestAsset>();
    FileTestComponent* victim = NewFileTestObject<FileTestComponent>();
    FileTestComponent* survivor = NewFileTestObject<FileTestComponent>();
    FileTestAsset::s_DestroyerID = destroyer->GetInstanceID();
    FileTestAsset::s_DestroyOnAwake = victim->GetInstanceID();

    LoadedObjectQueue queue;
    // The victim is added first but awakes later, because assets come before components. It is
    // therefore gone by the time its turn arrives.
    queue.Add(*victim);
    queue.Add(*survivor);
    queue.Add(*destroyer);
    queue.PostLoadAwakeAll(kAwakeCreatedFromCode);
    // The victim's ID must be missing, and the survivor behind it must still awake: a destroyed
    // object is passed over without ending the run.
    EXPECT_EQ(AwokenIDs(), (std::vector<int32_t>{destroyer->GetInstanceID(), survivor->GetInstanceID()}));
}
} // namespace
