/*
 * Drives game objects through their public calls and checks what their components observe. The
 * test components write short lines such as "recorder awake 8" into one shared list,
 * SceneEvents(), and most checks compare that whole list, so order and absence count as much as
 * content. A test usually builds a game object with Make, clears the list to drop what the
 * building logged, makes one change and compares. Objects left over at the end are destroyed by
 * the fixture, so a test that destroys one itself first calls Forget.
 */
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

// Owns the game objects a test makes. m_Made must hold only live pointers when TearDown runs,
// because it destroys each entry without checking whether the test has already done so.
class GameObjectTest : public ::testing::Test
{
protected:
    // The event list outlives a single test, and destroying the leftovers in TearDown logs events
    // too. Clearing at the start therefore also drops what the previous test's cleanup wrote.
    void SetUp() override { SceneEvents().clear(); }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectNow(gameObject);
    }

    // Destroyed at the end of the test unless the test destroys it and says so.
    GameObject* Make(const char* name, std::initializer_list<int32_t> components, bool active = true)
    {
        // The pointer is recorded as soon as the object exists, so a test that stops early at a
        // failed ASSERT still has it destroyed.
        m_Made.push_back(MakeGameObject(name, components, active));
        return m_Made.back();
    }
    // Gives up the fixture's ownership without destroying anything; the caller must then destroy
    // the object. A pointer that is not in the list is ignored.
    void Forget(GameObject* gameObject) { std::erase(m_Made, gameObject); }

    // The cast is unchecked, so T must match the class at that index: with {Listener, Recorder},
    // index 1 may only be asked for as a TestRecorderComponent.
    template <class T> T& ComponentAt(GameObject& gameObject, int index)
    {
        return static_cast<T&>(gameObject.GetComponentAtIndex(index));
    }

    const EngineMessages& messages = GetEngineMessages();

private:
    std::vector<GameObject*> m_Made;
};

// Names components by position so that their log lines can be told apart. There may be fewer tags
// than components but not more, and the game object may hold only recorders and listeners, since
// whatever is not exactly a Recorder is cast to TestListenerComponent.
void SetTags(GameObject& gameObject, std::initializer_list<const char*> tags)
{
    int i = 0;
    for (const char* tag : tags)
    {
        Component& component = gameObject.GetComponentAtIndex(i++);
        if (component.GetClassID() == SceneTestClassID::Recorder)
            static_cast<TestRecorderComponent&>(component).tag = tag;
        else
            static_cast<TestListenerComponent&>(component).tag = tag;
    }
}
} // namespace

TEST_F(GameObjectTest, ComponentsAreAttachedInOrderAndAwokenByTheGameObjectsState)
{
    // Starting empty and inactive separates the two ways to awake: the first two components are
    // added before activation, the second recorder after it.
    GameObject* gameObject = Make("Thing", {}, false);
    TestRecorderComponent* first = AddTestComponent<TestRecorderComponent>(*gameObject);
    first->tag = "first";
    TestListenerComponent* listener = AddTestComponent<TestListenerComponent>(*gameObject);
    gameObject->Activate();
    TestRecorderComponent* second = AddTestComponent<TestRecorderComponent>(*gameObject);

    ASSERT_EQ(gameObject->GetComponentCount(), 3);
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(0), first);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), SceneTestClassID::Listener);
    EXPECT_EQ(gameObject->GetComponentIndex(second), 2);
    // Null is not found rather than an error, and gives -1 like a missing component.
    EXPECT_EQ(gameObject->GetComponentIndex(nullptr), -1);
    EXPECT_EQ(&second->GetGameObject(), gameObject);
    EXPECT_TRUE(second->IsActive());
    // Added while inactive: awake 0 (before the test names it); activation: awake 8; the listener
    // hears its own addition and the later one; the mask is computed once something is added to
    // the active game object, and every component hears of it.
    EXPECT_EQ(SceneEvents(),
              (Events{"recorder awake 0", "listener OnDidAddComponent TestListenerComponent", "first awake 8",
                      "recorder awake 8", "listener OnDidAddComponent recorder", "first mask 0", "recorder mask 0"}));
    // The search accepts derived classes, so asking for the base class Component returns the first
    // entry in the list.
    EXPECT_EQ(gameObject->FindComponentByClassID(ClassID::Component), first);
    EXPECT_EQ(gameObject->FindComponentByClassID(SceneTestClassID::Listener), listener);
    EXPECT_EQ(gameObject->FindComponentByClassID(ClassID::Transform), nullptr);
    EXPECT_EQ(gameObject->CountDerivedComponents(SceneTestClassID::Recorder), 2);
    // Counting by the base class takes in both recorders and the listener, 2 + 1 = 3.
    EXPECT_EQ(gameObject->CountDerivedComponents(ClassID::Component), 3);
}

