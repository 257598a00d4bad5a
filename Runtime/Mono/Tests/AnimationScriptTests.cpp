// The animation API from scripts: the component's plays and states, clips made and sampled by
// script, curves and script events, and clip events calling script methods by their parameter.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
class AnimationScriptTests : public ScriptSceneFixture
{
protected:
    // Plays a clip whose event at 0.5 s calls the method, and runs the animation over it.
    void FireEvent(GameObject& gameObject, const char* functionName)
    {
        void* arguments[] = {GetOrCreateManagedWrapper(&gameObject), CreateManagedStringFromCString(functionName)};
        CallProbeClassString("AnimationProbes", "PlayEventClip", arguments, 2);
        auto* animation = gameObject.QueryComponent<Animation>();
        ASSERT_NE(animation, nullptr);
        const double now = GetTimeManager().GetCurTime();
        animation->UpdateAnimation(now);
        animation->UpdateAnimation(now + 1.0);
    }
};
} // namespace

TEST_F(AnimationScriptTests, ComponentStatesClipsAndCurvesFromScripts)
{
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallProbeClassString("AnimationProbes", "ComponentAndStates", nullptr, 0), "");
        EXPECT_TRUE(capture.HasMessage("The animation state missing could not be played because it couldn't be found!\n"
                                       "Please attach an animation clip with the name 'missing' or call this function "
                                       "only for existing animations."));
    }
    EXPECT_EQ(CallProbeClassString("AnimationProbes", "Curves", nullptr, 0), "");
}

TEST_F(AnimationScriptTests, ClipsAnimateScriptFieldsInPlace)
{
    GameObject* animated = MakeGameObject("animated");
    // The script manager knows the script, as it knows the loaded scripts of a build.
    manager->AddScript(AddScript(*animated, "AnimatedFieldScript")->GetScript());
    void* arguments[] = {GetOrCreateManagedWrapper(animated)};
    EXPECT_EQ(CallProbeClassString("AnimationProbes", "AnimateScriptField", arguments, 1), "2");
}

TEST_F(AnimationScriptTests, ClipEventsCallScriptMethodsByTheirParameter)
{
    GameObject* walker = MakeGameObject("walker");
    AddScript(*walker, "AnimationEventReceiver");
    AddScript(*walker, "SecondEventReceiver");
    TakeJournal();

    FireEvent(*walker, "OnStep");
    EXPECT_EQ(TakeJournal(), "event OnStep 0.5 step OnStep refused");
    EXPECT_EQ(CallProbeClassString("AnimationEventReceiver", "KeptIsOutOfScope", nullptr, 0),
              "Animation Event is out of scope");

    FireEvent(*walker, "OnFloat");
    FireEvent(*walker, "OnInt");
    FireEvent(*walker, "OnText");
    EXPECT_EQ(TakeJournal(), "float 0.25,int 3,text step");

    {
        // A signature the event cannot serve is reported; the other script still receives it.
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        FireEvent(*walker, "OnTwo");
        EXPECT_TRUE(
            capture.HasMessage("Failed to call AnimationEvent OnTwo of class AnimationEventReceiver.\nThe function "
                               "must have either 0 or 1 parameters and the parameter can only be: string, float, "
                               "int, enum, Object and AnimationEvent."));
        EXPECT_EQ(TakeJournal(), "second 3");
    }

    FireEvent(*walker, "OnRoutine");
    EXPECT_EQ(TakeJournal(), "routine start");
    Frame();
    EXPECT_EQ(TakeJournal(), "routine resumed");
}
