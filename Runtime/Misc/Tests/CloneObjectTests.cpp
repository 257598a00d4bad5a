// Cloning: hierarchies with internal and external references, naming, placement, activation,
// the awake of the copies, assets copied alone, and the collection of an owned hierarchy.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/RegisterTestClassesOnce.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Tests/MathTestUtility.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
namespace CloneTestClassID
{
enum : int32_t
{
    Component = 187,
    Asset = 188,
};
}

// A component with one reference of each remap kind; its awake notes what it saw.
class CloneTestComponent : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(CloneTestComponent, Component, CloneTestClassID::Component, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    CloneTestComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    // The name and position are copied at the moment of the awake, so a rename or placement that
    // came later would leave the old values here. Without a game object the name becomes empty,
    // and without a transform the position keeps its initial value.
    void PostLoadAwake(AwakeFromLoadMode mode) override
    {
        ++awakeCount;
        awakeMode = mode;
        GameObject* gameObject = GetGameObjectPtr();
        awakeName = gameObject != nullptr ? gameObject->GetName() : "";
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform != nullptr)
            awakePosition = transform->GetPosition();
    }

    int32_t m_Number = 0;
    // Re-pointed at the copy when its target is copied too.
    PPtr<Object> m_Link;
    // Metaflag 0x2: keeps the source's target.
    PPtr<Object> m_KeptLink;
    // Metaflag 0x4: cleared in every copy.
    PPtr<Object> m_ClearedLink;

    // Transfer leaves these notes out, so a copy starts with a count of zero and does not inherit
    // what its source recorded.
    int awakeCount = 0;
    AwakeFromLoadMode awakeMode = kAwakeDefault;
    std::string awakeName;
    Vector3f awakePosition;
    // Makes the read stop before the last field, as a field list that disagrees with itself would.
    static bool s_ReadShort;
};
// Shared by all components of this class, so once set it shortens their reads until TearDown
// resets it.
bool CloneTestComponent::s_ReadShort = false;

template <class TransferFunction> void CloneTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Number);
    TRANSFER(m_Link);
    transfer.Transfer(m_KeptLink, "m_KeptLink", kMetaFlagKeepReferenceOnCopy);
    // Stops the reading side alone. The writing side still puts out all fields, so the two
    // disagree by the last reference.
    if constexpr (TransferFunction::IsReading())
    {
        if (s_ReadShort)
            return;
    }
    transfer.Transfer(m_ClearedLink, "m_ClearedLink", kMetaFlagClearReferenceOnOption);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(CloneTestComponent)

// An asset that refers to another asset.
class CloneTestAsset : public NamedObject
{
    VORIX_OBJECT_CLASS_WITH_ID(CloneTestAsset, NamedObject, CloneTestClassID::Asset, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    CloneTestAsset(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}

    // Transferred without a flag, so it would follow its target if that were copied in the same
    // run. An asset is copied alone, which leaves the reference at the source's target.
    PPtr<Object> m_Texture;
};

template <class TransferFunction> void CloneTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Texture);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(CloneTestAsset)

const Vector3f kPlacedPosition(4.0f, -2.0f, 7.5f);
// A quarter turn about y.
const Quaternionf kPlacedRotation(0.0f, 0.70710678f, 0.0f, 0.70710678f);

