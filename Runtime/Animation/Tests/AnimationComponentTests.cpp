// The animation component over a few frames of the animation manager: curves on child paths
// move the right transforms, play, cross-fade, blend and queued plays set the states' flags and
// weights, stop, rewind and sample, and the wrap modes decide the pose after the clip's end.
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationSceneFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

namespace
{
using AnimationComponentTest = AnimationSceneFixture;

// The clip, moving "Tail" along x from 0 to the end value over one second.
AnimationClip& TailClip(AnimationClip& clip, float to)
{
    AnimationSceneFixture::SetTransformCurve(clip, "Tail", "m_LocalPosition.x", AnimationSceneFixture::Line(0, to));
    return clip;
}
} // namespace

TEST_F(AnimationComponentTest, CurvesMoveTheTransformsAtTheirChildPaths)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    GameObject& fin = NewObject("Fin", &tail);
    AnimationClip& swim = NewClip("swim", kWrapModeClampForever);
    SetTransformCurve(swim, "Tail", "m_LocalPosition.x", Line(0, 2));
    SetTransformCurve(swim, "Tail/Fin", "m_LocalScale.x", Line(1, 1));
    SetTransformCurve(swim, "Tail/Fin", "m_LocalScale.y", Line(1, 3));
    SetTransformCurve(swim, "Tail/Fin", "m_LocalScale.z", Line(1, 1));
    SetTransformCurve(swim, "", "m_LocalRotation.x", Line(0, 0));
    SetTransformCurve(swim, "", "m_LocalRotation.y", Line(0, 0));
    SetTransformCurve(swim, "", "m_LocalRotation.z", Line(0, 0.70710678f));
    SetTransformCurve(swim, "", "m_LocalRotation.w", Line(1, 0.70710678f));
    // A path that leads nowhere is dropped without disturbing the others.
    SetTransformCurve(swim, "Nowhere", "m_LocalPosition.x", Line(0, 5));
    Animation& animation = AddAnimation(fish, {&swim});

    animation.Play("swim", Animation::kStopSameLayer);
    Frame(0.5);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalScale().y, 2.0f);
    EXPECT_FLOAT_EQ(TransformOf(fish).GetLocalPosition().x, 0.0f);
    EXPECT_EQ(animation.GetBoundCurves().size(), 3u);
    // The root's notification reaches the children, so only the root is notified.
    EXPECT_EQ(animation.GetAnimatedTransforms(), (std::vector<Transform*>{&TransformOf(fish)}));
    EXPECT_EQ(animation.GetTransformChangeMask(),
              Transform::PositionChanged | Transform::RotationChanged | Transform::ScaleChanged);

    Frame(1.0);
    const Quaternionf rotation = TransformOf(fish).GetLocalRotation();
    EXPECT_NEAR(rotation.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(rotation.w, 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalScale().y, 3.0f);
    // The world pose follows the written local values.
    EXPECT_NEAR(TransformOf(tail).GetPosition().y, 2.0f, 1e-5f);
}

