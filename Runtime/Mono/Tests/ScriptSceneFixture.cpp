// The scene fixture of the script component tests.
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Serialize/FileUtilities.h"

namespace
{
// This table and the next are matched by position: SetUp creates class i and stores it in slot i,
// so an entry added to one needs its partner at the same place in the other. MonoManager is left
// out because SetUp and TearDown handle it separately.
constexpr int kSceneManagers[] = {
    ManagerContext::kTimeManager,           ManagerContext::kDelayedCallManager,   ManagerContext::kBehaviourManager,
    ManagerContext::kFixedBehaviourManager, ManagerContext::kLateBehaviourManager,
};
constexpr int32_t kSceneManagerClasses[] = {
    ClassID::TimeManager,           ClassID::DelayedCallManager,   ClassID::BehaviourManager,
    ClassID::FixedBehaviourManager, ClassID::LateBehaviourManager,
};

// The cast is unchecked, so the index has to name the slot that holds this manager type, and the
// slot is filled only between SetUp and TearDown.
template <class Manager> Manager& ManagerAt(int index)
{
    return *static_cast<Manager*>(GetManagerFromContext(index));
}
} // namespace

// The fixture's clock is installed before the time manager is created, and the scene managers are
// in their slots before any script assembly is loaded.
void ScriptSceneFixture::SetUp()
{
    SetRealTimeClock(&clock);
    for (size_t i = 0; i < std::size(kSceneManagers); ++i)
        GetManagerContext().m_Managers[kSceneManagers[i]] =
            static_cast<GameManager*>(Object::Produce(kSceneManagerClasses[i], 0, nullptr, kCreateObjectDefault));
    TagManager::RegisterDefaultTagsAndLayers();
    SetDataFolderPath(VORIX_TEST_DATA_DIR);
    manager = static_cast<MonoManager*>(Object::Produce(ClassID::MonoManager, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = manager;
    manager->SetAssemblyNames({"VorixEngine.dll", "NeverLoaded.dll", "VorixBridgeProbes.dll"});
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    // A failed assertion returns from SetUp at once. GoogleTest then skips the test body but still
    // runs TearDown.
    ASSERT_EQ(manager->LoadAssemblies(manager->GetAvailableAssemblyMask()), 0);
    TakeJournal();
}

// Game objects go first, then script assets, then the managers they worked with, and the script
// manager last of the objects.
void ScriptSceneFixture::TearDown()
{
    // IDs are kept instead of pointers because a test may already have destroyed an object, and a
    // stored pointer would then dangle.
    for (int32_t id : m_GameObjects)
        DestroyObjectNow(InstanceIDToObject(id));
    // By instance ID: closing a scene in a test destroys the scripts made here as well.
    for (auto& entry : m_Scripts)
        DestroyObjectNow(InstanceIDToObject(entry.second));
    for (int index : kSceneManagers)
    {
        // The slot is cleared only after the destruction, since the manager's pointer is read from
        // it.
        DestroyObjectNow(GetManagerFromContext(index));
        GetManagerContext().m_Managers[index] = nullptr;
    }
    DestroyObjectNow(manager);
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = nullptr;
    // The clock is a member of this fixture, so the global pointer to it must be reset before the
    // fixture itself is destroyed.
    SetRealTimeClock(nullptr);
    // The environment's binding of the engine assembly for the other tests.
    GetEngineAssembly().Bind(GetMonoTestRuntime().engineImage);
    GetEngineAssembly().BuildClassTable(GetMonoTestRuntime().engineImage);
}

// The transform is attached before activation and is the first component, so scripts added later
// start at index 1. With active false the object is simply left without the Activate call.
GameObject* ScriptSceneFixture::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->SetName(name);
    Component* transform =
        static_cast<Component*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    if (active)
        gameObject->Activate();
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return gameObject;
}

// The ID stays in m_GameObjects, and TearDown looks it up again like the others.
void ScriptSceneFixture::DestroyGameObject(GameObject* gameObject)
{
    DestroyObjectNow(gameObject);
}

// One script asset is shared by all components of a class. If a test destroyed the cached asset,
// its ID no longer resolves, and a new asset is made whose ID replaces the old entry.
MonoScript* ScriptSceneFixture::ScriptFor(const char* className)
{
    auto found = m_Scripts.find(className);
    if (found != m_Scripts.end())
    {
        if (Object* existing = InstanceIDToObject(found->second))
            return static_cast<MonoScript*>(existing);
    }
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    script->Init(className, "VorixTests", "VorixBridgeProbes.dll", false);
    script->Rebuild();
    // This check does not stop the test: for an unknown class name the failure is recorded and the
    // script is still returned.
    EXPECT_NE(script->GetClass(), nullptr) << className;
    m_Scripts[className] = script->GetInstanceID();
    return script;
}

// The component is attached and given its script but not awoken, so that each caller can choose
// the awake mode that suits it.
MonoBehaviour* ScriptSceneFixture::NewScriptComponent(GameObject& gameObject, const char* className)
{
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
    behaviour->Reset();
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(ScriptFor(className));
    return behaviour;
}

MonoBehaviour* ScriptSceneFixture::AddScript(GameObject& gameObject, const char* className)
{
    MonoBehaviour* behaviour = NewScriptComponent(gameObject, className);
    behaviour->PostLoadAwake(kAwakeCreatedFromCode);
    return behaviour;
}

MonoBehaviour* ScriptSceneFixture::AddLoadedScript(GameObject& gameObject, const char* className)
{
    MonoBehaviour* behaviour = NewScriptComponent(gameObject, className);
    behaviour->PostLoadAwake(kAwakeLoadedFromDisk);
    return behaviour;
}

// No game object is involved and the ID is not recorded, so TearDown will not find this object.
MonoBehaviour* ScriptSceneFixture::MakeScriptObject(const char* className)
{
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
    behaviour->Reset();
    behaviour->SetScript(ScriptFor(className));
    behaviour->PostLoadAwake(kAwakeCreatedFromCode);
    return behaviour;
}

// The clock advances before the time manager reads it, so the passes that follow see the new time.
// The fixed pass is called once per frame, without a catch-up loop. Dynamic-rate delayed calls are
// run twice, after Update and again after LateUpdate, so one that falls due in the late pass need
// not wait for the next frame.
void ScriptSceneFixture::Frame()
{
    clock.Advance();
    GetTimeManager().Update();
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(kRunStartupFrame);
    ManagerAt<FixedBehaviourManager>(ManagerContext::kFixedBehaviourManager).Update();
    calls.Update(kRunFixedFrameRate);
    ManagerAt<BehaviourManager>(ManagerContext::kBehaviourManager).Update();
    calls.Update(kRunDynamicFrameRate);
    ManagerAt<LateBehaviourManager>(ManagerContext::kLateBehaviourManager).Update();
    calls.Update(kRunDynamicFrameRate);
    calls.Update(kEndOfFrame);
}

void ScriptSceneFixture::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

// Take is invoked without an instance, as a static method. Reading also empties the journal, so
// two takes in a row give the entries once and then an empty string.
std::string ScriptSceneFixture::TakeJournal()
{
    MonoClass* journal = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "Journal");
    MonoObject* exception = nullptr;
    MonoObject* text =
        mono_runtime_invoke(mono_class_get_method_from_name(journal, "Take", 0), nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    return ManagedStringToString(reinterpret_cast<MonoString*>(text));
}

// The method is looked up on the instance's actual class by name and argument count, so overloads
// with equal counts are not told apart. A null result can mean a missing method, a void method or
// a returned null; a missing method or an exception also fails the test.
MonoObject* ScriptSceneFixture::CallOnScript(MonoBehaviour& behaviour, const char* method, void** arguments,
                                             int argumentCount)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoMethod* found = mono_class_get_method_from_name(mono_object_get_class(instance), method, argumentCount);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no script method " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, instance, arguments, &exception);
    if (exception != nullptr)
    {
        ADD_FAILURE() << "script method " << method << " threw";
        LogManagedException(exception, 0);
    }
    return result;
}

// The "<null>" text keeps a null result apart from an empty string in comparisons.
std::string ScriptSceneFixture::CallStringOnScript(MonoBehaviour& behaviour, const char* method, void** arguments,
                                                   int argumentCount)
{
    MonoObject* result = CallOnScript(behaviour, method, arguments, argumentCount);
    return result != nullptr ? ManagedStringToString(reinterpret_cast<MonoString*>(result)) : "<null>";
}
