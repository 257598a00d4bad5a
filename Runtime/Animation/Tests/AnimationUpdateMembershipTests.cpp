// When animation components join and leave the animation manager's lists, and visibility
// culling: a culled component pauses while its renderers are invisible and catches up when one
// comes into view.
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationSceneFixture.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

namespace
{
using AnimationMembershipTest = AnimationSceneFixture;

bool InList(AnimationUpdateList& list, const Animation& animation)
{
    for (AnimationUpdateNode& node : list)
    {
        if (node.GetData() == &animation)
            return true;
    }
    return false;
}

bool InFrameList(const Animation& animation)
{
    return InList(GetAnimationManager().GetFrameList(), animation);
}

bool InPhysicsList(const Animation& animation)
{
    return InList(GetAnimationManager().GetPhysicsList(), animation);
}
} // namespace

TEST_F(AnimationMembershipTest, ComponentsWithStatesFollowTheirGameObjectAndEnabledFlag)
{
    GameObject& fish = NewObject("Fish");
    NewObject("Tail", &fish);
    AnimationClip& clip = NewClip("swim", kWrapModeLoop);
    SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Line(0, 1));
    Animation& animation = AddAnimation(fish, {&clip});
    // No states yet: not linked, even enabled and active; the first lookup creates them.
    EXPECT_FALSE(animation.IsInManagerList());
    animation.GetState("swim");
    EXPECT_TRUE(InFrameList(animation));

    fish.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animation.IsInManagerList());
    fish.Activate();
    EXPECT_TRUE(InFrameList(animation));
    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    EXPECT_TRUE(InFrameList(animation));

    // A linked component moves between the lists at once; an unlinked one on its next join.
    animation.SetAnimatePhysics(true);
    EXPECT_TRUE(InPhysicsList(animation));
    EXPECT_FALSE(InFrameList(animation));
    animation.SetEnabled(false);
    animation.SetAnimatePhysics(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    EXPECT_TRUE(InFrameList(animation));

    // While the world does not play, an active component is updated whatever its state.
    SetWorldPlaying(false);
    animation.SetEnabled(false);
    animation.AddToManager();
    EXPECT_TRUE(InFrameList(animation));
}

TEST_F(AnimationMembershipTest, PhysicsAnimationAdvancesInTheFixedStep)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    AnimationClip& clip = NewClip("swim", kWrapModeClampForever);
    SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Line(0, 1));
    Animation& animation = AddAnimation(fish, {&clip});
    animation.SetAnimatePhysics(true);
    animation.Play("swim", Animation::kStopSameLayer);
    EXPECT_TRUE(InPhysicsList(animation));
    TimeManager& time = GetTimeManager();
    time.MoveFrameClockTo(0.5);
    GetAnimationManager().Update();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.0f);
    while (time.StepFixedTime())
        GetAnimationManager().Update();
    EXPECT_NEAR(TransformOf(tail).GetLocalPosition().x, static_cast<float>(time.GetFixedTime()), 1e-5f);
    EXPECT_GT(TransformOf(tail).GetLocalPosition().x, 0.0f);
}

TEST_F(AnimationMembershipTest, CulledComponentsPauseUntilARendererBecomesVisible)
{
    TestRendererHooks hooks;
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    TestRenderer& renderer = Add<TestRenderer>(tail);
    AnimationClip& clip = NewClip("swim", kWrapModeClampForever);
    SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Line(0, 2, 2));
    Animation& animation = AddAnimation(fish, {&clip});
    animation.Play("swim", Animation::kStopSameLayer);
    AnimationState& state = *animation.GetState("swim");

    animation.SetAnimateOnlyIfVisible(true);
    EXPECT_EQ(animation.GetCullingRenderers(), (std::vector<Component*>{&renderer}));
    EXPECT_EQ(renderer.cullingAnimation, &animation);
    EXPECT_FALSE(animation.IsInManagerList());
    Frame(0.5);
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.0);

    // Coming into view updates within the call, taking the whole elapsed time as one step.
    renderer.visible = true;
    animation.SetVisible(true);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.5);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.5f);
    Frame(1.0);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 1.0f);

    renderer.visible = false;
    animation.UpdateVisibility();
    EXPECT_FALSE(animation.IsInManagerList());
    Frame(1.5);
    EXPECT_DOUBLE_EQ(state.GetTime(), 1.0);

    // Switching culling off resumes the component and frees the renderer.
    animation.SetAnimateOnlyIfVisible(false);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_EQ(renderer.cullingAnimation, nullptr);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(AnimationMembershipTest, OverlappingCullingHierarchiesKeepTheFirstAnimationsCulling)
{
    TestRendererHooks hooks;
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    TestRenderer& renderer = Add<TestRenderer>(tail);
    AnimationClip& clip = NewClip("swim", kWrapModeLoop);
    SetTransformCurve(clip, "", "m_LocalPosition.x", Line(0, 1));
    Animation& outer = AddAnimation(fish, {&clip});
    Animation& inner = AddAnimation(tail, {&clip});
    outer.GetState("swim");
    inner.GetState("swim");

    outer.SetAnimateOnlyIfVisible(true);
    inner.SetAnimateOnlyIfVisible(true);
    EXPECT_TRUE(outer.GetAnimateOnlyIfVisible());
    EXPECT_FALSE(inner.GetAnimateOnlyIfVisible());
    EXPECT_EQ(renderer.cullingAnimation, &outer);
    EXPECT_TRUE(inner.IsInManagerList());

    // A destroyed renderer leaves the list; the visibility is not re-evaluated.
    renderer.visible = true;
    outer.SetVisible(true);
    ASSERT_TRUE(TryRemoveComponent(renderer, kNormalDeactivate, nullptr));
    DestroyObjectNow(&renderer);
    EXPECT_TRUE(outer.GetCullingRenderers().empty());
    EXPECT_TRUE(outer.IsInManagerList());

    // A hierarchy without renderers is never visible.
    outer.InitCulling();
    EXPECT_FALSE(outer.IsInManagerList());
}