TEST_F(AnimationComponentTest, PlayCrossFadeAndBlendSetWeightsAndFlagsByLayer)
{
    GameObject& fish = NewObject("Fish");
    NewObject("Tail", &fish);
    AnimationClip& a = TailClip(NewClip("a", kWrapModeLoop), 1);
    AnimationClip& b = TailClip(NewClip("b", kWrapModeLoop), 2);
    AnimationClip& c = TailClip(NewClip("c", kWrapModeLoop), 3);
    Animation& animation = AddAnimation(fish, {&a, &b, &c});
    AnimationState& stateA = *animation.GetState("a");
    AnimationState& stateB = *animation.GetState("b");
    AnimationState& stateC = *animation.GetState("c");
    stateC.SetLayer(1);

    animation.Play("a", Animation::kStopSameLayer);
    EXPECT_TRUE(stateA.IsEnabled());
    EXPECT_FLOAT_EQ(stateA.GetWeight(), 1.0f);
    animation.Play("b", Animation::kStopSameLayer);
    EXPECT_FALSE(stateA.IsEnabled());
    EXPECT_FLOAT_EQ(stateA.GetWeight(), 0.0f);
    // Another layer leaves the playing state alone unless every state is to stop.
    animation.Play("c", Animation::kStopSameLayer);
    EXPECT_TRUE(stateB.IsEnabled());
    EXPECT_TRUE(animation.IsLayerPlaying(0));
    animation.Play("c", Animation::kStopAll);
    EXPECT_FALSE(stateB.IsEnabled());
    EXPECT_FALSE(animation.IsLayerPlaying(0));

    // A fade of more than a millisecond fades the others out and stops them at weight 0.
    Frame(1.0);
    animation.CrossFade("a", 0.5f, Animation::kStopAll);
    EXPECT_TRUE(stateA.IsFading());
    Frame(1.25);
    EXPECT_NEAR(stateA.GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(stateC.GetWeight(), 0.5f, 1e-4f);
    Frame(1.6);
    EXPECT_FLOAT_EQ(stateA.GetWeight(), 1.0f);
    EXPECT_FALSE(stateC.IsEnabled());
    EXPECT_FLOAT_EQ(stateC.GetWeight(), 0.0f);

    // A fade of a millisecond or less acts as a play.
    animation.CrossFade("b", 0.001f, Animation::kStopSameLayer);
    EXPECT_FALSE(stateA.IsEnabled());
    EXPECT_FLOAT_EQ(stateB.GetWeight(), 1.0f);

    // Blend touches the one state only.
    animation.Blend("a", 0.4f, 0.2f);
    Frame(1.7);
    EXPECT_NEAR(stateA.GetWeight(), 0.2f, 1e-4f);
    Frame(1.9);
    EXPECT_FLOAT_EQ(stateA.GetWeight(), 0.4f);
    EXPECT_TRUE(stateB.IsEnabled());
    EXPECT_FLOAT_EQ(stateB.GetWeight(), 1.0f);

    // An unknown name changes nothing.
    animation.CrossFade("missing", 0.0f, Animation::kStopAll);
    EXPECT_TRUE(stateB.IsEnabled());
    EXPECT_EQ(animation.QueueCrossFade("missing", 0.0f, Animation::kCompleteOthers, 0), nullptr);
}

TEST_F(AnimationComponentTest, QueuedClonesWaitForTheirLayerAndGoAwayAfterPlaying)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    AnimationClip& a = TailClip(NewClip("a", kWrapModeOnce), 1);
    AnimationClip& b = TailClip(NewClip("b", kWrapModeOnce), 4);
    Animation& animation = AddAnimation(fish, {&a, &b});

    animation.Play("a", Animation::kStopSameLayer);
    AnimationState* first = animation.QueueCrossFade("b", 0.0f, Animation::kCompleteOthers, 0);
    AnimationState* second = animation.QueueCrossFade("b", 0.0f, Animation::kCompleteOthers, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "b - Queued Clone");
    EXPECT_EQ(second->GetName(), "b - Queued Clone");
    EXPECT_EQ(animation.GetStateCount(), 4);
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_TRUE(animation.IsPlaying("a"));

    Frame(0.5);
    EXPECT_FALSE(first->IsEnabled());
    // "a" ends in this frame; the first clone takes its layer in the same frame.
    Frame(1.1);
    EXPECT_FALSE(animation.IsPlaying("a"));
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(animation.IsPlaying("b"));
    EXPECT_FALSE(second->IsEnabled());
    Frame(1.6);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 2.0f);
    // The first clone ends and is deleted in the same update; the second takes over.
    Frame(2.2);
    EXPECT_EQ(animation.GetStateCount(), 3);
    EXPECT_TRUE(second->IsEnabled());
    Frame(3.3);
    EXPECT_EQ(animation.GetStateCount(), 2);
    EXPECT_FALSE(animation.IsAnyPlaying());

    // Queue mode 2 starts at once and drops the clones waiting on its layer; Stop leaves
    // waiting clones in the list, stopped.
    animation.Play("a", Animation::kStopSameLayer);
    animation.QueueCrossFade("b", 0.0f, Animation::kCompleteOthers, 0);
    AnimationState* now = animation.QueueCrossFade("b", 0.0f, Animation::kPlayNow, 0);
    EXPECT_TRUE(now->IsEnabled());
    EXPECT_FALSE(animation.IsPlaying("a"));
    animation.QueueCrossFade("a", 0.0f, Animation::kCompleteOthers, 0);
    const int count = animation.GetStateCount();
    animation.Stop();
    EXPECT_EQ(animation.GetStateCount(), count);
    EXPECT_FALSE(animation.IsAnyPlaying());
}

