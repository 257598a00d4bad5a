// Copies through memory buffers, the reference collector and the remap functor of copies.
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/RemapFunctorVectorMap.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// An ID that no object has and no file can supply.
constexpr int32_t kMissingID = -999998;

class SerializedCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFileTestClasses(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        GetAwakeLog().clear();
    }

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(SerializedCopyTest, CopyGivesTheSameStateAndTheSameTargetsThenAwakesAsCreatedByCode)
{
    FileTestAsset* target = Make<FileTestAsset>();
    FileTestAsset* source = Make<FileTestAsset>();
    source->m_Value = 42;
    source->m_Name = "Clownfish";
    source->m_Link = target;
    source->m_Links = {PPtr<Object>(target), PPtr<Object>(source)};

    FileTestAsset* destination = Make<FileTestAsset>();
    destination->m_Links.resize(5);
    destination->SetHideFlags(3);
    destination->ClearDirty();
    GetAwakeLog().clear();
    CopyObjectThroughSerialization(*source, *destination);

    EXPECT_EQ(destination->m_Value, 42);
    EXPECT_EQ(destination->m_Name, "Clownfish");
    EXPECT_EQ(destination->m_Link.GetInstanceID(), target->GetInstanceID());
    ASSERT_EQ(destination->m_Links.size(), 2u);
    // References are copied as they are, a reference to the source itself included.
    EXPECT_EQ(destination->m_Links[1].GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(destination->GetHideFlags(), 0);
    EXPECT_TRUE(destination->IsDirty());
    ASSERT_EQ(GetAwakeLog().size(), 1u);
    EXPECT_EQ(GetAwakeLog()[0].instanceID, destination->GetInstanceID());
    EXPECT_EQ(GetAwakeLog()[0].mode, kAwakeCreatedFromCode);
}

TEST_F(SerializedCopyTest, BufferHalvesRoundTripAndALengthMismatchIsReported)
{
    TransferTestObject* source = Make<TransferTestObject>();
    source->FillWithSampleValues();
    std::vector<uint8_t> bytes(300, 0xAB);
    WriteObjectToBuffer(*source, bytes, 0);
    EXPECT_EQ(bytes, WriteObjectBytes(*source, 0));

    TransferTestObject* copy = Make<TransferTestObject>();
    {
        TestLogRecorder log;
        ReadObjectFromBuffer(*copy, bytes, 0);
        EXPECT_TRUE(log.GetMessages().empty());
    }
    EXPECT_EQ(WriteObjectBytes(*copy, 0), bytes);

    // Bytes the field list never reads: the copy is made and the mismatch reported.
    FileTestAsset* asset = Make<FileTestAsset>();
    asset->m_Value = 9;
    std::vector<uint8_t> padded;
    WriteObjectToBuffer(*asset, padded, 0);
    padded.insert(padded.end(), 4, 0);
    FileTestAsset* assetCopy = Make<FileTestAsset>();
    TestLogRecorder log;
    ReadObjectFromBuffer(*assetCopy, padded, 0);
    EXPECT_EQ(log.CountContaining("Error while reading serialized data."), 1u);
    EXPECT_EQ(assetCopy->m_Value, 9);
}

TEST_F(SerializedCopyTest, CollectorFollowsOwnedReferencesOnceThroughACycle)
{
    TransferTestObject* a = Make<TransferTestObject>();
    TransferTestObject* b = Make<TransferTestObject>();
    TransferTestObject* c = Make<TransferTestObject>();
    TransferTestObject* notOwned = Make<TransferTestObject>();
    TransferTestObject* father = Make<TransferTestObject>();
    a->m_Targets = {PPtr<Object>(b), PPtr<Object>::FromInstanceID(kMissingID)};
    b->m_Targets = {PPtr<Object>(c), PPtr<Object>(a)};
    c->m_Targets = {PPtr<Object>(a), PPtr<Object>(c)};
    a->m_Target = notOwned;
    b->m_Owner = father;
    notOwned->m_Targets = {PPtr<Object>(a)};

    std::set<int32_t> collected;
    CollectReferencedObjects(*a, collected);
    EXPECT_EQ(collected, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));

    // IDs already in the set are not walked again: from c, only what is new is added.
    std::set<int32_t> fromC{a->GetInstanceID()};
    CollectReferencedObjects(*c, fromC);
    EXPECT_EQ(fromC, (std::set<int32_t>{a->GetInstanceID(), c->GetInstanceID()}));

    // Only owned references are followed, and the walk never rewrites them.
    IDCollectorFunctor collector(collected);
    EXPECT_EQ(collector.GenerateInstanceID(notOwned->GetInstanceID(), kMetaFlagClearReferenceNotCopied),
              notOwned->GetInstanceID());
    EXPECT_EQ(collected.count(notOwned->GetInstanceID()), 0u);
    EXPECT_EQ(a->m_Targets[1].GetInstanceID(), kMissingID);
}

