// The scene of the game script tests.
#include "game/Tests/GameScriptFixture.h"

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
constexpr int32_t kPrimaryButtonKey = 323;
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";
constexpr const char* kScriptLanguageAssembly = "Assembly-VorixScript.dll";
constexpr const char* kProbeAssembly = "GameScriptProbes.dll";

// Gives null when the assembly can't be opened, so the caller has to check the image before
// reading its tables.
MonoImage* OpenManagedImage(const char* assemblyName)
{
    const std::string path = std::string(VORIX_TEST_PROBE_DIR) + "/" + assemblyName;
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}

// Puts a fresh manager into the slot and hands the previous occupant back through saved without
// destroying it. Each call needs a matching RestoreManager with the same index and saved pointer.
template <class Manager> Manager* InstallManager(int index, int32_t classID, GameManager*& saved)
{
    Manager* manager = static_cast<Manager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    saved = GetManagerContext().m_Managers[index];
    GetManagerContext().m_Managers[index] = manager;
    return manager;
}

// Destroys whatever sits in the slot now, so pointers to the test's manager dangle afterwards.
void RestoreManager(int index, GameManager* saved)
{
    DestroyObjectNow(GetManagerContext().m_Managers[index]);
    GetManagerContext().m_Managers[index] = saved;
}
} // namespace

// The base set-up comes first because the steps after it use its manager. Assemblies are loaded
// before their images are scanned for script classes, and the closing Probe call needs
// m_ProbeImage to be set.
void GameScriptFixture::SetUp()
{
    ScriptSceneFixture::SetUp();
    {
        // A second load in the same run is reported; the test scene wants it all the same.
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        manager->SetAssemblyNames({"VorixEngine.dll", "NeverLoaded.dll", "VorixBridgeProbes.dll", kGameAssembly,
                                   kScriptLanguageAssembly, kProbeAssembly});
        ASSERT_EQ(manager->LoadAssemblies(manager->GetAvailableAssemblyMask()), 0);
    }
    MonoImage* gameImage = OpenManagedImage(kGameAssembly);
    MonoImage* scriptLanguageImage = OpenManagedImage(kScriptLanguageAssembly);
    m_ProbeImage = OpenManagedImage(kProbeAssembly);
    // ASSERT_NE leaves SetUp at once on a null image, before RegisterScriptClasses would read from
    // it.
    ASSERT_NE(gameImage, nullptr);
    ASSERT_NE(scriptLanguageImage, nullptr);
    ASSERT_NE(m_ProbeImage, nullptr);
    RegisterScriptClasses(gameImage, kGameAssembly);
    RegisterScriptClasses(scriptLanguageImage, kScriptLanguageAssembly);
    RegisterScriptClasses(m_ProbeImage, kProbeAssembly);

    input = InstallManager<InputManager>(ManagerContext::kInputManager, ClassID::InputManager, m_SavedInput);
    resources =
        InstallManager<ResourceManager>(ManagerContext::kResourceManager, ClassID::ResourceManager, m_SavedResources);
    physics = InstallManager<PhysicsManager>(ManagerContext::kPhysicsManager, ClassID::PhysicsManager, m_SavedPhysics);
    physics->Reset();
    physics->PostLoadAwake(kAwakeDefault);
    PlayerPrefs::DeleteAll();
    // The message journal of the test prefabs is process-wide.
    Probe("JournalRecorder", "Take");
}

// Runs backwards through SetUp: scene objects, script assets, managers, then the base fixture. The
// script assets go after the game objects, so they still exist while the components are being
// destroyed.
void GameScriptFixture::TearDown()
{
    // Scripts make game objects of their own (clones, new objects): none outlives the test.
    std::vector<int32_t> gameObjects;
    // IDs are gathered before anything is destroyed, and each one is resolved only when its turn
    // comes, so no object pointer is held across the other destructions.
    Object::FindInstanceIDsOfClassID(ClassID::GameObject, &gameObjects);
    for (int32_t id : gameObjects)
        DestroyObjectNow(InstanceIDToObject(id));
    for (int32_t id : m_GameScripts)
        DestroyObjectNow(InstanceIDToObject(id));
    m_GameScripts.clear();
    // Has to come before the physics slot is restored, since that destroys the object physics
    // points to.
    physics->RecreateSceneIfEmpty();
    RestoreManager(ManagerContext::kPhysicsManager, m_SavedPhysics);
    RestoreManager(ManagerContext::kResourceManager, m_SavedResources);
    RestoreManager(ManagerContext::kInputManager, m_SavedInput);
    PlayerPrefs::DeleteAll();
    ScriptSceneFixture::TearDown();
}