TEST_F(GameObjectTest, MessagesReachTheHandlingClassesInListOrderIncludingDerivedClasses)
{
    GameObject* gameObject =
        Make("Thing", {SceneTestClassID::Listener, SceneTestClassID::Recorder, SceneTestClassID::DerivedListener});
    // Drops the lines logged while the game object was built, so the next comparison sees only
    // what SetLayer causes.
    SceneEvents().clear();

    gameObject->SetLayer(3);
    EXPECT_EQ(SceneEvents(), (Events{"listener OnLayersChanged", "derived OnLayersChanged"}));
    EXPECT_EQ(gameObject->GetLayer(), 3u);
    // The mask is one bit at the layer's position: layer 3 gives 1 << 3 = 8.
    EXPECT_EQ(gameObject->GetLayerMask(), 8u);
    EXPECT_TRUE(gameObject->WillHandleMessage(messages.layersChanged));
    EXPECT_FALSE(gameObject->WillHandleMessage(messages.applicationQuit));

    SceneEvents().clear();
    MessageData data;
    SendMessageToComponent(gameObject->GetComponentAtIndex(2), messages.layersChanged, &data);
    // The recorder has no handler for this message, so sending it directly does nothing and only
    // the derived listener's line appears below.
    SendMessageToComponent(gameObject->GetComponentAtIndex(1), messages.layersChanged, &data);
    EXPECT_EQ(SceneEvents(), (Events{"derived OnLayersChanged"}));

    // A handler that adds a component changes the walk: the new listener is reached too.
    SceneEvents().clear();
    // The new component gets its tag only after AddTestComponent returns. While its addition is
    // being announced it still logs as "listener", and it is "added" by the time the walk reaches
    // it.
    ComponentAt<TestListenerComponent>(*gameObject, 0).onMessage = [](TestListenerComponent& self) {
        AddTestComponent<TestListenerComponent>(self.GetGameObject())->tag = "added";
    };
    gameObject->SetTag(0);
    // SetTag sends the same message as SetLayer. The first listener's handler runs the whole
    // addition inside the walk: all three listeners hear of it in list order, then the recorder
    // gets the mask. Only then does the walk go on to the derived listener and the new one at the
    // end.
    EXPECT_EQ(SceneEvents(), (Events{"listener OnLayersChanged", "listener OnDidAddComponent TestListenerComponent",
                                     "derived OnDidAddComponent TestListenerComponent",
                                     "listener OnDidAddComponent TestListenerComponent", "recorder mask 0",
                                     "derived OnLayersChanged", "added OnLayersChanged"}));
}

TEST_F(GameObjectTest, LayersOutsideZeroToThirtyOneAreRefusedWithTheMessage)
{
    GameObject* gameObject = Make("Thing", {});
    TestLogRecorder log;
    struct Case
    {
        int32_t layer;
        uint32_t expected;
        // A running total, not a count per case, because one log recorder lives through the whole
        // loop.
        size_t messages;
    };
    // A refused layer leaves the previous one in place, so the order of the cases matters: 32 and
    // -1 still read 31 from the first case, and 1000 reads 0 from the case before it. The total
    // rises only on those three refusals.
    const Case cases[] = {{31, 31, 0}, {32, 31, 1}, {-1, 31, 2}, {0, 0, 2}, {1000, 0, 3}};
    for (const Case& c : cases)
    {
        gameObject->SetLayer(c.layer);
        EXPECT_EQ(gameObject->GetLayer(), c.expected) << c.layer;
        EXPECT_EQ(log.CountContaining("A game object can only be in one layer. The layer needs to be in the range "
                                      "[0...32]"),
                  c.messages)
            << c.layer;
    }
}

