// Adding and removing components under the component rules, with small stand-ins for the
// renderer, collider, audio, physics and camera classes registered under their class IDs.
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

namespace
{
// Components that only need to exist with the right class ID, name and parent.
#define VORIX_TEST_COMPONENT(ClassName, ParentName, abstractValue)                                                     \
    class ClassName : public ParentName                                                                                \
    {                                                                                                                  \
        VORIX_OBJECT_CLASS_WITH_ID(ClassName, ParentName, ClassID::ClassName, abstractValue)                           \
                                                                                                                       \
    public:                                                                                                            \
        ClassName(BaseAllocator* allocator, ObjectCreationMode mode) : ParentName(allocator, mode) {}                  \
    };

// Behaviours that join no manager.
class TestQuietBehaviour : public Behaviour
{
public:
    TestQuietBehaviour(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Each line expands to a class deriving from its second argument, so a parent has to come before
// its children. The first argument also names the ClassID member, so it must match one exactly.
// The last argument is the abstract flag that the component rules see; the C++ class itself stays
// an ordinary one.
VORIX_TEST_COMPONENT(Renderer, Component, true)
VORIX_TEST_COMPONENT(MeshRenderer, Renderer, false)
VORIX_TEST_COMPONENT(MeshFilter, Component, false)
VORIX_TEST_COMPONENT(Collider, Component, true)
VORIX_TEST_COMPONENT(BoxCollider, Collider, false)
VORIX_TEST_COMPONENT(SphereCollider, Collider, false)
VORIX_TEST_COMPONENT(CapsuleCollider, Collider, false)
VORIX_TEST_COMPONENT(MeshCollider, Collider, false)
VORIX_TEST_COMPONENT(Rigidbody, Component, false)
VORIX_TEST_COMPONENT(Joint, Component, true)
VORIX_TEST_COMPONENT(HingeJoint, Joint, false)
VORIX_TEST_COMPONENT(Camera, TestQuietBehaviour, false)
VORIX_TEST_COMPONENT(AudioBehaviour, TestQuietBehaviour, true)
VORIX_TEST_COMPONENT(AudioSource, AudioBehaviour, false)
VORIX_TEST_COMPONENT(AudioListener, AudioBehaviour, false)
VORIX_TEST_COMPONENT(AudioFilter, TestQuietBehaviour, true)
VORIX_TEST_COMPONENT(AudioLowPassFilter, AudioFilter, false)
#undef VORIX_TEST_COMPONENT

// Enters the stand-ins that the engine does not register itself, then rebuilds the class tree.
void RegisterStandInClasses()
{
    // Guards against a second registration when the suite is set up again in the same process, as
    // happens when gtest repeats the tests.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClassInfoOf<MeshRenderer>();
    RegisterClassInfoOf<MeshFilter>();
    RegisterClassInfoOf<BoxCollider>();
    RegisterClassInfoOf<SphereCollider>();
    RegisterClassInfoOf<CapsuleCollider>();
    RegisterClassInfoOf<MeshCollider>();
    RegisterClassInfoOf<Rigidbody>();
    RegisterClassInfoOf<HingeJoint>();
    RegisterClassInfoOf<Camera>();
    RegisterClassInfoOf<AudioSource>();
    RegisterClassInfoOf<AudioListener>();
    RegisterClassInfoOf<AudioLowPassFilter>();
    // Has to follow the registrations, because the tests depend on the new classes' place in the
    // tree, for instance on AudioSource counting as an AudioBehaviour.
    InitializeAllClasses();
}

class GameObjectUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterStandInClasses(); }

    void TearDown() override
    {
        // IDs are turned into pointers only now, so the fixture never holds on to the address of
        // an object across a test.
        for (int32_t id : m_Made)
            DestroyObjectNow(InstanceIDToObject(id));
    }

