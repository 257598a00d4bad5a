// Cloning a hierarchy read from its data file: the parts are loaded through the persistent
// manager (by the load of the game object, whose check of its links loads what it lists)
// while the object registry is free, keeping the lock order manager, then registry.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/RegisterTestClassesOnce.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kCloneLoadProbeClassID = 183;

// While another thread holds the registry, a thread that wants it waits: one that gets it
// within the time limit shows that nobody holds it.
class RegistryProbe
{
public:
    bool RegistryIsFree()
    {
        std::future<void> done = m_Done.get_future();
        m_Thread = std::thread([this] {
            Object::LockRegistry();
            Object::UnlockRegistry();
            m_Done.set_value();
        });
        return done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    }
    // Waits for the thread, which finishes once the registry is released.
    ~RegistryProbe() { m_Thread.join(); }

private:
    std::promise<void> m_Done;
    std::thread m_Thread;
};

// A component that, when it is read from its file, looks whether the registry is held.
class CloneLoadProbe : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(CloneLoadProbe, Component, kCloneLoadProbeClassID, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

public:
    CloneLoadProbe(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    void PostLoadAwake(AwakeFromLoadMode mode) override
    {
        if (mode != kAwakeLoadedFromDisk)
            return;
        s_Probes.push_back(std::make_unique<RegistryProbe>());
        s_RegistryFreeWhenLoaded.push_back(s_Probes.back()->RegistryIsFree());
    }

    static std::vector<std::unique_ptr<RegistryProbe>> s_Probes;
    static std::vector<bool> s_RegistryFreeWhenLoaded;
};
std::vector<std::unique_ptr<RegistryProbe>> CloneLoadProbe::s_Probes;
std::vector<bool> CloneLoadProbe::s_RegistryFreeWhenLoaded;
VORIX_IMPLEMENT_OBJECT_SERIALIZE(CloneLoadProbe)

class CloneLoadingTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterTestClassesOnce<CloneLoadProbe>();
    }

    void TearDown() override
    {
        CloneLoadProbe::s_Probes.clear();
        CloneLoadProbe::s_RegistryFreeWhenLoaded.clear();
        DestroyAll(m_Owned);
        PersistentManagerTest::TearDown();
    }

    template <class T> T* Produce()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        m_Written.push_back(object->GetInstanceID());
        return object;
    }

    // An inactive game object with a transform and a probe.
    GameObject* MakeWrittenGameObject(const char* name)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetName(name);
        gameObject->AddComponentInternal(Produce<Transform>());
        gameObject->AddComponentInternal(Produce<CloneLoadProbe>());
        return gameObject;
    }

    // "Tank" with its child "Fish", local IDs in creation order; then the run ends.
    void WriteTankFile()
    {
        GameObject* tank = MakeWrittenGameObject("Tank");
        GameObject* fish = MakeWrittenGameObject("Fish");
        ASSERT_TRUE(fish->QueryComponent<Transform>()->SetParent(tank->QueryComponent<Transform>(), false));
        std::vector<std::pair<Object*, int32_t>> objects;
        for (size_t i = 0; i < m_Written.size(); ++i)
            objects.emplace_back(InstanceIDToObject(m_Written[i]), static_cast<int32_t>(i + 1));
        ASSERT_TRUE(Manager().WriteFile("tank.assets", objects));
        DestroyAll(m_Written);
        RestartManager();
    }

    static void DestroyAll(const std::vector<int32_t>& instanceIDs)
    {
        for (int32_t instanceID : instanceIDs)
            DestroyObjectNow(InstanceIDToObject(instanceID));
    }

    std::vector<int32_t> m_Written;
    std::vector<int32_t> m_Owned;
};
} // namespace

TEST_F(CloneLoadingTest, PartsOfAFileHierarchyAreLoadedWhileTheRegistryIsFree)
{
    WriteTankFile();
    for (int32_t localID = 1; localID <= 6; ++localID)
        m_Owned.push_back(Manager().GetInstanceIDFromPathAndFileID("tank.assets", localID));
    GameObject* tank = dynamic_pptr_cast<GameObject*>(LoadFileObject("tank.assets", 1));
    ASSERT_NE(tank, nullptr);
    // The tank's load checked the links of its parts against them, which loaded them all.
    EXPECT_EQ(CloneLoadProbe::s_RegistryFreeWhenLoaded, (std::vector<bool>{true, true}));

    GameObject* copy = dynamic_pptr_cast<GameObject*>(CloneSingleObject(*tank));
    ASSERT_NE(copy, nullptr);
    m_Owned.push_back(copy->GetInstanceID());
    EXPECT_EQ(CloneLoadProbe::s_RegistryFreeWhenLoaded, (std::vector<bool>{true, true}));

    EXPECT_STREQ(copy->GetName(), "Tank(Clone)");
    EXPECT_TRUE(copy->IsActive());
    Transform* transform = copy->QueryComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    ASSERT_EQ(transform->GetChildrenCount(), 1);
    GameObject& fishCopy = transform->GetChild(0).GetGameObject();
    EXPECT_STREQ(fishCopy.GetName(), "Fish");
    EXPECT_FALSE(fishCopy.IsPersistent());
    EXPECT_NE(fishCopy.GetInstanceID(), m_Owned[3]);
}