class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cloning runs on the main thread: this one, as in the player. The other core tests
        // expect no main thread to be recorded, so it is cleared again afterwards.
        Thread::SetMainThreadID(Thread::GetCurrentThreadID());
        RegisterTestClassesOnce<CloneTestComponent, CloneTestAsset>();
    }

    void TearDown() override
    {
        CloneTestComponent::s_ReadShort = false;
        // Destroying a root destroys its components and, through its transform, the hierarchy below.
        for (int32_t instanceID : m_Owned)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        // Comes last, so that the objects above are still destroyed while this thread is recorded
        // as the main one.
        Thread::ClearMainThreadID();
    }

    // Gives the object a transform at index 0 and a test component at index 1. TransformOf and
    // PartOf need both to be there, as they dereference what they find without a check.
    GameObject* Make(const char* name, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(name, {ClassID::Transform, CloneTestClassID::Component}, active);
        m_Owned.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // Null passes through unrecorded, so a test can wrap a clone call directly and check the
    // result afterwards.
    template <class T> T* Own(T* object)
    {
        if (object != nullptr)
            m_Owned.push_back(object->GetInstanceID());
        return object;
    }
    CloneTestAsset* MakeAsset(const char* name)
    {
        CloneTestAsset* asset = Own(
            static_cast<CloneTestAsset*>(Object::Produce(CloneTestClassID::Asset, 0, nullptr, kCreateObjectDefault)));
        asset->SetName(name);
        return asset;
    }

    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    static CloneTestComponent& PartOf(GameObject& gameObject)
    {
        return *gameObject.QueryComponent<CloneTestComponent>();
    }
    // A failed assertion returns from this helper and not from the test, which then goes on with
    // the child unattached.
    static void Attach(GameObject& child, GameObject& father)
    {
        ASSERT_TRUE(TransformOf(child).SetParent(&TransformOf(father), false));
    }

    // Holds IDs and not pointers, because destroying a father also destroys children that have
    // their own entries here. A stored pointer to such a child would dangle by the time its turn
    // came.
    std::vector<int32_t> m_Owned;
};
} // namespace

TEST_F(CloneObjectTest, HierarchyCopyRepointsInternalReferencesAndKeepsExternalOnes)
{
    // The chain is World, Tank, Fish, Fin, and Tank is the one cloned. World therefore lies
    // outside the copy although it is the father of the copied root.
    GameObject* world = Make("World");
    GameObject* tank = Make("Tank");
    GameObject* fish = Make("Fish");
    GameObject* fin = Make("Fin");
    Attach(*tank, *world);
    Attach(*fish, *tank);
    Attach(*fin, *fish);
    // A pose other than the default, so that a child whose local position was lost in copying
    // would be noticed.
    TransformOf(*fish).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    CloneTestAsset* sand = MakeAsset("Sand");

    PartOf(*tank).m_Number = 7;
    // The plain link goes to a part two levels further down, which must be re-pointed. The other
    // two go to Fish, which is copied as well, so keeping and clearing can be told apart from
    // ordinary re-pointing.
    PartOf(*tank).m_Link = fin;
    PartOf(*tank).m_KeptLink = fish;
    PartOf(*tank).m_ClearedLink = fish;
    // Sand is an asset and World is above the cloned root, so neither is copied and the links to
    // them have to stay as they are, with or without a flag.
    PartOf(*fish).m_Link = sand;
    PartOf(*fin).m_Link = world;
    PartOf(*fin).m_KeptLink = &TransformOf(*world);

    GameObject* copy =
        Own(dynamic_pptr_cast<GameObject*>(InstantiateAndAwake(*tank, kPlacedPosition, kPlacedRotation)));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, tank);

    // One new game object per source, with its own components, in the same shape.
    EXPECT_STREQ(copy->GetName(), "Tank(Clone)");
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    // The copy gets no father although its source hangs below World. The child count of World at
    // the end checks the same from the other side.
    EXPECT_EQ(TransformOf(*copy).GetParent(), nullptr);
    ASSERT_EQ(TransformOf(*copy).GetChildrenCount(), 1);
    GameObject& fishCopy = TransformOf(*copy).GetChild(0).GetGameObject();
    ASSERT_EQ(TransformOf(fishCopy).GetChildrenCount(), 1);
    GameObject& finCopy = TransformOf(fishCopy).GetChild(0).GetGameObject();
    EXPECT_NE(&fishCopy, fish);
    EXPECT_NE(&finCopy, fin);
    EXPECT_STREQ(fishCopy.GetName(), "Fish");
    EXPECT_STREQ(finCopy.GetName(), "Fin");
    EXPECT_EQ(TransformOf(fishCopy).GetParent(), &TransformOf(*copy));
    EXPECT_EQ(&PartOf(fishCopy).GetGameObject(), &fishCopy);

    // Inside the copy references point at the copies; outside it they stay.
    EXPECT_EQ(PartOf(*copy).m_Number, 7);
    EXPECT_EQ(PartOf(*copy).m_Link.GetInstanceID(), finCopy.GetInstanceID());
    // Fish has a copy too, so without the flag this would hold the ID of that copy.
    EXPECT_EQ(PartOf(*copy).m_KeptLink.GetInstanceID(), fish->GetInstanceID());
    EXPECT_EQ(PartOf(*copy).m_ClearedLink.GetInstanceID(), 0);
    EXPECT_EQ(PartOf(fishCopy).m_Link.GetInstanceID(), sand->GetInstanceID());
    EXPECT_EQ(PartOf(finCopy).m_Link.GetInstanceID(), world->GetInstanceID());
    EXPECT_EQ(PartOf(finCopy).m_KeptLink.GetInstanceID(), TransformOf(*world).GetInstanceID());

    // Placed in world space; the children keep their local poses.
    EXPECT_TRUE(Vector3Near(TransformOf(*copy).GetPosition(), kPlacedPosition, 1e-5f));
    EXPECT_TRUE(SameRotation(TransformOf(*copy).GetRotation(), kPlacedRotation, 1e-5f));
    EXPECT_TRUE(Vector3Near(TransformOf(fishCopy).GetLocalPosition(), Vector3f(1.0f, 0.0f, 0.0f), 1e-6f));

    // Every copy was awoken once as created by code, after naming and placement.
    for (GameObject* gameObject : {copy, &fishCopy, &finCopy})
    {
        EXPECT_EQ(PartOf(*gameObject).awakeCount, 1) << gameObject->GetName();
        EXPECT_EQ(PartOf(*gameObject).awakeMode, kAwakeCreatedFromCode);
        EXPECT_TRUE(PartOf(*gameObject).IsDirty());
    }
    EXPECT_EQ(PartOf(*copy).awakeName, "Tank(Clone)");
    EXPECT_TRUE(Vector3Near(PartOf(*copy).awakePosition, kPlacedPosition, 1e-5f));

    // The sources are untouched.
    EXPECT_STREQ(tank->GetName(), "Tank");
    EXPECT_EQ(TransformOf(*tank).GetParent(), &TransformOf(*world));
    EXPECT_EQ(PartOf(*tank).m_Link.GetInstanceID(), fin->GetInstanceID());
    EXPECT_EQ(TransformOf(*world).GetChildrenCount(), 1);
}

