/*
 * Drives a transfer that walks an object's fields and hands the instance ID of each reference,
 * with the meta flags in force at that point, to a functor. With write-back on, the ID the functor
 * returns replaces the old one; with it off, the walk just reports. RecordingRemap plays the
 * functor and keeps the visits, so the tests can compare order, IDs and flags. Flags come from a
 * stack: each push adds its bits to those below, and the walk has to leave the stack as it found
 * it.
 */
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Maps IDs through a table (others stay) and records every visit.
class RecordingRemap : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        // The visit is recorded with the old ID before the lookup, so IDs without a table entry
        // show up as well.
        visits.emplace_back(instanceID, metaFlags);
        const auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID + offsetForOthers;
    }

    std::map<int32_t, int32_t> table;
    // Zero leaves unlisted IDs as they are; any other value changes them all, which would expose
    // an unwanted write-back.
    int32_t offsetForOthers = 0;
    std::vector<std::pair<int32_t, TransferMetaFlags>> visits;
};

using Visits = std::vector<std::pair<int32_t, TransferMetaFlags>>;

// Orders references by their ID number, so remapping the keys can change their order in the map.
struct ByInstanceID
{
    bool operator()(const PPtr<Object>& a, const PPtr<Object>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// References as map keys and values and inside pairs.
struct ReferenceContainers
{
    std::map<PPtr<Object>, PPtr<Object>, ByInstanceID> m_ByKey;
    std::map<int32_t, LazyPPtr<Object>> m_ByNumber;
    std::pair<int32_t, PPtr<Object>> m_Pair;

    static const char* GetTypeString() { return "ReferenceContainers"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The flags given here reach both the key and the value of each entry, while m_ByNumber
        // adds none of its own.
        transfer.Transfer(m_ByKey, "m_ByKey", 0x40);
        TRANSFER(m_ByNumber);
        transfer.Transfer(m_Pair, "m_Pair", 0x80);
    }
};
} // namespace

TEST(PPtrRemapTransfer, RepointsEveryReferenceWithTheCombinedFlagsOfItsFields)
{
    TransferTestObject* object = ProduceTransferTestObject<TransferTestObject>();
    object->FillWithSampleValues();
    RecordingRemap remap;
    remap.table = {{0x30, 0x130}, {0x1234, 0x2234}, {0x56, 0x156}, {0x10, 0x110}};

    PPtrRemapTransfer transfer(remap, true);
    object->VirtualTransferRemap(transfer);

    // Visits follow the order of the walk. Null references are reported too: 0 has no table entry
    // and comes back as 0 + 0, so it stays null.
    const Visits expected = {{0x30, 0x82}, {0x1234, 0}, {0, 0}, {0x56, 0x10081}, {0x10, 0x40}, {0, 0x40}};
    EXPECT_EQ(remap.visits, expected);
    EXPECT_EQ(object->m_Nested.m_Link.GetInstanceID(), 0x130);
    EXPECT_EQ(object->m_Target.GetInstanceID(), 0x2234);
    EXPECT_EQ(object->m_None.GetInstanceID(), 0);
    // The new ID is written without loading the object the reference stands for.
    EXPECT_FALSE(object->m_Owner.IsResolved());
    EXPECT_EQ(object->m_Owner.GetInstanceID(), 0x156);
    EXPECT_EQ(object->m_Targets[0].GetInstanceID(), 0x110);
    // The flags pushed for nested fields have been popped again by the end of the walk.
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    DestroyObjectNow(object);
}

TEST(PPtrRemapTransfer, WithoutWriteBackNoFieldChanges)
{
    TransferTestObject* object = ProduceTransferTestObject<TransferTestObject>();
    object->FillWithSampleValues();
    const std::vector<uint8_t> before = WriteObjectBytes(*object, 0);
    RecordingRemap remap;
    // The functor now answers each ID with one 1000 higher, null included, so a single write would
    // alter the bytes compared below.
    remap.offsetForOthers = 1000;

    PPtrRemapTransfer transfer(remap, false);
    object->VirtualTransferRemap(transfer);
    EXPECT_EQ(remap.visits.size(), 6u);
    EXPECT_EQ(WriteObjectBytes(*object, 0), before);

    ReferenceContainers containers;
    // A map is checked separately, because new keys would mean rebuilding its entries: a
    // write-back would turn key 2 into 1002.
    containers.m_ByKey[PPtr<Object>::FromInstanceID(2)] = PPtr<Object>::FromInstanceID(4);
    PPtrRemapTransfer containersTransfer(remap, false);
    containersTransfer.Transfer(containers, "Base");
    EXPECT_EQ(containers.m_ByKey.begin()->first.GetInstanceID(), 2);
    EXPECT_EQ(containers.m_ByKey.begin()->second.GetInstanceID(), 4);
    DestroyObjectNow(object);
}

TEST(PPtrRemapTransfer, WalksMapKeysValuesAndPairs)
{
    ReferenceContainers containers;
    containers.m_ByKey[PPtr<Object>::FromInstanceID(2)] = PPtr<Object>::FromInstanceID(4);
    containers.m_ByKey[PPtr<Object>::FromInstanceID(6)] = PPtr<Object>::FromInstanceID(8);
    containers.m_ByNumber[1].SetInstanceID(10);
    containers.m_Pair = {5, PPtr<Object>::FromInstanceID(12)};
    RecordingRemap remap;
    // Reverses the order of the keys.
    remap.table = {{2, 60}, {6, 20}, {4, 40}, {8, 80}, {10, 100}, {12, 120}};

    PPtrRemapTransfer transfer(remap, true);
    transfer.Transfer(containers, "Base", 0x800);

    // The flags of the outer call join those of the field: 0x800 | 0x40 = 0x840 and 0x800 | 0x80 =
    // 0x880. Each key comes right before its value, in the old key order, and the plain numbers 1
    // and 5 are not visited.
    const Visits expected = {{2, 0x840}, {4, 0x840}, {6, 0x840}, {8, 0x840}, {10, 0x800}, {12, 0x880}};
    EXPECT_EQ(remap.visits, expected);
    std::vector<std::pair<int32_t, int32_t>> byKey;
    for (const auto& [key, value] : containers.m_ByKey)
        byKey.emplace_back(key.GetInstanceID(), value.GetInstanceID());
    // Keys of a std::map can't change in place, so the entries have to be put in anew. 2 became 60
    // and 6 became 20, hence the entry that was second now comes first, and each value is still
    // with its own key.
    EXPECT_EQ(byKey, (std::vector<std::pair<int32_t, int32_t>>{{20, 80}, {60, 40}}));
    EXPECT_EQ(containers.m_ByNumber[1].GetInstanceID(), 100);
    EXPECT_FALSE(containers.m_ByNumber[1].IsResolved());
    EXPECT_EQ(containers.m_Pair.second.GetInstanceID(), 120);
}

TEST(PPtrRemapTransfer, TheObjectForwarderPutsItsFlagsOnEveryReference)
{
    TransferTestComponent* component = ProduceTransferTestObject<TransferTestComponent>();
    component->m_GameObject.SetInstanceID(14);
    RecordingRemap remap;
    PPtrRemapTransfer transfer(remap, true);
    // The 0x4 passed here is part of the 0x10065 recorded below; the other bits are added during
    // the walk.
    TransferObjectRemap(transfer, *component, 0x4);
    EXPECT_EQ(remap.visits, (Visits{{14, 0x10065}}));
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    DestroyObjectNow(component);
}

TEST(PPtrRemapTransfer, TheMetaflagStackGrowsAndKeepsItsBottom)
{
    RecordingRemap remap;
    PPtrRemapTransfer transfer(remap, true);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    for (uint32_t bit = 0; bit < 10; ++bit)
    {
        // The new top holds its own bit and those below it: after bit 3 the flags are 0xF, which
        // is (2 << 3) - 1.
        transfer.PushMetaFlag(1u << bit);
        EXPECT_EQ(transfer.GetMetaFlags(), (2u << bit) - 1);
    }
    // Testing before the decrement lets the unsigned counter run from 9 down to 0 without
    // wrapping.
    for (uint32_t bit = 10; bit-- > 0;)
    {
        transfer.PopMetaFlag();
        EXPECT_EQ(transfer.GetMetaFlags(), (1u << bit) - 1);
    }

    TestLogRecorder log;
    // One pop too many is logged and leaves the bottom entry in place, so the push after it yields
    // exactly 0x40.
    transfer.PopMetaFlag();
    EXPECT_EQ(log.CountContaining("PopMetaFlag without a matching PushMetaFlag"), 1u);
    transfer.PushMetaFlag(0x40);
    EXPECT_EQ(transfer.GetMetaFlags(), 0x40u);
}

TEST(PPtrRemapTransfer, OffTheMainThreadItAssertsAndStillRemaps)
{
    TestLogRecorder log;
    ReferenceContainers containers;
    containers.m_Pair = {1, PPtr<Object>::FromInstanceID(12)};
    RecordingRemap remap;
    remap.table = {{12, 24}};
    std::thread worker([&] {
        PPtrRemapTransfer transfer(remap, true);
        // Pushing the same bit six times still gives 0x1, which joins the 0x80 of m_Pair to make
        // the 0x81 expected below.
        for (int i = 0; i < 6; ++i)
            transfer.PushMetaFlag(0x1);
        transfer.Transfer(containers, "Base");
    });
    // The worker uses the locals by reference, so it must have ended before they are examined.
    worker.join();
    EXPECT_EQ(log.CountContaining("The reference remap transfer runs on the main thread only"), 1u);
    EXPECT_EQ(containers.m_Pair.second.GetInstanceID(), 24);
    EXPECT_EQ(remap.visits, (Visits{{12, 0x81}}));
}