    // The object starts with no components at all, not even a Transform, so whatever
    // ComponentNames lists later was added by the test or by the rules.
    GameObject& Make(const char* name = "Thing")
    {
        GameObject* gameObject = CreateGameObject(name, {});
        m_Made.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    // Puts a game object made by some other call on the clean-up list. The pointer must not be
    // null, as it is dereferenced at once.
    GameObject& Keep(GameObject* gameObject)
    {
        m_Made.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    // Joins the class names in index order with single spaces, so a comparison checks the order as
    // well as the set. Two components give "Transform MeshRenderer", and none gives an empty
    // string.
    static std::string ComponentNames(const GameObject& gameObject)
    {
        std::string names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names += (i == 0 ? "" : " ") + ClassIDToName(gameObject.GetComponentClassIDAtIndex(i));
        return names;
    }

    // For set-up steps that are meant to succeed; a refusal shows up as a test failure carrying
    // its error text.
    static Component& Add(GameObject& gameObject, int32_t classID)
    {
        std::string error;
        Component* component = AddComponent(gameObject, classID, nullptr, &error);
        EXPECT_NE(component, nullptr) << error;
        return *component;
    }

private:
    std::vector<int32_t> m_Made;
};

TEST_F(GameObjectUtilityTest, AddingARendererAddsItsTransformFirst)
{
    GameObject& gameObject = Make();
    // A marker text: finding it unchanged afterwards shows that a successful add does not write to
    // the error string.
    std::string error = "untouched";
    Component* renderer = AddComponent(gameObject, ClassID::MeshRenderer, nullptr, &error);
    ASSERT_NE(renderer, nullptr);
    // Only the renderer was asked for. The Transform it requires came along by itself and took the
    // first index.
    EXPECT_EQ(ComponentNames(gameObject), "Transform MeshRenderer");
    EXPECT_EQ(renderer->GetGameObjectPtr(), &gameObject);
    EXPECT_TRUE(renderer->IsActive());
    EXPECT_EQ(error, "untouched");
}

// One attempt to add a component. A refusal may report through the error string or through the
// log, so the two texts are kept apart and an empty one means that channel must stay silent.
struct AddCase
{
    const char* what;
    // Added in this order before the attempt. They may pull in others: HingeJoint alone already
    // gives Transform, Rigidbody and HingeJoint.
    std::vector<int32_t> before;
    int32_t add;
    bool added;
    const char* error;
    const char* logged;
    // The full component list after the attempt, which also shows what a refused add leaves
    // behind.
    const char* after;
};

// A refusal can still change the object: asking for the abstract Collider leaves the Transform
// that was added for it, while the filter without audio leaves nothing. That filter is also the
// one case that reports through the log and keeps the error string empty. The second hinge joint
// is accepted and reuses the Rigidbody already there.
TEST_F(GameObjectUtilityTest, AddComponentFollowsTheRules)
{
    // clang-format off
    const AddCase cases[] = {
        {"second box collider", {ClassID::BoxCollider}, ClassID::BoxCollider, false,
         "Can't add component 'BoxCollider' to Thing because such a component is already added to the game object!",
         "", "Transform BoxCollider"},
        {"sphere beside box", {ClassID::BoxCollider}, ClassID::SphereCollider, true, "", "",
         "Transform BoxCollider SphereCollider"},
        {"second hinge joint", {ClassID::HingeJoint}, ClassID::HingeJoint, true, "", "",
         "Transform Rigidbody HingeJoint HingeJoint"},
        {"abstract collider", {}, ClassID::Collider, false,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead.",
         "", "Transform"},
        {"not a component", {}, ClassID::GameObject, false,
         "Can't add component because 'GameObject' is not derived from Component.", "", ""},
        {"filter without audio", {}, ClassID::AudioLowPassFilter, false, "",
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object "
         "'Thing' first.",
         ""},
        {"filter beside a listener", {ClassID::AudioListener}, ClassID::AudioLowPassFilter, true, "", "",
         "Transform AudioListener AudioLowPassFilter"},
        {"second transform", {ClassID::Transform}, ClassID::Transform, false,
         "Can't add component 'Transform' to Thing because such a component is already added to the game object!",
         "", "Transform"},
    };
    // clang-format on
    for (const AddCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, with the default name "Thing" that the expected messages
        // quote.
        GameObject& gameObject = Make();
        for (int32_t classID : c.before)
            Add(gameObject, classID);
        // Made after the set-up components, so that only messages from the add under test are
        // compared.
        TestLogRecorder log;
        std::string error;
        Component* component = AddComponent(gameObject, c.add, nullptr, &error);
        EXPECT_EQ(component != nullptr, c.added);
        EXPECT_EQ(error, c.error);
        // Compares the first message only, with an empty string standing for an empty log.
        const std::string logged = log.GetMessages().empty() ? "" : log.GetMessages().front();
        EXPECT_EQ(logged, c.logged);
        EXPECT_EQ(ComponentNames(gameObject), c.after);
    }
}

TEST_F(GameObjectUtilityTest, ARefusalWithoutErrorTextStillRefuses)
{
    GameObject& gameObject = Make();
    Add(gameObject, ClassID::BoxCollider);
    // The error pointer may be null; the refusal then shows only in the null result.
    EXPECT_EQ(AddComponent(gameObject, ClassID::BoxCollider, nullptr, nullptr), nullptr);
    EXPECT_EQ(ComponentNames(gameObject), "Transform BoxCollider");
}

TEST_F(GameObjectUtilityTest, ATransformWithDependantsCannotBeRemoved)
{
    GameObject& gameObject = Make();
    Component& renderer = Add(gameObject, ClassID::MeshRenderer);
    Component& filter = Add(gameObject, ClassID::MeshFilter);
    // No line above added the Transform by name. It arrived with the renderer, so it has to be
    // looked up.
    Component& transform = *gameObject.FindComponentByClassID(ClassID::Transform);

    std::string error;
    EXPECT_FALSE(TryRemoveComponent(transform, kNormalDeactivate, &error));
    // The message names each dependant in component order, separated by commas.
    EXPECT_EQ(error, "Can't remove Transform because MeshRenderer, MeshFilter depends on it");
    EXPECT_EQ(ComponentNames(gameObject), "Transform MeshRenderer MeshFilter");

    EXPECT_TRUE(TryRemoveComponent(renderer, kNormalDeactivate, &error));
    // Removing an attached component empties the error string, so the text of the earlier refusal
    // does not linger.
    EXPECT_EQ(error, "");
    EXPECT_EQ(renderer.GetGameObjectPtr(), nullptr);
    // Removal only detaches the component. It no longer belongs to the game object, so the test
    // has to destroy it itself.
    DestroyObjectNow(&renderer);
    // The same request again with one dependant fewer: the list in the message shrinks to
    // MeshFilter, and once that is gone the removal succeeds.
    EXPECT_FALSE(TryRemoveComponent(transform, kNormalDeactivate, &error));
    EXPECT_EQ(error, "Can't remove Transform because MeshFilter depends on it");
    EXPECT_TRUE(TryRemoveComponent(filter, kNormalDeactivate, &error));
    DestroyObjectNow(&filter);
    EXPECT_TRUE(TryRemoveComponent(transform, kNormalDeactivate, &error));
    DestroyObjectNow(&transform);
    EXPECT_EQ(ComponentNames(gameObject), "");
}

// A filter needs some audio behaviour: the last audio source or listener under it stays.
TEST_F(GameObjectUtilityTest, TheLastComponentOfARequiredBaseClassStays)
{
    GameObject& gameObject = Make();
    Component& source = Add(gameObject, ClassID::AudioSource);
    // Unlike a BoxCollider, an AudioSource may be added twice. That gives three components able to
    // meet the filter's need: two sources and a listener.
    Component& secondSource = Add(gameObject, ClassID::AudioSource);
    Component& listener = Add(gameObject, ClassID::AudioListener);
    Add(gameObject, ClassID::AudioLowPassFilter);

    std::string error;
    // Allowed because the second source and the listener still satisfy the filter. The next
    // removal passes for the same reason, with the listener alone remaining.
    EXPECT_TRUE(TryRemoveComponent(source, kNormalDeactivate, &error)) << error;
    DestroyObjectNow(&source);
    EXPECT_TRUE(TryRemoveComponent(secondSource, kNormalDeactivate, &error)) << error;
    DestroyObjectNow(&secondSource);
    // Now nothing else derived from AudioBehaviour is left. The filter does not count for itself,
    // since its own base is AudioFilter.
    EXPECT_FALSE(TryRemoveComponent(listener, kNormalDeactivate, &error));
    EXPECT_EQ(error, "Can't remove AudioListener because AudioLowPassFilter depends on it");
    EXPECT_EQ(ComponentNames(gameObject), "Transform AudioListener AudioLowPassFilter");
}

TEST_F(GameObjectUtilityTest, ADetachedComponentCountsAsRemoved)
{
    // Produced directly, so it belongs to no game object and is not on the fixture's clean-up
    // list; the test destroys it at the end.
    Component* loose = static_cast<Component*>(Object::Produce(ClassID::MeshFilter, 0, nullptr, kCreateObjectDefault));
    std::string error = "untouched";
    EXPECT_TRUE(TryRemoveComponent(*loose, kNormalDeactivate, &error));
    // Here the error string keeps its old text, whereas removing an attached component empties it.
    EXPECT_EQ(error, "untouched");
    DestroyObjectNow(loose);
}

TEST_F(GameObjectUtilityTest, AddComponentFromNameTakesClassNames)
{
    GameObject& gameObject = Make();
    std::string error;
    // The name may carry the "VorixEngine." prefix; the plain names below go through the same
    // lookup.
    Component* camera = AddComponentFromName(gameObject, "VorixEngine.Camera", &error);
    ASSERT_NE(camera, nullptr) << error;
    EXPECT_EQ(camera->GetClassID(), ClassID::Camera);
    EXPECT_EQ(ComponentNames(gameObject), "Transform Camera");

    EXPECT_EQ(AddComponentFromName(gameObject, "NoSuchThing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'NoSuchThing' doesn't exist!");
    // A class that exists but is no component gets the same message as when it is added by ID.
    EXPECT_EQ(AddComponentFromName(gameObject, "GameObject", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'GameObject' is not derived from Component.");
}

TEST_F(GameObjectUtilityTest, CreateGameObjectLogsAndSkipsWhatCannotBeAdded)
{
    TestLogRecorder log;
    // One bad name does not stop the rest: the unknown class is logged, the first MeshFilter is
    // added with its Transform, and the second is logged as a duplicate.
    GameObject& gameObject = Keep(CreateGameObject("Made", {"NoSuchThing", "MeshFilter", "MeshFilter"}));
    EXPECT_STREQ(gameObject.GetName(), "Made");
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_EQ(ComponentNames(gameObject), "Transform MeshFilter");
    // An assertion, because the next lines index both messages. They come in the order of the
    // names in the list.
    ASSERT_EQ(log.GetMessages().size(), 2u);
    EXPECT_EQ(log.GetMessages()[0], "Can't add component because class 'NoSuchThing' doesn't exist!");
    EXPECT_EQ(log.GetMessages()[1], "Can't add component 'MeshFilter' to Made because such a component is already "
                                    "added to the game object!");
}

TEST_F(GameObjectUtilityTest, PrimitivesCarryTheirShapesComponents)
{
    struct PrimitiveCase
    {
        int32_t kind;
        const char* name;
        const char* components;
    };
    // Cylinder shares the CapsuleCollider with Capsule. In each row the collider sits between the
    // MeshFilter and the MeshRenderer, and that order is part of what is checked.
    const PrimitiveCase cases[] = {
        {kPrimitiveSphere, "Sphere", "Transform MeshFilter SphereCollider MeshRenderer"},
        {kPrimitiveCapsule, "Capsule", "Transform MeshFilter CapsuleCollider MeshRenderer"},
        {kPrimitiveCylinder, "Cylinder", "Transform MeshFilter CapsuleCollider MeshRenderer"},
        {kPrimitiveCube, "Cube", "Transform MeshFilter BoxCollider MeshRenderer"},
        {kPrimitivePlane, "Plane", "Transform MeshFilter MeshCollider MeshRenderer"},
    };
    TestLogRecorder log;
    for (const PrimitiveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* primitive = CreatePrimitive(c.kind);
        // Must stop the test on null before Keep dereferences the pointer.
        ASSERT_NE(primitive, nullptr);
        Keep(primitive);
        EXPECT_STREQ(primitive->GetName(), c.name);
        EXPECT_EQ(ComponentNames(*primitive), c.components);
    }
    // Numbers that match no primitive kind give null, so there is nothing to keep for the
    // clean-up.
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
}
} // namespace
