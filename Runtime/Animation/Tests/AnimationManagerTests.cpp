// The animation manager's update passes over its two lists, and the firing of animation events
// at the scripts of a game object.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationSceneFixture.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
// The animated scene, with script components that receive events and animation components that
// play a looping one-second clip with an event at 0.1 s.
class AnimationManagerTest : public AnimationSceneFixture
{
protected:
    GameObject& NewGameObject() { return NewObject("Fish"); }
    TestScriptComponent& AddScript(GameObject& gameObject, const char* tag)
    {
        TestScriptComponent& script = Add<TestScriptComponent>(gameObject);
        script.tag = tag;
        return script;
    }

    // A playing animation on a new game object with a script "tag"; its state's last update
    // time tells when the manager updated it.
    Animation& NewPlaying(const char* tag)
    {
        // The clip is built on the first call and then shared by the animations this method makes,
        // so its one event is added once and each component fires a single Tick per cycle.
        if (m_Clip == nullptr)
        {
            m_Clip = &NewClip("swim", kWrapModeLoop);
            SetTransformCurve(*m_Clip, "", "m_LocalPosition.x", Line(0, 1));
            AnimationEvent event;
            event.time = 0.1f;
            event.functionName = "Tick";
            m_Clip->AddEvent(event);
        }
        GameObject& gameObject = NewGameObject();
        AddScript(gameObject, tag);
        Animation& animation = AddAnimation(gameObject, {m_Clip});
        animation.Play("swim", Animation::kStopSameLayer);
        return animation;
    }
    static double LastUpdate(Animation& animation) { return animation.GetStateAtIndex(0).GetLastUpdateTime(); }
    // The cast holds because TestScriptComponent is registered under the MonoBehaviour class ID.
    // The game object must have such a component, since the pointer is dereferenced.
    static TestScriptComponent& ScriptOf(Animation& animation)
    {
        return *static_cast<TestScriptComponent*>(
            animation.GetGameObject().FindComponentByClassID(ClassID::MonoBehaviour));
    }

private:
    // Not owned here: NewClip records the clip's ID and the fixture's TearDown destroys it.
    // GoogleTest makes a new fixture object for each test, so this starts as null each time.
    AnimationClip* m_Clip = nullptr;
};

std::vector<std::string> Receivers(const RecordingScriptHooks& hooks)
{
    std::vector<std::string> receivers;
    for (const ReceivedEvent& event : hooks.received)
        receivers.push_back(event.receiver);
    return receivers;
}
} // namespace

// Both animations start at clock 0, so a last update time still at 0.0 shows that a pass left the
// component alone. The same Update call serves both lists: outside a fixed step it updates the
// frame list, and after StepFixedTime has returned true it updates the physics list.
TEST_F(AnimationManagerTest, FrameAndFixedStepUpdateTheirOwnListsWithTheirTime)
{
    Animation& frame = NewPlaying("frame");
    Animation& physics = NewPlaying("physics");
    physics.SetAnimatePhysics(true);

    TimeManager& time = GetTimeManager();
    time.MoveFrameClockTo(2.5);
    GetAnimationManager().Update();
    EXPECT_EQ(LastUpdate(frame), 2.5);
    EXPECT_EQ(LastUpdate(physics), 0.0);

    ASSERT_TRUE(time.StepFixedTime());
    GetAnimationManager().Update();
    EXPECT_EQ(LastUpdate(physics), time.GetFixedTime());
    EXPECT_EQ(LastUpdate(frame), 2.5);
    while (time.StepFixedTime())
    {
    }
}