TEST_F(AnimationComponentTest, StopRewindAndSampleWithoutMovingTime)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    AnimationClip& a = TailClip(NewClip("a", kWrapModeLoop), 2);
    Animation& animation = AddAnimation(fish, {&a});
    AnimationState& state = *animation.GetState("a");

    animation.Play("a", Animation::kStopSameLayer);
    Frame(0.5);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 1.0f);
    animation.Rewind();
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.0f);
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.0);
    EXPECT_TRUE(animation.IsPlaying("a"));

    Frame(0.75);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.5f);
    animation.StopByName("a");
    EXPECT_FALSE(animation.IsPlaying("a"));
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.0);
    // Stopped states are not sampled: the pose stays.
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.5f);
}

TEST_F(AnimationComponentTest, WrapModesDecideThePoseAfterTheClipsEnd)
{
    struct Case
    {
        int32_t wrapMode;
        float expected[3];
        bool playingAtEnd;
    };
    const Case cases[] = {
        {kWrapModeOnce, {0.25f, 1.0f, 1.0f}, false},
        {kWrapModeLoop, {0.25f, 0.25f, 0.75f}, true},
        {kWrapModePingPong, {0.25f, 0.75f, 0.25f}, true},
        {kWrapModeClampForever, {0.25f, 1.0f, 1.0f}, true},
    };
    const double times[3] = {0.25, 1.25, 1.75};
    double start = 0.0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.wrapMode);
        GameObject& fish = NewObject("Fish");
        GameObject& tail = NewObject("Tail", &fish);
        Animation& animation = AddAnimation(fish, {&TailClip(NewClip("swim", test.wrapMode), 1)});
        Frame(start);
        animation.Play("swim", Animation::kStopSameLayer);
        for (int i = 0; i < 3; ++i)
        {
            Frame(start + times[i]);
            EXPECT_NEAR(TransformOf(tail).GetLocalPosition().x, test.expected[i], 1e-4f) << "frame " << i;
        }
        EXPECT_EQ(animation.IsPlaying("swim"), test.playingAtEnd);
        animation.Stop();
        start += 10.0;
    }
}

TEST_F(AnimationComponentTest, AddedAndRemovedClipsMakeAndDeleteTheirStates)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    AnimationClip& a = TailClip(NewClip("a", kWrapModeLoop), 2);
    Animation& animation = AddAnimation(fish, {});
    // The clip itself when neither name nor range changes.
    animation.AddClip(a, "a", Animation::kWholeRangeFirst, Animation::kWholeRangeLast, false);
    EXPECT_EQ(animation.GetClips().back().GetInstanceID(), a.GetInstanceID());
    ASSERT_NE(animation.GetState("a"), nullptr);

    // A new name makes a copy under that name with its own state.
    animation.AddClip(a, "fast", Animation::kWholeRangeFirst, Animation::kWholeRangeLast, false);
    AnimationClip* copy = animation.GetClips().back();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &a);
    EXPECT_STREQ(copy->GetName(), "fast");
    ASSERT_NE(animation.GetState("fast"), nullptr);
    animation.Play("fast", Animation::kStopSameLayer);
    Frame(0.5);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 1.0f);

    animation.RemoveClipByName("fast");
    EXPECT_EQ(animation.GetState("fast"), nullptr);
    EXPECT_EQ(animation.GetClipCount(), 1);
    animation.RemoveClip(a);
    EXPECT_EQ(animation.GetClipCount(), 0);
    EXPECT_EQ(animation.GetStateCount(), 0);
    DestroyObjectNow(copy);
}

TEST_F(AnimationComponentTest, TheDefaultClipPlaysWhenTheGameObjectIsActivated)
{
    GameObject& fish = NewObject("Fish");
    NewObject("Tail", &fish);
    AnimationClip& a = TailClip(NewClip("a", kWrapModeLoop), 2);
    Animation& animation = AddAnimation(fish, {&a});
    EXPECT_FALSE(animation.IsPlaying("a"));
    fish.Deactivate(kNormalDeactivate);
    fish.Activate();
    EXPECT_TRUE(animation.IsPlaying("a"));

    animation.SetPlayAutomatically(false);
    fish.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animation.IsPlaying("a"));
    fish.Activate();
    EXPECT_FALSE(animation.IsPlaying("a"));
}
