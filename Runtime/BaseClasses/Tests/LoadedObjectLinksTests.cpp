// Damaged links between game objects, components and transforms in a data file: each damage is
// made in a small scene written by the engine's own writer, the file is loaded lazily (a
// reference dereference on the main thread) and as a level (a whole-file block, then the
// integration), and what does not agree is refused with a line; what is left is consistent,
// and destroying it frees every object once.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/DestroyLoadedObjects.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Local IDs of the scene: "A" (transform TA, component C) is the father of "B" (TB), which is
// the father of "D" (TD).
enum SceneID : int32_t
{
    kA = 1,
    kTA = 2,
    kB = 3,
    kTB = 4,
    kC = 5,
    kD = 6,
    kTD = 7,
};
constexpr int32_t kSceneObjectCount = 7;
constexpr int32_t kOne = 0x3F800000;
constexpr char kSceneFile[] = "scene.assets";

struct Damage
{
    const char* name;
    // Runs of values replaced in the written scene, in order.
    std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> patches;
    // A text of the line the load logs.
    const char* refusal;
};

enum class LoadPath
{
    kReference,
    kLevel,
};

class LoadedObjectLinksTest : public PersistentManagerTest, public ::testing::WithParamInterface<LoadPath>
{
protected:
    template <class T> T* Produce(std::vector<std::pair<Object*, int32_t>>& objects, int32_t localID)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        objects.emplace_back(object, localID);
        return object;
    }

    // The scene's bytes as the writer made them.
    std::string WriteScene()
    {
        std::vector<std::pair<Object*, int32_t>> objects;
        GameObject* a = Produce<GameObject>(objects, kA);
        Transform* ta = Produce<Transform>(objects, kTA);
        GameObject* b = Produce<GameObject>(objects, kB);
        Transform* tb = Produce<Transform>(objects, kTB);
        FileTestComponent* c = Produce<FileTestComponent>(objects, kC);
        GameObject* d = Produce<GameObject>(objects, kD);
        Transform* td = Produce<Transform>(objects, kTD);
        a->SetName("A");
        b->SetName("B");
        d->SetName("D");
        a->AddComponentInternal(ta);
        a->AddComponentInternal(c);
        b->AddComponentInternal(tb);
        d->AddComponentInternal(td);
        EXPECT_TRUE(tb->SetParent(ta, false));
        EXPECT_TRUE(td->SetParent(tb, false));
        EXPECT_TRUE(Manager().WriteFile(kSceneFile, objects));
        // The first game object takes its components and, through its transform, the others.
        std::vector<int32_t> instanceIDs;
        for (const auto& entry : objects)
            instanceIDs.push_back(entry.first->GetInstanceID());
        for (int32_t instanceID : instanceIDs)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        const std::string bytes = ReadTestFile(DataPath(kSceneFile));
        RestartManager();
        return bytes;
    }

    std::vector<Object*> Load()
    {
        std::vector<Object*> loaded;
        if (GetParam() == LoadPath::kLevel)
        {
            std::vector<int32_t> instanceIDs;
            Manager().LoadFileObjectsThreaded(kSceneFile, nullptr, instanceIDs, true);
            Manager().IntegrateAllThreadLoadedObjects();
            for (int32_t instanceID : instanceIDs)
                loaded.push_back(InstanceIDToObject(instanceID));
            return loaded;
        }
        for (int32_t localID = 1; localID <= kSceneObjectCount; ++localID)
            loaded.push_back(LoadFileObject(kSceneFile, localID));
        return loaded;
    }

    // Every component listed belongs to the game object listing it and has the class stored;
    // every child names the transform listing it as its father; no transform is its own ancestor.
    static void ExpectConsistent(const std::vector<Object*>& loaded)
    {
        for (Object* object : loaded)
        {
            if (auto* gameObject = dynamic_cast<GameObject*>(object))
            {
                for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                {
                    Component* component = gameObject->GetComponentPtrAtIndex(i);
                    ASSERT_NE(component, nullptr);
                    EXPECT_EQ(component->GetClassID(), gameObject->GetComponentClassIDAtIndex(i));
                    EXPECT_EQ(component->GetGameObjectPtr(), gameObject);
                }
            }
            if (auto* component = dynamic_cast<Component*>(object); component && component->GetGameObjectPtr())
            {
                EXPECT_GE(component->GetGameObject().GetComponentIndex(component), 0);
            }
            if (auto* transform = dynamic_cast<Transform*>(object))
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    EXPECT_EQ(transform->GetChild(i).GetParent(), transform);
                if (Transform* father = transform->GetParent())
                {
                    EXPECT_NE(father->ChildPositionOfID(transform->GetInstanceID()), -1);
                }
                EXPECT_LE(transform->GetDepth(), kSceneObjectCount);
            }
        }
    }

    // As a scene is closed: the game objects first, then whatever is left.
    static void DestroyLikeTheScene(const std::vector<Object*>& loaded)
    {
        std::vector<int32_t> instanceIDs;
        for (Object* object : loaded)
        {
            if (object != nullptr)
                instanceIDs.push_back(object->GetInstanceID());
        }
        DestroyLoadedObjects(instanceIDs);
    }
};