TEST_F(AnimationManagerTest, ComponentsMayLeaveAndJoinDuringThePass)
{
    RecordingScriptHooks hooks;
    Animation& first = NewPlaying("first");
    Animation& second = NewPlaying("second");
    Animation& third = NewPlaying("third");
    Animation& late = NewPlaying("late");
    // Built playing like the others but taken off the list at once, so that it can join in the
    // middle of a pass.
    late.RemoveFromManager();
    AnimationUpdateList& list = GetAnimationManager().GetFrameList();
    ASSERT_EQ(list.Size(), 3u);
    // The first leaves during its own update and takes the third with it; the second brings
    // in a newcomer, which waits for the next pass.
    ScriptOf(first).onEvent = [&](AnimationEvent&) {
        first.RemoveFromManager();
        third.RemoveFromManager();
    };
    ScriptOf(second).onEvent = [&](AnimationEvent&) { late.AddToManager(); };

    // The step from 0 to 0.2 passes the event at 0.1, so a component updated in this pass runs its
    // handler.
    Frame(0.2);
    EXPECT_EQ(Receivers(hooks), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(LastUpdate(first), 0.2);
    EXPECT_EQ(LastUpdate(second), 0.2);
    EXPECT_EQ(LastUpdate(third), 0.0);
    EXPECT_EQ(LastUpdate(late), 0.0);
    // Three, less the first and the third, plus the newcomer.
    EXPECT_EQ(list.Size(), 2u);

    ScriptOf(second).onEvent = nullptr;
    Frame(0.3);
    EXPECT_EQ(LastUpdate(second), 0.3);
    EXPECT_EQ(LastUpdate(late), 0.3);
    EXPECT_EQ(LastUpdate(first), 0.2);
}

// Calls FireAnimationEvent directly with a bare state, so no clip or manager pass is involved. The
// owner sits between the two scripts but has another class ID, so it is passed over and the order
// stays a, b.
TEST_F(AnimationManagerTest, EventsReachEveryScriptInComponentOrderWithTheStateLinked)
{
    RecordingScriptHooks hooks;
    GameObject& fish = NewGameObject();
    TestScriptComponent& a = AddScript(fish, "a");
    TestOwnerComponent& animation = Add<TestOwnerComponent>(fish);
    AddScript(fish, "b");
    AnimationState state;
    AnimationEvent event;
    event.functionName = "Splash";
    const AnimationState* linkedDuringCall = nullptr;
    // The link lasts only while the event is delivered, so it has to be captured inside the
    // handler; after the call stateSender is null again.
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

// The handler destroys the game object with both scripts and the owner, so b must not be called.
// The result is still true. The references to these objects dangle from then on, while TearDown
// goes by ID and skips the object.
TEST_F(AnimationManagerTest, AScriptThatDestroysItsGameObjectEndsTheFiring)
{
    RecordingScriptHooks hooks;
    GameObject& fish = NewGameObject();
    TestScriptComponent& a = AddScript(fish, "a");
    AddScript(fish, "b");
    TestOwnerComponent& animation = Add<TestOwnerComponent>(fish);
    a.onEvent = [&](AnimationEvent&) { DestroyObjectNow(&fish); };
    AnimationEvent event;
    EXPECT_TRUE(FireAnimationEvent(event, nullptr, animation));
    EXPECT_EQ(Receivers(hooks), (std::vector<std::string>{"a"}));
}

TEST_F(AnimationManagerTest, HandlersMayDeleteTheFiringStateOrDestroyTheComponent)
{
    // A looping clip with two events in the step and one more after the wrap: a handler on
    // the first one deletes the firing state (or its component), so nothing else of it fires
    // and the pass goes on with the next component.
    struct Case
    {
        const char* name;
        std::function<void(Animation&, AnimationClip&)> handler;
        // States the animation holds after the step, or -1 when the component itself is gone.
        int statesAfter;
    };
    const std::vector<Case> cases = {
        {"remove the clip", [](Animation& a, AnimationClip& clip) { a.RemoveClip(clip); }, 0},
        {"remove by name", [](Animation& a, AnimationClip&) { a.RemoveClipByName("dart"); }, 0},
        {"re-add over the name",
         [](Animation& a, AnimationClip& clip) {
             // Adding a clip under a name in use replaces the state of that name, so the firing
             // state goes and one new state remains.
             a.AddClip(clip, "dart", Animation::kWholeRangeFirst, Animation::kWholeRangeLast, false);
         },
         1},
        {"destroy the game object", [](Animation& a, AnimationClip&) { DestroyObjectNow(&a.GetGameObject()); }, -1},
        {"destroy the component",
         [](Animation& a, AnimationClip&) {
             // Detaches the component first and destroys it only if that succeeded; the game
             // object and its script live on.
             if (TryRemoveComponent(a, kDestroyedComponentDeactivate, nullptr))
                 DestroyObjectNow(&a);
         },
         -1},
    };
    double start = 0.0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case gets its own ten seconds, so the clock only moves forward: a case ends at
        // start + 1.3 at the latest.
        start += 10.0;
        GetTimeManager().MoveFrameClockTo(start);
        RecordingScriptHooks hooks;
        AnimationClip& clip = NewClip("dart", kWrapModeLoop);
        SetTransformCurve(clip, "", "m_LocalPosition.x", Line(0, 1));
        // The step of 1.15 s below passes 0.05, 0.1 and 0.2 and, after the wrap, 0.05 and 0.1
        // again. Of these five deliveries the handler on the first must cut off the other four.
        for (float time : {0.1f, 0.2f, 0.05f})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "Tick";
            clip.AddEvent(event);
        }
        GameObject& gameObject = NewGameObject();
        TestScriptComponent& script = AddScript(gameObject, "doomed");
        Animation& animation = AddAnimation(gameObject, {&clip});
        // The handler may destroy the component, so it is looked up by ID afterwards rather than
        // through the reference.
        const int32_t animationID = animation.GetInstanceID();
        animation.Play("dart", Animation::kStopSameLayer);
        // Added after the doomed animation, so it comes later in the pass and shows that the pass
        // goes on.
        Animation& bystander = NewPlaying("bystander");
        bool handled = false;
        script.onEvent = [&](AnimationEvent&) {
            // Only the first event runs the handler. A further delivery would still be recorded by
            // the hooks and break the comparison of receivers below.
            if (!std::exchange(handled, true))
                test.handler(animation, clip);
        };

        // The bystander passes its event twice, before and after the wrap.
        Frame(start + 1.15);
        EXPECT_EQ(Receivers(hooks), (std::vector<std::string>{"doomed", "bystander", "bystander"}));
        EXPECT_EQ(LastUpdate(bystander), start + 1.15);
        // Destroyed before the survivor checks, since the cases that lose the component leave the
        // loop body early and the bystander must not be updated in later cases.
        DestroyObjectNow(&bystander.GetGameObject());
        Animation* survivor = dynamic_pptr_cast<Animation*>(InstanceIDToObject(animationID));
        if (test.statesAfter < 0)
        {
            EXPECT_EQ(survivor, nullptr);
            continue;
        }
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(survivor->GetStateCount(), test.statesAfter);
        // A re-added clip has a fresh state, stopped.
        if (AnimationState* fresh = survivor->GetState("dart"))
        {
            EXPECT_FALSE(fresh->IsEnabled());
        }
        Frame(start + 1.3);
        DestroyObjectNow(&gameObject);
    }
}
