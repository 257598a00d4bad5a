// Object.Instantiate from scripts: the placed copy and the plain copy of a game object with
// script components and children, what the copies' scripts see when they wake, and the
// exceptions for a null or destroyed source.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
MonoObject* CallInstantiateProbe(const char* method, void** arguments, int argumentCount)
{
    MonoClass* klass = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "InstantiateProbes");
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, argumentCount) : nullptr;
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return exception == nullptr ? result : nullptr;
}

// The native object of a managed engine object the probes handed back.
template <class T> T* NativeOf(MonoObject* managed)
{
    return managed != nullptr ? static_cast<T*>(GetManagedCachedPtrOrNull(managed)) : nullptr;
}

class InstantiateTest : public ScriptSceneFixture
{
protected:
    void TearDown() override
    {
        for (int32_t instanceID : m_Copies)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        ScriptSceneFixture::TearDown();
    }

    // "Tank" with a script and its child "Fish" with a script.
    GameObject* MakeTank()
    {
        GameObject* tank = MakeGameObject("Tank");
        GameObject* fish = MakeGameObject("Fish");
        EXPECT_TRUE(fish->QueryComponent<Transform>()->SetParent(tank->QueryComponent<Transform>(), false));
        fish->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        m_TankScript = AddScript(*tank, "CloneAwakeProbe");
        m_FishScript = AddScript(*fish, "CloneAwakeProbe");
        TakeJournal();
        return tank;
    }

    GameObject* Keep(GameObject* copy)
    {
        if (copy != nullptr)
            m_Copies.push_back(copy->GetInstanceID());
        return copy;
    }

    MonoBehaviour* m_TankScript = nullptr;
    MonoBehaviour* m_FishScript = nullptr;
    std::vector<int32_t> m_Copies;
};
} // namespace

TEST_F(InstantiateTest, PlacedCopyWakesWithItsNameAndPose)
{
    GameObject* tank = MakeTank();
    float x = 4.0f, y = -2.0f, z = 7.5f;
    void* arguments[] = {GetOrCreateManagedWrapper(tank), &x, &y, &z};
    GameObject* copy = Keep(NativeOf<GameObject>(CallInstantiateProbe("PlaceCopy", arguments, 4)));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, tank);

    // Only the returned copy is renamed; the scripts wake in it after naming and placement, in
    // ascending order of their sources' IDs (the fish's script is the newer, lower one).
    EXPECT_STREQ(copy->GetName(), "Tank(Clone)");
    EXPECT_EQ(TakeJournal(), "Awake Fish 4 -1 7.5,Awake Tank(Clone) 4 -2 7.5");
    Transform* transform = copy->QueryComponent<Transform>();
    EXPECT_EQ(transform->GetParent(), nullptr);
    const Quaternionf rotation = transform->GetRotation();
    EXPECT_NEAR(rotation.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(rotation.w, 0.70710678f, 1e-5f);
    ASSERT_EQ(transform->GetChildrenCount(), 1);
    EXPECT_STREQ(transform->GetChild(0).GetGameObject().GetName(), "Fish");

    // The copy's script component runs its own instance of the same script.
    MonoBehaviour* script = copy->QueryComponent<MonoBehaviour>();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script, m_TankScript);
    EXPECT_EQ(script->GetScript(), m_TankScript->GetScript());
    EXPECT_TRUE(script->IsInstanceAlive());
    EXPECT_NE(script->GetInstance(), m_TankScript->GetInstance());
    EXPECT_TRUE(script->DidAwake());

    // The source keeps its name, place and children.
    EXPECT_STREQ(tank->GetName(), "Tank");
    EXPECT_EQ(tank->QueryComponent<Transform>()->GetChildrenCount(), 1);
}

TEST_F(InstantiateTest, CopyOfAScriptComponentAnswersTheCopiedScript)
{
    MakeTank();
    void* arguments[] = {m_FishScript->GetInstance()};
    MonoObject* copied = CallInstantiateProbe("Copy", arguments, 1);
    ASSERT_NE(copied, nullptr);
    MonoBehaviour* script = NativeOf<MonoBehaviour>(copied);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script, m_FishScript);
    GameObject* owner = Keep(script->GetGameObjectPtr());
    ASSERT_NE(owner, nullptr);
    // The component's game object is the one renamed; a child keeps its pose without a placement.
    EXPECT_STREQ(owner->GetName(), "Fish(Clone)");
    EXPECT_EQ(TakeJournal(), "Awake Fish(Clone) 0 1 0");
    EXPECT_EQ(owner->QueryComponent<Transform>()->GetParent(), nullptr);
}

TEST_F(InstantiateTest, NullSourceThrowsArgumentExceptionAndADestroyedOneNullReference)
{
    MonoObject* result = CallInstantiateProbe("Failures", nullptr, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(result)),
              "ArgumentException;ArgumentException;NullReferenceException;NullReferenceException");
}

TEST_F(InstantiateTest, CopiedScriptKeepsItsFieldsWithReferencesIntoTheCopyRepointed)
{
    GameObject* tank = MakeTank();
    GameObject* rock = MakeGameObject("Rock");
    MonoBehaviour* probe = AddScript(*tank, "CloneFieldProbe");
    int32_t count = 3;
    MonoString* label = CreateManagedStringFromCString("reef");
    GameObject* fish = &tank->QueryComponent<Transform>()->GetChild(0).GetGameObject();
    void* configure[] = {probe->GetInstance(), &count, label, GetOrCreateManagedWrapper(fish),
                         GetOrCreateManagedWrapper(rock)};
    CallInstantiateProbe("Configure", configure, 5);
    ASSERT_EQ(CallStringOnScript(*probe, "Describe"),
              FormatToString("3 reef %d %d", fish->GetInstanceID(), rock->GetInstanceID()));

    void* arguments[] = {GetOrCreateManagedWrapper(tank)};
    GameObject* copy = Keep(NativeOf<GameObject>(CallInstantiateProbe("Copy", arguments, 1)));
    ASSERT_NE(copy, nullptr);
    MonoBehaviour* copiedProbe = nullptr;
    for (int i = 0; i < copy->GetComponentCount(); ++i)
    {
        MonoBehaviour* script = dynamic_pptr_cast<MonoBehaviour*>(copy->GetComponentPtrAtIndex(i));
        if (script != nullptr && script->GetScript() == probe->GetScript())
            copiedProbe = script;
    }
    ASSERT_NE(copiedProbe, nullptr);
    GameObject& fishCopy = copy->QueryComponent<Transform>()->GetChild(0).GetGameObject();
    EXPECT_EQ(CallStringOnScript(*copiedProbe, "Describe"),
              FormatToString("3 reef %d %d", fishCopy.GetInstanceID(), rock->GetInstanceID()));
}
