// Script components under the component rules, destruction from scripts now and later, and
// the scripts' component queries, object searches and script objects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoObjectUtility.h"
#include "Runtime/Mono/MonoScriptComponentHooks.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Setting a managed bool field with mono_field_set_value takes a pointer to the value, so the byte
// needs a variable with an address; it is not const because that parameter is a plain void
// pointer.
MonoBoolean kTrueByte = 1;

// Counts messages, not occurrences: a message that holds the text twice adds 1. Tests compare the
// result with an exact number, so a warning logged twice fails as surely as a missing one.
size_t CountContaining(const std::vector<std::string>& messages, const std::string& text)
{
    size_t count = 0;
    for (const std::string& message : messages)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Builds bare game objects and probe scripts by hand, so that a test decides which components are
// there before a requirement adds more. What Bare and Script make is recorded here and destroyed
// at tear-down; game objects from MakeGameObject are not in these lists.
class ObjectUtilityTest : public ScriptSceneFixture
{
protected:
    // Game objects go before the script assets, because their behaviours still refer to those
    // scripts. They are looked up by instance ID since a test may have destroyed some already: the
    // lookup then gives null, where a stored pointer would dangle.
    void TearDown() override
    {
        for (int32_t id : m_Made)
            DestroyObjectNow(InstanceIDToObject(id));
        for (MonoScript* script : m_Registered)
            DestroyObjectNow(script);
        // The playing flag outlives the fixture, so it is set whatever state the test left it in.
        SetWorldPlaying(true);
        ScriptSceneFixture::TearDown();
    }

    // A script asset of a probe class, named after it and known to the script manager.
    MonoScript* Script(const char* className, bool editorScript = false, bool resolve = true)
    {
        MonoScript* script =
            static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
        script->Init(className, "VorixTests", "VorixBridgeProbes.dll", editorScript);
        script->SetName(className);
        // Without this step the script counts as one whose compilation has not finished, which is
        // the state that the last refusal case needs.
        if (resolve)
            script->Rebuild();
        manager->AddScript(script);
        m_Registered.push_back(script);
        return script;
    }

    // Has to run before AddProbe, which finds its script in m_Scripts with at() and throws for a
    // name that is not there.
    void RegisterProbeScripts()
    {
        for (const char* name : {"PartnerProbe", "DerivedPartnerProbe", "NeedsPartnerProbe", "NeedsTransformProbe",
                                 "AbstractPartnerProbe", "CreatedAssetProbe", "ComponentQueryProbe", "DestroyerProbe",
                                 "LifecycleProbe", "CycleAProbe", "CycleBProbe", "SelfDestroyingProbe"})
            m_Scripts[name] = Script(name);
        // Registered apart from the loop because it is the one script here that carries the editor
        // flag.
        m_Scripts["EditorAssetProbe"] = Script("EditorAssetProbe", true);
    }

    // A game object without components (or with just a transform), destroyed at tear-down.
    GameObject& Bare(const char* name, bool withTransform = false)
    {
        GameObject* gameObject = withTransform ? CreateGameObject(name, {"Transform"}) : CreateGameObject(name, {});
        m_Made.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    // Adds a registered probe through the same AddComponent rules that the tests examine, so
    // required components may come along with it. A failure is reported with EXPECT, as gtest's
    // ASSERT macros cannot be used in a function that returns a value; the caller then gets null.
    MonoBehaviour* AddProbe(GameObject& gameObject, const char* className)
    {
        std::string error;
        Component* component = AddComponent(gameObject, ClassID::MonoBehaviour, m_Scripts.at(className), &error);
        EXPECT_NE(component, nullptr) << error;
        return static_cast<MonoBehaviour*>(component);
    }

    // Lists the components in their order on the game object, separated by spaces, so one
    // comparison checks presence, order and duplicates. A script appears under its own class name,
    // since its native class would be MonoBehaviour for every probe: a transform followed by a
    // probe gives "Transform NeedsTransformProbe".
    static std::string ComponentNames(const GameObject& gameObject)
    {
        std::string names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component& component = gameObject.GetComponentAtIndex(i);
            MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(&component);
            names += (i == 0 ? "" : " ") +
                     (behaviour != nullptr ? behaviour->GetScript()->GetClassName() : GetObjectClassName(&component));
        }
        return names;
    }

    static std::vector<std::string> ClassNames(const std::vector<MonoClass*>& classes)
    {
        std::vector<std::string> names;
        for (MonoClass* klass : classes)
            names.push_back(mono_class_get_name(klass));
        return names;
    }

    // Looks the class up in the probe assembly's image, so it needs no script asset and works
    // without RegisterProbeScripts. Mono returns null for a name that the image does not hold.
    MonoClass* ProbeClass(const char* className) const
    {
        return mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", className);
    }

    // Lookup by class name only; the scripts are destroyed through m_Registered.
    std::map<std::string, MonoScript*> m_Scripts;

private:
    std::vector<int32_t> m_Made;
    // Holds every script made by Script, including those that a test creates directly and never
    // enters in m_Scripts.
    std::vector<MonoScript*> m_Registered;
};

TEST_F(ObjectUtilityTest, AddingAScriptAddsWhatItRequiresAndKeepsItThere)
{
    RegisterProbeScripts();
    GameObject& bare = Bare("Bare");
    AddProbe(bare, "NeedsTransformProbe");
    EXPECT_EQ(ComponentNames(bare), "Transform NeedsTransformProbe");

    GameObject& fish = Bare("Fish");
    MonoBehaviour* needs = AddProbe(fish, "NeedsPartnerProbe");
    // The required partner is added before the script that asked for it, which is why it can be
    // fetched from index 0 below.
    EXPECT_EQ(ComponentNames(fish), "PartnerProbe NeedsPartnerProbe");
    MonoBehaviour* partner = static_cast<MonoBehaviour*>(fish.GetComponentPtrAtIndex(0));

    std::string error;
    EXPECT_FALSE(TryRemoveComponent(*partner, kNormalDeactivate, &error));
    EXPECT_EQ(error, "Can't remove PartnerProbe (Script) because NeedsPartnerProbe (Script) depends on it");
    Component& transform = *bare.FindComponentByClassID(ClassID::Transform);
    EXPECT_FALSE(TryRemoveComponent(transform, kNormalDeactivate, &error));
    EXPECT_EQ(error, "Can't remove Transform because NeedsTransformProbe (Script) depends on it");

    // A derived partner satisfies the requirement as well, so the first one may go.
    AddProbe(fish, "DerivedPartnerProbe");
    // Removal only takes the component off the game object. The object itself is still alive
    // afterwards, so the test destroys it in a second step.
    EXPECT_TRUE(TryRemoveComponent(*partner, kNormalDeactivate, &error)) << error;
    DestroyObjectNow(partner);
    EXPECT_TRUE(TryRemoveComponent(*needs, kNormalDeactivate, &error)) << error;
    DestroyObjectNow(needs);
    EXPECT_EQ(ComponentNames(fish), "DerivedPartnerProbe");

    // Each script ends up on the object once, with the requirement in front: the adding comes to
    // an end and makes no duplicates when requirements lead back to the script being added.
    GameObject& cycle = Bare("Cycle");
    AddProbe(cycle, "CycleAProbe");
    EXPECT_EQ(ComponentNames(cycle), "CycleBProbe CycleAProbe");
}

TEST_F(ObjectUtilityTest, AttributeQueriesWalkTheScriptClassAndItsBases)
{
    std::vector<MonoClass*> required;
    // The hook gives one flat list for the class and its bases, and the comparison fixes its order
    // too.
    GetMonoScriptComponentHooks().GetRequiredComponents(ProbeClass("TwoLevelDerivedProbe"), required);
    EXPECT_EQ(ClassNames(required), (std::vector<std::string>{"NeedsTransformProbe", "PartnerProbe", "Transform"}));

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    ASSERT_NE(common.getRequiredComponents, nullptr);
    ASSERT_NE(common.checkIsEditorScript, nullptr);
    // The managed helpers take a System.Type, so the Mono class is turned into its reflection
    // object.
    auto typeOf = [&](const char* name) {
        return mono_type_get_object(mono_domain_get(), mono_class_get_type(ProbeClass(name)));
    };
    void* needsPartner[] = {typeOf("NeedsPartnerProbe")};
    MonoArray* direct = reinterpret_cast<MonoArray*>(CallStaticMethod(common.getRequiredComponents, needsPartner));
    ASSERT_NE(direct, nullptr);
    // The array has three slots even though only one is filled here; the other two are null, so a
    // reader has to skip empty entries and not rely on the length.
    ASSERT_EQ(mono_array_length(direct), 3u);
    EXPECT_NE(mono_array_get(direct, MonoObject*, 0), nullptr);
    EXPECT_EQ(mono_array_get(direct, MonoObject*, 1), nullptr);
    EXPECT_EQ(mono_array_get(direct, MonoObject*, 2), nullptr);

    void* plain[] = {typeOf("PartnerProbe")};
    // A class that requires nothing gives a null array, not an empty one, so callers must test the
    // result before they read its length.
    EXPECT_EQ(CallStaticMethod(common.getRequiredComponents, plain), nullptr);
    EXPECT_FALSE(IsManagedTrue(CallStaticMethod(common.checkIsEditorScript, plain)));
    void* marked[] = {typeOf("TwoLevelDerivedProbe")};
    EXPECT_TRUE(IsManagedTrue(CallStaticMethod(common.checkIsEditorScript, marked)));
}

TEST_F(ObjectUtilityTest, UnusableScriptsAreRefusedWithTheirReason)
{
    // The two flags are passed on to Script, so one class can be tried in several states:
    // PartnerProbe is accepted in other tests, and is refused here once as an editor script and
    // once as unresolved.
    struct ScriptCase
    {
        const char* className;
        bool editorScript;
        bool resolve;
        const char* error;
    };
    const ScriptCase cases[] = {
        {"NoSuchClass", false, true,
         "Can't add script behaviour NoSuchClass. The scripts file name does not match the name of the class defined "
         "in the script!"},
        {"AbstractPartnerProbe", false, true,
         "Can't add script behaviour AbstractPartnerProbe. The script class can't be abstract!"},
        {"IFishProbe", false, true, "Can't add script behaviour IFishProbe. The script can't be an interface!"},
        {"CreatedAssetProbe", false, true,
         "Can't add script behaviour CreatedAssetProbe. The script needs to derive from MonoBehaviour!"},
        {"PartnerProbe", true, true,
         "Can't add script behaviour PartnerProbe because it is an editor script. To attach a script it needs to be "
         "outside the 'Editor' folder."},
        {"PartnerProbe", false, false,
         "Script PartnerProbe has not finished compilation yet. Please wait until compilation of the script has "
         "finished and try again."},
    };
    GameObject* gameObject = MakeGameObject("Refuser");
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.error);
        std::string error;
        // A new asset is made for each case instead of taking one from m_Scripts, because the
        // flags belong to the asset and not to the class.
        MonoScript* script = Script(c.className, c.editorScript, c.resolve);
        EXPECT_EQ(AddComponent(*gameObject, ClassID::MonoBehaviour, script, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(AddComponent(*gameObject, ClassID::MonoBehaviour, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour because the script couldn't be found.");
    // Six cases and the null script were refused, and none of them left a component behind; only
    // the transform that the object started with remains.
    EXPECT_EQ(ComponentNames(*gameObject), "Transform");
}

TEST_F(ObjectUtilityTest, DestroyDisablesAtOnceAndDestroysAtTheNextPass)
{
    RegisterProbeScripts();
    GameObject& parent = Bare("Parent", true);
    MonoBehaviour* destroyer = AddProbe(parent, "DestroyerProbe");
    GameObject& child = Bare("Child", true);
    AddProbe(child, "LifecycleProbe");
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    // The ID is kept because the reference is no longer valid once the object is destroyed;
    // looking the ID up shows whether it still exists.
    const int32_t parentID = parent.GetInstanceID();
    // Throws away the entries made while the probes were added, so that the next comparison sees
    // only those of the destruction.
    TakeJournal();

    float now = 0.0f;
    // Mono takes value-type arguments by address, so the array holds a pointer to the float and
    // not the float itself.
    void* arguments[] = {&now};
    CallOnScript(*destroyer, "DestroyGameObject", arguments, 1);
    // Both behaviours stopped inside the call; the game object goes with the next pass.
    EXPECT_EQ(TakeJournal(), "Destroyer.OnDisable,OnDisable,alive");
    EXPECT_FALSE(destroyer->GetEnabled());
    EXPECT_NE(InstanceIDToObject(parentID), nullptr);
    Frame();
    EXPECT_EQ(InstanceIDToObject(parentID), nullptr);
}

TEST_F(ObjectUtilityTest, DestroyingAComponentWaitsForItsDelayAndTheRules)
{
    RegisterProbeScripts();
    GameObject& gameObject = Bare("Target");
    MonoBehaviour* destroyer = AddProbe(gameObject, "DestroyerProbe");
    MonoBehaviour* partner = AddProbe(gameObject, "PartnerProbe");
    // The bare object has no transform until this probe brings one in; the refusal at the end of
    // the test depends on both.
    AddProbe(gameObject, "NeedsTransformProbe");
    const int32_t partnerID = partner->GetInstanceID();
    TakeJournal();

    float half = 0.5f;
    // The two arguments are passed differently: the component as its managed wrapper object, the
    // delay as the address of the float.
    void* later[] = {GetOrCreateManagedWrapper(partner), &half};
    CallOnScript(*destroyer, "DestroyComponent", later, 2);
    Frame();
    EXPECT_NE(InstanceIDToObject(partnerID), nullptr);
    // Unlike a destruction without delay, a delayed one does not disable the component at the
    // call: the journal stays empty until the time is up, and OnDisable and OnDestroy then come
    // together.
    EXPECT_EQ(TakeJournal(), "");
    // Well past half a second of game time.
    Frames(30);
    EXPECT_EQ(InstanceIDToObject(partnerID), nullptr);
    EXPECT_EQ(TakeJournal(), "Partner.OnDisable,Partner.OnDestroy");

    // The transform is needed by the script beside it: the removal is refused and logged.
    Component* transform = gameObject.FindComponentByClassID(ClassID::Transform);
    float now = 0.0f;
    void* refused[] = {GetOrCreateManagedWrapper(transform), &now};
    // Created only now, so the count covers the refused removal and nothing from the first half of
    // the test.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    CallOnScript(*destroyer, "DestroyComponent", refused, 2);
    Frame();
    EXPECT_EQ(gameObject.FindComponentByClassID(ClassID::Transform), transform);
    EXPECT_EQ(CountContaining(log.GetMessages(), "Can't remove component.\nCan't remove Transform because "
                                                 "NeedsTransformProbe (Script) depends on it"),
              1u);
}

TEST_F(ObjectUtilityTest, DestructionThatIsNotAllowedNowIsRefused)
{
    RegisterProbeScripts();
    GameObject& gameObject = Bare("Kept");
    const int32_t id = gameObject.GetInstanceID();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);

    SetWorldPlaying(false);
    DestroyWithDelay(id, 0.0f);
    // Playing is switched on again before the frame, so that a request wrongly kept from edit mode
    // would be carried out there and fail the check below.
    SetWorldPlaying(true);
    Frame();
    EXPECT_NE(InstanceIDToObject(id), nullptr);
    EXPECT_EQ(CountContaining(log.GetMessages(), "Destroy may not be called from edit mode! Use DestroyImmediate "
                                                 "instead.\nAlso think twice"),
              1u);

    SetImmediateDestructionDisabled(true);
    DestroyImmediate(id);
    SetImmediateDestructionDisabled(false);
    EXPECT_NE(InstanceIDToObject(id), nullptr);
    EXPECT_EQ(CountContaining(log.GetMessages(), "Destroying object immediately is not permitted during physics "
                                                 "trigger and contact callbacks. You must use Destroy instead."),
              1u);

    // Null and destroyed objects are ignored.
    DestroyWithDelay(0, 0.0f);
    DestroyImmediate(0);
    // This one does destroy the object, which also shows that the refusal above ended with its
    // flag. The same call after it finds nothing behind the ID.
    DestroyImmediate(id);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
    DestroyImmediate(id);
}

TEST_F(ObjectUtilityTest, DestroyingItselfFromTheOnDisableOfItsRemovalIsRefused)
{
    RegisterProbeScripts();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    GameObject& gameObject = Bare("Self", true);
    MonoBehaviour* probe = AddProbe(gameObject, "SelfDestroyingProbe");
    const int32_t probeID = probe->GetInstanceID();
    // Removing the probe runs its OnDisable, which asks for the same destruction again. The inner
    // request is refused and logged while the outer one finishes, so the probe is gone and one
    // component, the transform, is left.
    DestroyImmediate(probeID);
    EXPECT_EQ(InstanceIDToObject(probeID), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    EXPECT_EQ(CountContaining(log.GetMessages(), "Destroying object multiple times. Don't use DestroyImmediate in "
                                                 "OnDisable."),
              1u);

    // Taking its game object along from there is refused the same way: the removal finishes
    // and the game object stays.
    GameObject& holder = Bare("Holder", true);
    MonoBehaviour* second = AddProbe(holder, "SelfDestroyingProbe");
    const int32_t secondID = second->GetInstanceID();
    // Switches the second probe from destroying itself to destroying its game object. The field is
    // set on the managed instance after the probe was added and before the removal that triggers
    // OnDisable.
    mono_field_set_value(
        second->GetInstance(),
        mono_class_get_field_from_name(mono_object_get_class(second->GetInstance()), "destroyGameObject"), &kTrueByte);
    DestroyImmediate(secondID);
    EXPECT_EQ(InstanceIDToObject(secondID), nullptr);
    EXPECT_EQ(holder.GetComponentCount(), 1);
    // The recorder spans both halves of the test, so the count is 2: one refusal from the first
    // probe and one from this one.
    EXPECT_EQ(CountContaining(log.GetMessages(), "Destroying object multiple times. Don't use DestroyImmediate in "
                                                 "OnDisable."),
              2u);
}

TEST_F(ObjectUtilityTest, ScriptsQueryAddFindAndCreate)
{
    RegisterProbeScripts();
    GameObject* gameObject = MakeGameObject("Querier");
    MonoBehaviour* probe = AddProbe(*gameObject, "ComponentQueryProbe");
    // Each method does its checks in managed code and returns a string that is empty when they all
    // hold; otherwise the text shows up in the failure. The recorder and the journal are taken
    // afresh for each method, so the counts below belong to one method alone.
    for (const char* method : {"UseComponentQueries", "UseFinds", "UseScriptObjects"})
    {
        SCOPED_TRACE(method);
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallStringOnScript(*probe, method), "");
        const std::string journal = TakeJournal();
        // Seven entries for four script objects: the three CreatedAsset ones each log OnEnable
        // before Awake, the editor one only OnEnable. The requests that fail add no entry and are
        // checked by their messages.
        if (std::string(method) == "UseScriptObjects")
        {
            // By name, by type, the editor script object by type, then the one made with new.
            EXPECT_EQ(journal, "CreatedAsset.OnEnable,CreatedAsset.Awake,CreatedAsset.OnEnable,CreatedAsset.Awake,"
                               "EditorAsset.OnEnable,CreatedAsset.OnEnable,CreatedAsset.Awake");
            EXPECT_EQ(CountContaining(log.GetMessages(), "VorixTests.CreatedAssetProbe must be instantiated using the "
                                                         "ScriptableObject.CreateInstance method instead of new "
                                                         "CreatedAssetProbe."),
                      1u);
            EXPECT_EQ(CountContaining(log.GetMessages(), "Instance of NoSuchAsset couldn't be created because there "
                                                         "is no script with that name."),
                      1u);
            EXPECT_EQ(CountContaining(log.GetMessages(), "Instance of EditorAssetProbe couldn't be created. The the "
                                                         "script class needs to derive from ScriptableObject."),
                      1u);
        }
        if (std::string(method) == "UseComponentQueries")
        {
            EXPECT_EQ(CountContaining(log.GetMessages(), "Can't add component because class 'NoSuchProbe' doesn't "
                                                         "exist!"),
                      1u);
        }
    }
}
} // namespace