// Transforms are written as game object link, rotation, position, scale, children, father;
// game objects as their component list first. Values are little-endian 32-bit words.
std::vector<Damage> Damages()
{
    const int32_t c = FileTestComponent::GetClassIDStatic();
    return {
        {"a component listed under the transform's class",
         {{{2, 4, 0, kTA, c, 0, kC}, {2, 4, 0, kTA, 4, 0, kC}}},
         "names a component of another class than the one it stores"},
        {"a transform listing itself as a child", {{{1, 0, kTB, 0, 0}, {1, 0, kTA, 0, 0}}}, "is this transform itself"},
        {"two transforms that are each other's father",
         {{{1, 0, kTB, 0, 0}, {1, 0, kTB, 0, kTB}}, {{1, 0, kTD, 0, kTA}, {1, 0, kTA, 0, kTA}}},
         "is a descendant of this transform"},
        {"a child naming another father", {{{0, 0, kTB}, {0, 0, kTA}}}, "names another father"},
        {"two game objects listing one transform",
         {{{1, 4, 0, kTB}, {1, 4, 0, kTA}}},
         "belongs to another game object"},
        {"a transform naming another game object as its own",
         {{{0, kA, 0, 0, 0, kOne}, {0, kB, 0, 0, 0, kOne}}},
         "does not list it"},
    };
}

TEST_P(LoadedObjectLinksTest, DamagedLinksAreRefusedWithALineAndTheRestIsConsistent)
{
    const std::string written = WriteScene();
    for (const Damage& damage : Damages())
    {
        SCOPED_TRACE(damage.name);
        std::string bytes = written;
        for (const auto& patch : damage.patches)
            ASSERT_TRUE(PatchInt32Run(bytes, patch.first, patch.second));
        WriteTestFile(DataPath(kSceneFile), bytes);
        TestLogRecorder log;
        const std::vector<Object*> loaded = Load();
        EXPECT_GE(log.CountContaining(damage.refusal), 1u) << ::testing::PrintToString(log.GetMessages());
        ExpectConsistent(loaded);
        // The awakes and the destruction walk the tree: a loop would not end.
        DestroyLikeTheScene(loaded);
        RestartManager();
    }
}

TEST_P(LoadedObjectLinksTest, AnUndamagedSceneLoadsWithoutALine)
{
    WriteTestFile(DataPath(kSceneFile), WriteScene());
    TestLogRecorder log;
    const std::vector<Object*> loaded = Load();
    EXPECT_TRUE(log.GetMessages().empty()) << ::testing::PrintToString(log.GetMessages());
    ExpectConsistent(loaded);
    auto* a = dynamic_cast<GameObject*>(loaded[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponentCount(), 2);
    EXPECT_EQ(a->QueryComponent<Transform>()->GetChild(0).GetChild(0).GetGameObject().GetName(), std::string("D"));
    DestroyLikeTheScene(loaded);
}

INSTANTIATE_TEST_SUITE_P(BothLoadPaths, LoadedObjectLinksTest,
                         ::testing::Values(LoadPath::kReference, LoadPath::kLevel),
                         [](const ::testing::TestParamInfo<LoadPath>& info) {
                             return info.param == LoadPath::kLevel ? "AsALevel" : "ByReference";
                         });

// A file whose highest local ID is near 2^30 would take a block of instance IDs spanning the
// whole range: it gets one ID per object, and later files still get IDs.
TEST_F(PersistentManagerTest, AFileWithAHugeLocalIDGetsOneInstanceIDPerObject)
{
    FileTestAsset* low = NewFileTestObject<FileTestAsset>();
    FileTestAsset* high = NewFileTestObject<FileTestAsset>();
    high->m_Value = 7;
    ASSERT_TRUE(Manager().WriteFile("huge.assets", {{low, 1}, {high, (1 << 30) - 3}}));
    RestartManager();
    std::vector<int32_t> instanceIDs;
    Manager().LoadFileObjectsThreaded("huge.assets", nullptr, instanceIDs, true);
    Manager().IntegrateAllThreadLoadedObjects();
    ASSERT_EQ(instanceIDs.size(), 2u);
    auto* loaded = dynamic_cast<FileTestAsset*>(InstanceIDToObject(instanceIDs[1]));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 7);
    EXPECT_LT(instanceIDs[1], 1 << 20);
    EXPECT_GT(Manager().GetInstanceIDFromPathAndFileID("later.assets", 1), 0);
}
} // namespace