TEST(RemapFunctorVectorMap, MetaflagsAndOptionsDecideEveryReference)
{
    const std::vector<InstanceIDRemapPair> table = {{-40, -140}, {-20, -120}, {6, 106}};
    struct Case
    {
        uint32_t options;
        TransferMetaFlags metaFlags;
        int32_t instanceID;
        int32_t expected;
    };
    const Case cases[] = {
        {6, 0x80, -30, 0},         // outside the copy, must not outlive it
        {6, 0x80, -20, -120},      // inside: the copy's ID
        {6, 0, -30, -30},          // outside without flags: kept
        {6, 0, 6, 106},            // the last entry of the table
        {6, 0x4, -20, 0},          // cleared by option 4 even when copied
        {2, 0x4, -20, -120},       // without option 4, 0x4 is a plain reference
        {6, 0x2, -20, -20},        // kept on the source's target even when copied
        {6, 0x2 | 0x80, -30, -30}, // 0x2 wins over 0x80
        {1, 0, -30, 0},            // option 1: a run-time object outside is cleared
        {1, 0, -40, -140},         // option 1 still re-points what was copied
        {6, 0, 0, 0},              // no reference stays none
    };
    for (const Case& c : cases)
    {
        RemapFunctorVectorMap functor(table, c.options);
        EXPECT_EQ(functor.GenerateInstanceID(c.instanceID, c.metaFlags), c.expected)
            << "options " << c.options << " flags " << c.metaFlags << " id " << c.instanceID;
    }
}

TEST(RemapObjectReferences, RewritesTheObjectsReferencesThroughTheTable)
{
    TransferTestObject* object = ProduceTransferTestObject<TransferTestObject>();
    TransferTestObject* copied = ProduceTransferTestObject<TransferTestObject>();
    TransferTestObject* outside = ProduceTransferTestObject<TransferTestObject>();
    object->m_Target = copied;
    object->m_Owner = outside;
    object->m_Targets = {PPtr<Object>(outside), PPtr<Object>(copied)};
    object->m_Nested.m_Link = copied;

    const std::vector<InstanceIDRemapPair> table = {{copied->GetInstanceID(), -2}};
    RemapObjectReferences(*object, table, 6);
    EXPECT_EQ(object->m_Target.GetInstanceID(), -2);
    // "m_Owner" carries 0x80: its target is not copied, so it is cleared.
    EXPECT_EQ(object->m_Owner.GetInstanceID(), 0);
    EXPECT_EQ(object->m_Targets[0].GetInstanceID(), outside->GetInstanceID());
    EXPECT_EQ(object->m_Targets[1].GetInstanceID(), -2);
    // The nested link carries 0x2 and keeps its target.
    EXPECT_EQ(object->m_Nested.m_Link.GetInstanceID(), copied->GetInstanceID());

    DestroyObjectNow(object);
    DestroyObjectNow(copied);
    DestroyObjectNow(outside);
}

using RemapFunctorFileTest = PersistentManagerTest;

TEST_F(RemapFunctorFileTest, OptionOneKeepsReferencesToObjectsOfDataFiles)
{
    const int32_t fileObject = Manager().GetInstanceIDFromPathAndFileID("level.assets", 3);
    ASSERT_NE(fileObject, 0);
    const std::vector<InstanceIDRemapPair> table = {{-20, -120}};
    RemapFunctorVectorMap functor(table, 1);
    EXPECT_EQ(functor.GenerateInstanceID(fileObject, 0), fileObject);
    EXPECT_EQ(functor.GenerateInstanceID(-30, 0), 0);
}