TEST_F(CloneObjectTest, CloneOfACloneAndOfAComponentAndOfAnInactiveSource)
{
    // The source is inactive, and cloning has to activate the copy without touching the source.
    GameObject* cube = Make("Cube", false);
    GameObject* copy = Own(dynamic_pptr_cast<GameObject*>(CloneSingleObject(*cube)));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Cube(Clone)");
    EXPECT_TRUE(copy->IsActive());
    EXPECT_FALSE(cube->IsActive());

    // The suffix is added to the name the source has now, even if that already ends in one.
    GameObject* second = Own(dynamic_pptr_cast<GameObject*>(CloneSingleObject(*copy)));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "Cube(Clone)(Clone)");

    // A component brings its whole game object along and answers its own copy.
    Object* part = CloneSingleObject(PartOf(*cube));
    CloneTestComponent* partCopy = dynamic_pptr_cast<CloneTestComponent*>(part);
    ASSERT_NE(partCopy, nullptr);
    // The game object is recorded and not the component, since destroying it takes its components
    // along, while destroying the component would leave its owner behind.
    GameObject* partOwner = Own(partCopy->GetGameObjectPtr());
    ASSERT_NE(partOwner, nullptr);
    EXPECT_NE(partOwner, cube);
    EXPECT_STREQ(partOwner->GetName(), "Cube(Clone)");
    EXPECT_EQ(partOwner->GetComponentCount(), 2);
    EXPECT_EQ(&PartOf(*partOwner), partCopy);
}