// Every concrete script component class of the image gets its script asset, so that
// AddComponent finds it.
void GameScriptFixture::RegisterScriptClasses(MonoImage* image, const char* assemblyName)
{
    MonoClass* monoBehaviour = mono_class_from_name(GetMonoTestRuntime().engineImage, "VorixEngine", "MonoBehaviour");
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows count from one and the first TypeDef row is the module's own pseudo class, so
    // the loop skips it. With rows = 4, row runs from 1 to 3 and the tokens name rows 2 to 4.
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        if (klass == nullptr || !mono_class_is_subclass_of(klass, monoBehaviour, false))
            continue;
        MonoScript* script =
            static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
        script->Init(mono_class_get_name(klass), mono_class_get_namespace(klass), assemblyName, false);
        script->Rebuild();
        manager->AddScript(script);
        // Remembered by ID so that TearDown can destroy the asset.
        m_GameScripts.push_back(script->GetInstanceID());
    }
}

// Looks the method up by name and argument count only, so probes that differ just in parameter
// type can't be told apart. Failures are recorded with ADD_FAILURE, which doesn't stop the test:
// the caller gets a marker such as "<missing>" and carries on.
std::string GameScriptFixture::Invoke(const char* className, const char* method, void** arguments, int argumentCount)
{
    MonoClass* klass = mono_class_from_name(m_ProbeImage, "GameTests", className);
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, argumentCount) : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "no probe method " << className << "." << method;
        return "<missing>";
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        MonoObject* nested = nullptr;
        // ToString on the exception can throw as well; nested catches that, and a null text is
        // reported as "?".
        MonoString* text = mono_object_to_string(exception, &nested);
        ADD_FAILURE() << className << "." << method << " threw "
                      << (text != nullptr ? ManagedStringToString(text) : std::string("?"));
        return "<exception>";
    }
    // The cast isn't checked, so a probe method must return a string or null.
    return result != nullptr ? ManagedStringToString(reinterpret_cast<MonoString*>(result)) : "<null>";
}

std::string GameScriptFixture::Probe(const char* className, const char* method)
{
    return Invoke(className, method, nullptr, 0);
}

std::string GameScriptFixture::Probe(const char* className, const char* method, int argument)
{
    // Mono takes a value type as a pointer to its value. The parameter's address is good enough
    // because the call finishes before this function returns.
    void* arguments[] = {&argument};
    return Invoke(className, method, arguments, 1);
}

// Callers need a float literal such as 0.5f: a plain 0.5 is a double, which converts equally well
// to int and float and makes the call ambiguous.
std::string GameScriptFixture::Probe(const char* className, const char* method, float argument)
{
    void* arguments[] = {&argument};
    return Invoke(className, method, arguments, 1);
}

std::string GameScriptFixture::Probe(const char* className, const char* method, const std::string& argument)
{
    // A string is a reference type, so the object pointer itself goes into the array, not its
    // address. The text is read as UTF-8 up to the first zero byte.
    void* arguments[] = {mono_string_new(mono_domain_get(), argument.c_str())};
    return Invoke(className, method, arguments, 1);
}

void GameScriptFixture::TapFrame()
{
    // The key goes down before the only Frame() call, so that frame runs with it held. The release
    // is set and cleared without another frame, which leaves the key up for the next one.
    input->SetKeyState(kPrimaryButtonKey, true);
    Frame();
    input->ClearFrameState();
    input->SetKeyState(kPrimaryButtonKey, false);
    input->ClearFrameState();
}

void GameScriptFixture::AddResource(const std::string& path, int32_t instanceID)
{
    // The entry lives in the test's own resource manager and disappears with it in TearDown.
    resources->GetContainer().emplace(path, PPtr<Object>::FromInstanceID(instanceID));
}
