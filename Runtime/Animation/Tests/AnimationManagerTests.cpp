// The animation manager's update passes over its two lists, and the firing of animation events
// at the scripts of a game object.
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The time and animation managers in their slots, and game objects that are destroyed at the end.
class AnimationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Install(ManagerContext::kTimeManager, ClassID::TimeManager);
        Install(ManagerContext::kAnimationManager, ClassID::AnimationManager);
    }
    void TearDown() override
    {
        for (int32_t id : m_GameObjects)
            DestroyObjectNow(InstanceIDToObject(id));
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kAnimationManager));
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kTimeManager));
    }
    void Install(int index, int32_t classID)
    {
        GetManagerContext().m_Managers[index] =
            static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    }

    GameObject& NewGameObject()
    {
        GameObject* gameObject = CreateGameObject("Fish", {});
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    template <class T> T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(CreateAndAddComponent(gameObject, T::GetClassIDStatic(), nullptr, nullptr));
    }
    TestScriptComponent& AddScript(GameObject& gameObject, const char* tag)
    {
        TestScriptComponent& script = Add<TestScriptComponent>(gameObject);
        script.tag = tag;
        return script;
    }
    TestAnimatedComponent& NewAnimated() { return Add<TestAnimatedComponent>(NewGameObject()); }

    std::vector<int32_t> m_GameObjects;
};

std::vector<std::string> Receivers(const RecordingScriptHooks& hooks)
{
    std::vector<std::string> receivers;
    for (const ReceivedEvent& event : hooks.received)
        receivers.push_back(event.receiver);
    return receivers;
}
} // namespace

TEST_F(AnimationManagerTest, FrameAndFixedStepUpdateTheirOwnListsWithTheirTime)
{
    TestAnimatedComponent& frame = NewAnimated();
    TestAnimatedComponent& physics = NewAnimated();
    GetAnimationManager().GetFrameList().PushBack(frame.managerNode);
    GetAnimationManager().GetPhysicsList().PushBack(physics.managerNode);

    TimeManager& time = GetTimeManager();
    time.MoveFrameClockTo(2.5);
    GetAnimationManager().Update();
    EXPECT_EQ(frame.updates, (std::vector<double>{2.5}));
    EXPECT_TRUE(physics.updates.empty());

    ASSERT_TRUE(time.StepFixedTime());
    GetAnimationManager().Update();
    EXPECT_EQ(physics.updates, (std::vector<double>{time.GetFixedTime()}));
    EXPECT_EQ(frame.updates.size(), 1u);
    while (time.StepFixedTime())
    {
    }
}

TEST_F(AnimationManagerTest, ComponentsMayLeaveAndJoinDuringThePass)
{
    TestAnimatedComponent& first = NewAnimated();
    TestAnimatedComponent& second = NewAnimated();
    TestAnimatedComponent& third = NewAnimated();
    TestAnimatedComponent& late = NewAnimated();
    AnimationUpdateList& list = GetAnimationManager().GetFrameList();
    list.PushBack(first.managerNode);
    list.PushBack(second.managerNode);
    list.PushBack(third.managerNode);
    // The first leaves during its own update and takes the third with it; the second brings
    // in a newcomer, which waits for the next pass.
    first.onUpdate = [&](TestAnimatedComponent& self) {
        self.managerNode.RemoveFromList();
        third.managerNode.RemoveFromList();
    };
    second.onUpdate = [&](TestAnimatedComponent&) { list.PushBack(late.managerNode); };

    GetAnimationManager().Update();
    EXPECT_EQ(first.updates.size(), 1u);
    EXPECT_EQ(second.updates.size(), 1u);
    EXPECT_TRUE(third.updates.empty());
    EXPECT_TRUE(late.updates.empty());
    EXPECT_EQ(list.Size(), 2u);

    second.onUpdate = nullptr;
    GetAnimationManager().Update();
    EXPECT_EQ(second.updates.size(), 2u);
    EXPECT_EQ(late.updates.size(), 1u);
    EXPECT_EQ(first.updates.size(), 1u);
}

TEST_F(AnimationManagerTest, EventsReachEveryScriptInComponentOrderWithTheStateLinked)
{
    RecordingScriptHooks hooks;
    GameObject& fish = NewGameObject();
    TestScriptComponent& a = AddScript(fish, "a");
    TestAnimatedComponent& animation = Add<TestAnimatedComponent>(fish);
    AddScript(fish, "b");
    AnimationState state;
    AnimationEvent event;
    event.functionName = "Splash";
    const AnimationState* linkedDuringCall = nullptr;
    a.onEvent = [&](AnimationEvent& received) { linkedDuringCall = received.stateSender; };

    EXPECT_TRUE(FireAnimationEvent(event, &state, animation));
    EXPECT_EQ(Receivers(hooks), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(hooks.received[1].functionName, "Splash");
    EXPECT_EQ(linkedDuringCall, &state);
    EXPECT_EQ(event.stateSender, nullptr);

    // An inactive game object receives nothing.
    hooks.received.clear();
    fish.SetActiveFlag(false);
    EXPECT_TRUE(FireAnimationEvent(event, &state, animation));
    EXPECT_TRUE(hooks.received.empty());
    fish.SetActiveFlag(true);
}

TEST_F(AnimationManagerTest, AScriptThatDestroysItsGameObjectEndsTheFiring)
{
    RecordingScriptHooks hooks;
    GameObject& fish = NewGameObject();
    TestScriptComponent& a = AddScript(fish, "a");
    AddScript(fish, "b");
    TestAnimatedComponent& animation = Add<TestAnimatedComponent>(fish);
    a.onEvent = [&](AnimationEvent&) { DestroyObjectNow(&fish); };
    AnimationEvent event;
    EXPECT_TRUE(FireAnimationEvent(event, nullptr, animation));
    EXPECT_EQ(Receivers(hooks), (std::vector<std::string>{"a"}));
}