TEST_F(CloneObjectTest, AnAssetIsCopiedAloneAndKeepsItsReferences)
{
    CloneTestAsset* texture = MakeAsset("Gravel");
    CloneTestAsset* material = MakeAsset("Sand");
    material->m_Texture = texture;

    // The table receives one pair of source ID and copy ID for each object copied. With
    // CloneObjectImpl the awake is a separate step, which the caller takes by handing the same
    // table to AwakeClonedObjects.
    CloneTable table;
    Object* clone = Own(CloneObjectImpl(*material, table));
    // The texture is referred to but not copied, so the material's pair is the only one.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], InstanceIDRemapPair(material->GetInstanceID(), clone->GetInstanceID()));
    AwakeClonedObjects(table);

    CloneTestAsset* copy = Own(dynamic_pptr_cast<CloneTestAsset*>(CloneSingleObject(*material)));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Sand(Clone)");
    EXPECT_EQ(copy->m_Texture.GetInstanceID(), texture->GetInstanceID());
    EXPECT_TRUE(copy->IsDirty());
}

TEST_F(CloneObjectTest, GameObjectWithoutTransformCopiesItsComponents)
{
    GameObject* bare = MakeGameObject("Bare", {CloneTestClassID::Component, CloneTestClassID::Component});
    m_Owned.push_back(bare->GetInstanceID());
    // Both components have the same class, so they are told apart by index. The link from the
    // first to the second is internal to the copy and has to be re-pointed even though there is no
    // transform to follow.
    static_cast<CloneTestComponent*>(bare->GetComponentPtrAtIndex(0))->m_Link = bare->GetComponentPtrAtIndex(1);

    CloneTable table;
    GameObject* copy = Own(dynamic_pptr_cast<GameObject*>(CloneObjectImpl(*bare, table)));
    ASSERT_NE(copy, nullptr);
    // One pair for the game object and one for each of its two components.
    EXPECT_EQ(table.size(), 3u);
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_EQ(static_cast<CloneTestComponent*>(copy->GetComponentPtrAtIndex(0))->m_Link.GetInstanceID(),
              copy->GetComponentPtrAtIndex(1)->GetInstanceID());
    AwakeClonedObjects(table);
    // A count of one after the call shows that CloneObjectImpl itself had not awoken the
    // component.
    EXPECT_EQ(static_cast<CloneTestComponent*>(copy->GetComponentPtrAtIndex(1))->awakeCount, 1);
}

TEST_F(CloneObjectTest, AReadThatStopsShortOfTheWrittenDataIsReported)
{
    GameObject* rock = Make("Rock");
    PartOf(*rock).m_ClearedLink = rock;
    // The component writes 36 bytes: 4 for the number, 8 for each of its three links and 8 for the
    // base class. The read stops before the last link, so it takes 36 - 8 = 28. The copy is still
    // made, and the difference is logged once.
    CloneTestComponent::s_ReadShort = true;
    TestLogRecorder log;
    GameObject* copy = Own(dynamic_pptr_cast<GameObject*>(CloneSingleObject(*rock)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.CountContaining("Error while reading serialized data"), 1u);
    EXPECT_EQ(log.CountContaining("CloneTestComponent read 28 bytes of the 36 written"), 1u);
}

TEST_F(CloneObjectTest, CollectingAGameObjectTakesItsHierarchyAndNotItsFather)
{
    GameObject* father = Make("Father");
    GameObject* parent = Make("Parent");
    GameObject* left = Make("Left");
    GameObject* right = Make("Right");
    // Parent's transform is now linked upwards to Father as well as down to its children, so a
    // collection that followed both directions would take in Father too.
    Attach(*parent, *father);
    Attach(*left, *parent);
    Attach(*right, *parent);

    std::set<int32_t> collected;
    CollectReferencedObjects(*parent, collected);
    // Three game objects with two components each make nine IDs. Comparing whole sets catches an
    // object too many, such as a part of Father, as well as a missing one.
    std::set<int32_t> expected;
    for (GameObject* gameObject : {parent, left, right})
    {
        expected.insert(gameObject->GetInstanceID());
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            expected.insert(gameObject->GetComponentPtrAtIndex(i)->GetInstanceID());
    }
    EXPECT_EQ(collected, expected);
}