TEST_F(GameObjectTest, TagsMoveActiveGameObjectsBetweenTheActiveLists)
{
    GameObject* a = Make("A", {});
    GameObject* b = Make("B", {});
    GameObject* c = Make("C", {});
    GameObject* hidden = Make("Hidden", {}, false);
    a->SetTag(7);
    hidden->SetTag(7);
    EXPECT_EQ(FindGameObjectWithTag(7), a);
    // B and C are active with tag 0, yet nothing is found: tag 0 means untagged and is not
    // searchable.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(5), nullptr);

    // Re-linking appends: c joins the tagged list after a, then b after c.
    c->SetTag(7);
    b->SetTag(7);
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(7, found);
    // The order is that of tagging, not of creation: B was made before C but tagged after it.
    // Hidden has the tag too and is left out while inactive.
    EXPECT_EQ(found, (std::vector<GameObject*>{a, c, b}));

    a->Deactivate(kNormalDeactivate);
    EXPECT_EQ(FindGameObjectWithTag(7), c);
    hidden->Activate();
    a->Activate();
    found.clear();
    FindGameObjectsWithTag(7, found);
    // Deactivating took A out of the list, leaving C and B. Activation appends, so Hidden comes
    // next and A, formerly first, is now last.
    EXPECT_EQ(found, (std::vector<GameObject*>{c, b, hidden, a}));
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(GameObjectTest, RemovalAnnouncesBeforeDetachingAndDeactivatesOnlyOnActiveGameObjects)
{
    GameObject* gameObject = Make("Thing", {SceneTestClassID::Listener, SceneTestClassID::Recorder});
    TestRecorderComponent& recorder = ComponentAt<TestRecorderComponent>(*gameObject, 1);

    // A component of another game object: announced, nothing else changes.
    GameObject* other = Make("Other", {SceneTestClassID::Recorder});
    Component* stranger = other->GetComponentPtrAtIndex(0);
    SceneEvents().clear();
    gameObject->RemoveComponent(stranger, kNormalDeactivate);
    EXPECT_EQ(SceneEvents(), (Events{"listener OnDidRemoveComponent recorder"}));
    EXPECT_EQ(gameObject->GetComponentCount(), 2);
    EXPECT_EQ(&stranger->GetGameObject(), other);

    SceneEvents().clear();
    gameObject->RemoveComponent(&recorder, kDestroyedComponentDeactivate);
    // The announcement comes while the recorder is still attached, and the deactivation follows.
    // The logged 2 goes with kDestroyedComponentDeactivate; destroying a whole game object logs 0
    // instead.
    EXPECT_EQ(SceneEvents(), (Events{"listener OnDidRemoveComponent recorder", "recorder deactivate 2"}));
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    // Removal detaches the component but does not free it, so the reference stays valid. With no
    // game object to take a name from, GetName falls back to the class name.
    EXPECT_EQ(recorder.GetGameObjectPtr(), nullptr);
    EXPECT_FALSE(recorder.IsActive());
    EXPECT_STREQ(recorder.GetName(), "TestRecorderComponent");

    // The leaving listener hears its own removal; an inactive game object deactivates nothing.
    gameObject->AddComponentInternal(&recorder);
    gameObject->Deactivate(kNormalDeactivate);
    SceneEvents().clear();
    Component* listener = gameObject->GetComponentPtrAtIndex(0);
    gameObject->RemoveComponent(listener, kNormalDeactivate);
    EXPECT_EQ(SceneEvents(), (Events{"listener OnDidRemoveComponent TestListenerComponent"}));
    // A removed component no longer goes away with its game object, so the test must free it. The
    // recorder was put back in the list and is destroyed with the game object in TearDown.
    DestroyObjectNow(listener);
}

TEST_F(GameObjectTest, DestroyingAnActiveGameObjectDeactivatesAndDestroysItsComponentsLastFirst)
{
    GameObject* gameObject =
        Make("Thing", {SceneTestClassID::Recorder, SceneTestClassID::Recorder, SceneTestClassID::Recorder});
    SetTags(*gameObject, {"a", "b", "c"});
    SceneEvents().clear();
    // Without this, TearDown would destroy the same pointer a second time.
    Forget(gameObject);
    DestroyObjectNow(gameObject);
    // Each component is deactivated and destroyed before the next one is touched, rather than all
    // being deactivated first.
    EXPECT_EQ(SceneEvents(), (Events{"c deactivate 0", "c destroyed", "b deactivate 0", "b destroyed", "a deactivate 0",
                                     "a destroyed"}));

    // Inactive: destroyed without deactivation.
    GameObject* inactive = Make("Off", {SceneTestClassID::Recorder}, false);
    SetTags(*inactive, {"x"});
    SceneEvents().clear();
    Forget(inactive);
    DestroyObjectNow(inactive);
    EXPECT_EQ(SceneEvents(), (Events{"x destroyed"}));
}

TEST_F(GameObjectTest, APersistentGameObjectLeavesItsComponentsAlive)
{
    GameObject* gameObject = Make("Stored", {SceneTestClassID::Recorder});
    Component* component = gameObject->GetComponentPtrAtIndex(0);
    const int32_t componentID = component->GetInstanceID();
    // Being persistent is what changes the outcome: the same destruction on an ordinary game
    // object would take the recorder with it.
    gameObject->SetPersistent(true);
    SceneEvents().clear();
    Forget(gameObject);
    DestroyObjectNow(gameObject);
    EXPECT_TRUE(SceneEvents().empty());
    EXPECT_EQ(InstanceIDToObject(componentID), component);
    // The component survived its game object and has no owner left, so it is destroyed here by
    // hand.
    DestroyObjectNow(component);
}

TEST_F(GameObjectTest, DestroyGameObjectWithComponentsFreesEverything)
{
    GameObject* gameObject = Make("Unused", {SceneTestClassID::Recorder, SceneTestClassID::Listener});
    // The IDs are read beforehand because the pointers may not be used after the call; looking the
    // IDs up is how the test can tell that the objects are gone.
    const int32_t gameObjectID = gameObject->GetInstanceID();
    const int32_t listenerID = gameObject->GetComponentPtrAtIndex(1)->GetInstanceID();
    gameObject->SetPersistent(true);
    SceneEvents().clear();
    Forget(gameObject);
    DestroyGameObjectWithComponents(gameObject);
    // Persistence does not spare the components here, and no deactivation is logged although the
    // game object was active. The listener logs nothing when destroyed, so its end is checked
    // through its ID below.
    EXPECT_EQ(SceneEvents(), (Events{"recorder destroyed"}));
    EXPECT_EQ(InstanceIDToObject(gameObjectID), nullptr);
    EXPECT_EQ(InstanceIDToObject(listenerID), nullptr);
}

// A component freed with its game object may look through the game object's list from its
// destructor (a script looking for its camera): the components freed before it are gone from
// the list, the ones after it are still there.
TEST_F(GameObjectTest, ComponentsFreedWithTheirGameObjectSeeOnlyLiveSiblings)
{
    GameObject* gameObject =
        Make("Rig", {SceneTestClassID::Listener, SceneTestClassID::Recorder, SceneTestClassID::Listener});
    auto& recorder = ComponentAt<TestRecorderComponent>(*gameObject, 1);
    Component* last = gameObject->GetComponentPtrAtIndex(2);
    std::vector<Component*> seen;
    // Runs from inside the recorder's destruction, when the game object must still be reachable
    // and its list readable.
    recorder.onDestroy = [&](TestRecorderComponent& self) {
        GameObject& owner = self.GetGameObject();
        for (int i = 0; i < owner.GetComponentCount(); ++i)
            seen.push_back(owner.GetComponentPtrAtIndex(i));
    };
    gameObject->SetPersistent(true);
    Forget(gameObject);
    DestroyGameObjectWithComponents(gameObject);
    // Components are freed first to last here, the reverse of DestroyObjectNow. The recorder does
    // not see itself either, so an entry leaves the list before its component is destroyed.
    EXPECT_EQ(seen, (std::vector<Component*>{last}));
}

TEST_F(GameObjectTest, TheSupportedMessageMaskIsUnknownWhileInactiveAndRefreshedOnListChanges)
{
    GameObject* gameObject = Make("Thing", {SceneTestClassID::Recorder}, false);
    TestRecorderComponent& recorder = ComponentAt<TestRecorderComponent>(*gameObject, 0);
    recorder.tag = "first";
    recorder.supported = kSupportsWillRenderObject;
    gameObject->RefreshSupportedMessages();
    EXPECT_EQ(gameObject->GetSupportedMessages(), GameObject::kSupportedMessagesUnknown);
    // Activation alone does not compute the mask; it stays unknown until the list of the active
    // game object changes or a refresh is asked for.
    gameObject->Activate();
    EXPECT_EQ(gameObject->GetSupportedMessages(), GameObject::kSupportedMessagesUnknown);

    SceneEvents().clear();
    TestRecorderComponent* second = AddTestComponent<TestRecorderComponent>(*gameObject);
    EXPECT_EQ(gameObject->GetSupportedMessages(), static_cast<uint32_t>(kSupportsWillRenderObject));
    // The mask combines what the components support: 16 from the first and nothing from the
    // second. Both are told the combined value, not their own.
    EXPECT_EQ(SceneEvents(), (Events{"recorder awake 8", "first mask 16", "recorder mask 16"}));

    // An unchanged mask tells nobody.
    SceneEvents().clear();
    gameObject->RefreshSupportedMessages();
    EXPECT_TRUE(SceneEvents().empty());

    // Setting the field does not refresh anything by itself. The removal below does, and since the
    // first recorder's bit leaves with it, only the second's remains.
    second->supported = kSupportsCollisionStay;
    gameObject->RemoveComponent(&recorder, kNormalDeactivate);
    EXPECT_EQ(gameObject->GetSupportedMessages(), static_cast<uint32_t>(kSupportsCollisionStay));
    EXPECT_EQ(gameObject->UpdateSupportedMessages(), static_cast<uint32_t>(kSupportsCollisionStay));
    DestroyObjectNow(&recorder);
}

TEST_F(GameObjectTest, AMessageToAllActiveGameObjectsSkipsThoseAHandlerDestroyedOrDeactivated)
{
    // The order of creation matters: Newer is visited first, then Middle, then Older, so Newer's
    // handler acts on objects the walk has yet to reach.
    GameObject* older = Make("Older", {SceneTestClassID::Listener});
    GameObject* inactive = Make("Inactive", {SceneTestClassID::Listener}, false);
    GameObject* middle = Make("Middle", {SceneTestClassID::Listener});
    GameObject* newer = Make("Newer", {SceneTestClassID::Listener});
    SetTags(*older, {"older"});
    SetTags(*inactive, {"inactive"});
    SetTags(*middle, {"middle"});
    SetTags(*newer, {"newer"});

    // Ascending instance IDs: the newest run-time object first.
    ComponentAt<TestListenerComponent>(*newer, 0).onMessage = [&](TestListenerComponent&) {
        // The handler destroys an object the fixture owns, so the fixture has to let go of it
        // first.
        Forget(older);
        DestroyObjectNow(older);
    };
    SceneEvents().clear();
    MessageData data;
    SendMessageToAllActiveGameObjects(messages.layersChanged, &data);
    // Newer destroys Older, Middle is still reached, and the walk passes over the destroyed object
    // instead of using a stale pointer. Inactive is never called.
    EXPECT_EQ(SceneEvents(), (Events{"newer OnLayersChanged", "middle OnLayersChanged"}));

    // Replaces the first handler, which must not run again because Older is already gone.
    ComponentAt<TestListenerComponent>(*newer, 0).onMessage = [&](TestListenerComponent&) {
        middle->Deactivate(kNormalDeactivate);
    };
    SceneEvents().clear();
    SendMessageToAllActiveGameObjects(messages.layersChanged, &data);
    EXPECT_EQ(SceneEvents(), (Events{"newer OnLayersChanged"}));
}

TEST_F(GameObjectTest, NamesHideFlagsAndCopiedLinks)
{
    GameObject* gameObject = Make("Original", {SceneTestClassID::Recorder, SceneTestClassID::Listener});
    Component& component = gameObject->GetComponentAtIndex(1);
    EXPECT_STREQ(component.GetName(), "Original");
    // A component has no name of its own: reading and setting go through to its game object.
    component.SetName("Renamed");
    EXPECT_STREQ(gameObject->GetName(), "Renamed");
    // Clears the mark left by the earlier changes, so that only the SetName below can account for
    // it.
    gameObject->ClearDirty();
    gameObject->SetName("Again");
    EXPECT_TRUE(gameObject->IsDirty());

    gameObject->SetHideFlags(5);
    EXPECT_EQ(gameObject->GetHideFlags(), 5);
    EXPECT_EQ(component.GetHideFlags(), 5);
    // Components added later take the game object's flags.
    EXPECT_EQ(AddTestComponent<TestRecorderComponent>(*gameObject)->GetHideFlags(), 5);

    // After this the component no longer knows its game object, and the hide flags it took from it
    // are back to 0.
    component.ClearCopiedLinks();
    EXPECT_EQ(component.GetHideFlags(), 0);
    EXPECT_EQ(component.GetGameObjectPtr(), nullptr);
    // Layer and tag are set to values other than 0 first, so that the zeros after Reset show it
    // did something.
    gameObject->SetLayer(4);
    gameObject->SetTag(6);
    gameObject->Reset();
    EXPECT_EQ(gameObject->GetLayer(), 0u);
    EXPECT_EQ(gameObject->GetTag(), 0u);
    EXPECT_FALSE(gameObject->IsStatic());
}

TEST_F(GameObjectTest, DestroyedComponentsArePostedToTheirObservers)
{
    NotificationManager* notifications = static_cast<NotificationManager*>(
        Object::Produce(ClassID::NotificationManager, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kNotificationManager] = notifications;
    GameObject* gameObject = Make("Thing", {SceneTestClassID::Recorder, SceneTestClassID::Recorder});
    Component* watched = gameObject->GetComponentPtrAtIndex(1);

    // The callback captures nothing and can reach the vector only because it is static. A static
    // keeps its content when the test is repeated in one process, hence the clear.
    static std::vector<Object*> posted;
    posted.clear();
    notifications->Subscribe(
        messages.destroyedComponent, [](Object* sender, void*) { posted.push_back(sender); }, &posted, watched);
    gameObject->RemoveComponent(watched, kDestroyedComponentDeactivate);
    DestroyObjectNow(watched);
    // Exactly one post is expected over the removal and the destruction together. The pointer is
    // only compared, since the component is already gone.
    EXPECT_EQ(posted, (std::vector<Object*>{watched}));
    DestroyObjectNow(notifications);
}

TEST_F(GameObjectTest, TheFieldListsOfGameObjectsAndComponents)
{
    GameObject* gameObject = Make("Stored", {SceneTestClassID::Recorder, SceneTestClassID::Listener});
    gameObject->SetLayer(9);
    gameObject->SetTag(3);
    const TypeTree tree = FieldTree(*gameObject);
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Version, 3);
    // Each child reads name, type and flags, in the order in which the fields are stored.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_Component:vector:65633", "m_Layer:unsigned int:0",
                                                          "m_Name:string:0", "m_Tag:UInt16:0", "m_IsActive:UInt8:1"}));
    // An entry of the component list is a pair: the class ID first, then the reference to the
    // component.
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_Component.Array.data")),
              (std::vector<std::string>{"first:int:65633", "second:PPtr<Component>:65633"}));
    Component& component = gameObject->GetComponentAtIndex(1);
    EXPECT_EQ(ChildrenOf(FieldTree(component)), (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633"}));

    // A memory copy: references as instance IDs, resolved on first use.
    GameObject* copy = static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    EXPECT_TRUE(ReadFields(*copy, WriteFields(*gameObject)));
    EXPECT_STREQ(copy->GetName(), "Stored");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 3u);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(1), SceneTestClassID::Listener);
    // Copying the fields does not duplicate components: the copy's reference leads to the
    // original's own listener.
    EXPECT_EQ(copy->GetComponentPtrAtIndex(1), &component);
    // Destroying a game object also destroys the components it lists, and the copy lists the
    // original's. The links must be dropped first, or the original would be left with freed
    // components.
    copy->ClearCopiedLinks();
    DestroyObjectNow(copy);

    // The remapping pass visits each component reference and stores the new IDs.
    RecordingIDFunctor functor;
    const int32_t listenerID = component.GetInstanceID();
    // Maps the listener's ID to 0, the ID of no object, so that the pass turns the reference into
    // null.
    functor.remap = {{listenerID, 0}};
    RemapFields(*gameObject, functor, true);
    ASSERT_EQ(functor.visited.size(), 2u);
    // References are visited in list order, so entry 1 is the listener. It is recorded with its
    // old ID, from before the remapping, and the flags seen in the field list above.
    EXPECT_EQ(functor.visited[1], (std::pair<int32_t, TransferMetaFlags>{listenerID, 65633}));
    EXPECT_EQ(gameObject->GetComponentPtrAtIndex(1), nullptr);
    // The entry now holds a null reference and cannot be found by its component, so it is removed
    // by index. The listener itself still exists outside the list and is destroyed separately.
    gameObject->RemoveComponentAtIndex(1, kNormalDeactivate);
    DestroyObjectNow(&component);
}
