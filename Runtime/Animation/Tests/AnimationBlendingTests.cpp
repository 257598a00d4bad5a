// Blending of an animation component's states: layer weights, weights and layers over shared and
// separate curves, additive states, rotations on opposite hemispheres, the generic path beyond
// the masked limit, animated component and script fields, and material properties.
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationSceneFixture.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using AnimationBlendingTest = AnimationSceneFixture;

// A line with the same value at both ends, so the sampled result does not depend on a state's time
// and a test can check the blend weights alone.
AnimationCurve Constant(float value)
{
    return AnimationSceneFixture::Line(value, value);
}

// Enables the state at the weight without a fade.
void Weigh(AnimationState& state, float weight, int layer = 0, int blendMode = 0)
{
    state.SetEnabled(true);
    state.SetWeightImmediately(weight, false);
    // Layer and blend mode are written on each call, so a later call that leaves them out puts the
    // state back on layer 0 with blend mode 0. A test that reweighs a state on layer 1 has to name
    // the layer again.
    state.SetLayer(layer);
    state.SetBlendMode(blendMode);
}

// Takes the curve by reference because a null curve asks SetCurve to remove one; through this
// helper a test can add or replace a curve but not remove it. The script matters for MonoBehaviour
// curves and stays empty for the others.
void SetFloatCurve(AnimationClip& clip, const char* path, int32_t classID, const char* attribute,
                   const AnimationCurve& curve, ScriptReference script = ScriptReference())
{
    clip.SetCurve(path, classID, script, attribute, &curve);
}
} // namespace

// Calls the weight calculation directly, without clips or curves. Within a layer the weights are
// shared out in proportion, and a lower layer divides what the layers above it left over.
TEST(AnimationLayerWeights, LayersShareWhatTheLayersAboveLeave)
{
    struct Case
    {
        // Layer and weight of each state, listed from the highest layer down.
        std::vector<std::pair<int, float>> states;
        // The share of each state, in the same order as the states.
        std::vector<float> expected;
    };
    // In the fourth case layer 1 takes 0.4 and leaves 0.6, which layer 0 splits as 0.7 * 0.6 =
    // 0.42 and 0.3 * 0.6 = 0.18. In the last one layer 2 takes 0.5, layer 1 takes half of the
    // remaining 0.5, and layer 0 gets the last 0.25. The lone state at 0.3 is raised to 1.
    const Case cases[] = {
        {{{0, 0.5f}, {0, 0.5f}}, {0.5f, 0.5f}}, {{{0, 0.3f}}, {1.0f}},
        {{{0, 1.0f}, {0, 1.0f}}, {0.5f, 0.5f}}, {{{1, 0.4f}, {0, 0.7f}, {0, 0.3f}}, {0.4f, 0.42f, 0.18f}},
        {{{1, 1.0f}, {0, 1.0f}}, {1.0f, 0.0f}}, {{{2, 0.5f}, {1, 0.5f}, {0, 1.0f}}, {0.5f, 0.25f, 0.25f}},
    };
    for (const Case& test : cases)
    {
        // Owns the states for the length of the case; the calculation gets the plain pointers
        // collected next to it.
        std::vector<std::unique_ptr<AnimationState>> owned;
        std::vector<AnimationState*> states;
        for (const auto& [layer, weight] : test.states)
        {
            owned.push_back(std::make_unique<AnimationState>());
            owned.back()->SetLayer(layer);
            owned.back()->SetWeight(weight);
            states.push_back(owned.back().get());
        }
        std::vector<float> weights(states.size());
        // One bit per state, all set: three states give (1 << 3) - 1 = 7, so each state counts as
        // animating the curve.
        CalculateLayerWeightsMasked(states.data(), static_cast<int>(states.size()), weights.data(),
                                    (1u << states.size()) - 1);
        // The case is a reference into the array, so subtracting the start of the array gives its
        // row number for the failure message.
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], test.expected[i], 1e-5f) << "case " << (&test - cases) << " state " << i;
    }
}

// The low clip animates both children while the other two animate the tail alone, so one state can
// have a different share on each of its curves. The constants differ per clip, which lets the
// blended value show who contributed.
TEST_F(AnimationBlendingTest, WeightsAndLayersAreComputedPerCurve)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    GameObject& fin = NewObject("Fin", &fish);
    AnimationClip& low = NewClip("low");
    SetTransformCurve(low, "Tail", "m_LocalPosition.x", Constant(2));
    SetTransformCurve(low, "Fin", "m_LocalPosition.x", Constant(5));
    AnimationClip& other = NewClip("other");
    SetTransformCurve(other, "Tail", "m_LocalPosition.x", Constant(4));
    AnimationClip& high = NewClip("high");
    SetTransformCurve(high, "Tail", "m_LocalPosition.x", Constant(10));
    Animation& animation = AddAnimation(fish, {&low, &other, &high});

    // One layer, weights 1 and 1: each contributes half; a single state at 0.3 drives its own
    // curve at full strength.
    Weigh(*animation.GetState("low"), 1.0f);
    Weigh(*animation.GetState("other"), 1.0f);
    animation.Sample();
    // Clips animating the same target share its bound curve.
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u);
    // Equal shares of 2 and 4 give 3. The two bound curves are the tail's, used by all three
    // clips, and the fin's, used by the low clip.
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 3.0f);
    Weigh(*animation.GetState("low"), 0.3f);
    // Leaves the low state as the only one playing on the tail's curve, so its weight of 0.3 is
    // raised to full strength: the tail reads 2, not 0.6.
    animation.GetState("other")->Stop();
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalPosition().x, 5.0f);

    // A higher layer at weight 1 takes the shared curve; the lower state still drives the curve
    // only it animates.
    Weigh(*animation.GetState("high"), 1.0f, 1);
    animation.Sample();
    // Weight 1 on layer 1 leaves nothing for layer 0, so the low state's 2 is gone from the tail.
    // The high clip has no fin curve and takes no share there.
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalPosition().x, 5.0f);
    // At 0.25 it leaves three quarters to a full-weight layer below.
    Weigh(*animation.GetState("high"), 0.25f, 1);
    Weigh(*animation.GetState("low"), 1.0f);
    animation.Sample();
    // The layer share is applied before the lower layer divides the rest: 2.5 + 1.5 = 4.
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.25f * 10.0f + 0.75f * 2.0f);
}

// Both clips animate the same three objects and the upper state sits on a higher layer at weight
// 1. Without the mixing transform it would take all of them, so a fin that still reads 1 shows the
// limit at work.
TEST_F(AnimationBlendingTest, AMixingTransformLimitsAStateToItsBranch)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    GameObject& tip = NewObject("Tip", &tail);
    GameObject& fin = NewObject("Fin", &fish);
    AnimationClip& base = NewClip("base");
    AnimationClip& upper = NewClip("upper");
    for (const char* path : {"Tail", "Tail/Tip", "Fin"})
    {
        SetTransformCurve(base, path, "m_LocalPosition.x", Constant(1));
        SetTransformCurve(upper, path, "m_LocalPosition.x", Constant(7));
    }
    Animation& animation = AddAnimation(fish, {&base, &upper});
    Weigh(*animation.GetState("base"), 1.0f);
    Weigh(*animation.GetState("upper"), 1.0f, 1);
    // The tip is covered through its parent, without a mixing transform of its own.
    animation.GetState("upper")->AddMixingTransform(TransformOf(tail), true);
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(TransformOf(tip).GetLocalPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalPosition().x, 1.0f);
}

// An additive state adds the difference between its current value and its first key on top of the
// ordinary blend, scaled by its weight. It takes no share away from the base state.
TEST_F(AnimationBlendingTest, AdditiveStatesOffsetFromTheirFirstKey)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    AnimationClip& base = NewClip("base");
    SetTransformCurve(base, "Tail", "m_LocalPosition.x", Constant(2));
    AnimationClip& wiggle = NewClip("wiggle");
    // Starts at 1 rather than 0 so that offset and value differ: at time 1 the value is 3 but the
    // offset is 2.
    SetTransformCurve(wiggle, "Tail", "m_LocalPosition.x", Line(1, 3));
    SetTransformCurve(wiggle, "Tail", "m_LocalRotation.x", Constant(0));
    SetTransformCurve(wiggle, "Tail", "m_LocalRotation.y", Constant(0));
    // With the w curve below, this runs from the identity to a quarter turn about z, as the sine
    // and cosine of 45 degrees are both about 0.7071. Since the first key is the identity, the
    // offset at time 1 is the whole turn.
    SetTransformCurve(wiggle, "Tail", "m_LocalRotation.z", Line(0, 0.70710678f));
    SetTransformCurve(wiggle, "Tail", "m_LocalRotation.w", Line(1, 0.70710678f));
    Animation& animation = AddAnimation(fish, {&base, &wiggle});
    Weigh(*animation.GetState("base"), 1.0f);
    // A weight above 1 applies as 1.
    Weigh(*animation.GetState("wiggle"), 2.0f, 0, 1);
    // Puts the state at the end of its lines by hand; Sample then evaluates that time without a
    // frame having to pass.
    animation.GetState("wiggle")->SetTime(1.0f);

    animation.Sample();
    // The base's 2 plus the offset 3 - 1. Had the weight of 2 been used as it is, the result would
    // be 6.
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 2.0f + 2.0f);
    const Quaternionf rotation = TransformOf(tail).GetLocalRotation();
    EXPECT_NEAR(rotation.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(rotation.w, 0.70710678f, 1e-5f);

    // Half the weight, half the offset.
    animation.GetState("wiggle")->SetWeight(0.5f);
    animation.Sample();
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 2.0f + 1.0f);
}

// A quaternion and its negation describe the same orientation, yet a plain average of the two at
// equal weights is zero. The blend has to bring them onto one hemisphere before it adds them up.
TEST_F(AnimationBlendingTest, OppositeQuaternionsOfOneOrientationBlendToIt)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    // Already of unit length, 0.36 + 0.64 = 1, so the result can be compared with these components
    // directly.
    const float q[4] = {0.0f, 0.6f, 0.0f, 0.8f};
    AnimationClip& plus = NewClip("plus");
    AnimationClip& minus = NewClip("minus");
    const char* components[4] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w"};
    for (int i = 0; i < 4; ++i)
    {
        SetTransformCurve(plus, "Tail", components[i], Constant(q[i]));
        SetTransformCurve(minus, "Tail", components[i], Constant(-q[i]));
    }
    Animation& animation = AddAnimation(fish, {&plus, &minus});
    Weigh(*animation.GetState("plus"), 1.0f);
    Weigh(*animation.GetState("minus"), 1.0f);
    animation.Sample();
    const Quaternionf rotation = TransformOf(tail).GetLocalRotation();
    // Either sign is a correct answer, so only the magnitudes are compared.
    EXPECT_NEAR(std::fabs(rotation.y), 0.6f, 1e-5f);
    EXPECT_NEAR(std::fabs(rotation.w), 0.8f, 1e-5f);
}

// Blends 32 states and then 33 on one curve, and expects the plain average both times, so that
// passing the limit does not change the outcome.
TEST_F(AnimationBlendingTest, MoreStatesThanTheMaskHoldsBlendTheSame)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 33; ++i)
    {
        // Counting from 100 keeps the names at one length, so sorting by name and by number gives
        // the same order.
        AnimationClip& clip = NewClip(("clip" + std::to_string(100 + i)).c_str());
        SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Constant(static_cast<float>(i)));
        clips.push_back(&clip);
    }
    // The clips are in a vector built at run time, so the component starts without any and they
    // are added one by one under their own names, by which the states are found below.
    Animation& animation = AddAnimation(fish, {});
    for (AnimationClip* clip : clips)
        animation.AddClip(*clip, clip->GetName(), Animation::kWholeRangeFirst, Animation::kWholeRangeLast, false);
    for (int i = 0; i < 32; ++i)
        Weigh(*animation.GetState(clips[static_cast<size_t>(i)]->GetName()), 1.0f);
    animation.Sample();
    // The mean of 0 to 31 is 496 / 32 = 15.5. With the last clip's 32 added it becomes 528 / 33 =
    // 16. The tolerance allows for rounding in a sum of that many shares.
    EXPECT_NEAR(TransformOf(tail).GetLocalPosition().x, 15.5f, 1e-4f);
    Weigh(*animation.GetState(clips[32]->GetName()), 1.0f);
    animation.Sample();
    EXPECT_NEAR(TransformOf(tail).GetLocalPosition().x, 16.0f, 1e-4f);
}

// Covers which field types can be bound, how a float becomes a bool, and that the owner is told
// once per frame after its fields have been written.
TEST_F(AnimationBlendingTest, AnimatedFieldsAreWrittenAndTheirOwnerAwoken)
{
    GameObject& fish = NewObject("Fish");
    TestFieldComponent& fields = Add<TestFieldComponent>(fish);
    AnimationClip& clip = NewClip("glow");
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Speed", Line(0, 10));
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Glowing", Constant(0.002f));
    // Below the threshold of a thousandth, so the toggle has to stay 0 although the curve is not
    // zero.
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Toggle", Constant(0.0005f));
    // Neither an int nor a byte without the toggle flag can be animated.
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Count", Constant(3));
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_PlainByte", Constant(1));
    Animation& animation = AddAnimation(fish, {&clip});
    animation.Play("glow", Animation::kStopSameLayer);
    // Taken after Play, and followed by clearing the dirty flag, so that the checks below see the
    // effect of the one frame alone.
    const int awakeBefore = fields.awakeCount;
    fields.ClearDirty();

    Frame(0.5);
    // Speed, glowing and toggle; the curves on the int and the plain byte are left out of the
    // binding, and those fields keep their 0.
    EXPECT_EQ(animation.GetBoundCurves().size(), 3u);
    EXPECT_FLOAT_EQ(fields.speed, 5.0f);
    EXPECT_TRUE(fields.glowing);
    EXPECT_EQ(fields.toggle, 0);
    EXPECT_EQ(fields.count, 0);
    EXPECT_EQ(fields.plainByte, 0);
    // One call for three written fields, not one per curve.
    EXPECT_EQ(fields.awakeCount, awakeBefore + 1);
    // The component notes its speed when awoken, so 5 here shows that the value was written before
    // the call.
    EXPECT_FLOAT_EQ(fields.speedAtAwake, 5.0f);
    EXPECT_TRUE(fields.IsDirty());

    // Bool fields: set beyond a thousandth either way.
    const std::pair<float, bool> bools[] = {{0.0005f, false}, {0.002f, true}, {-0.5f, true}, {0.0f, false}};
    for (const auto& [value, expected] : bools)
    {
        // Replaces the curve of a clip that is already playing. The following Sample must pick up
        // the new curve, not the one bound before. The value -0.5 gives true because the distance
        // from zero counts, not the sign.
        SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Glowing", Constant(value));
        animation.Sample();
        EXPECT_EQ(fields.glowing, expected) << value;
    }
}

// The clip holds three script curves, and one of them can be bound: the int field and the curve
// naming another script are left out.
TEST_F(AnimationBlendingTest, ScriptFieldsAreWrittenInsideTheScriptInstance)
{
    RecordingScriptHooks hooks;
    GameObject& fish = NewObject("Fish");
    // A clip serves as the script asset here. The reference carries just an instance ID, so any
    // object that has one can be matched against the component's script.
    AnimationClip& scriptAsset = NewClip("script asset");
    TestScriptComponent& script = Add<TestScriptComponent>(fish);
    script.script = &scriptAsset;
    // The animated values land in this object, not in the component that owns it.
    script.instance = std::make_unique<TestScriptComponent::Instance>();
    AnimationClip& clip = NewClip("swim");
    const ScriptReference reference = ScriptReference::FromInstanceID(scriptAsset.GetInstanceID());
    SetFloatCurve(clip, "", ClassID::MonoBehaviour, "swimSpeed", Line(0, 4), reference);
    SetFloatCurve(clip, "", ClassID::MonoBehaviour, "count", Line(0, 4), reference);
    // A curve naming another script finds no component.
    SetFloatCurve(clip, "", ClassID::MonoBehaviour, "swimSpeed", Line(0, 4),
                  ScriptReference::FromInstanceID(clip.GetInstanceID()));
    Animation& animation = AddAnimation(fish, {&clip});
    animation.Play("swim", Animation::kStopSameLayer);
    // A quarter of a second into a line from 0 to 4 gives 1.
    Frame(0.25);
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
    EXPECT_FLOAT_EQ(script.instance->swimSpeed, 1.0f);
    EXPECT_EQ(script.instance->count, 0);
}

// The attribute of a material curve encodes an optional slot in brackets, the property name and an
// optional component. Each case spells one form and lists the setter call it should turn into.
TEST_F(AnimationBlendingTest, MaterialCurvesWriteTheRenderersOwnMaterialCopies)
{
    TestRendererHooks hooks;
    GameObject& fish = NewObject("Fish");
    GameObject& body = NewObject("Body", &fish);
    TestRenderer& renderer = Add<TestRenderer>(body);
    AnimationClip& shared0 = NewClip("material 0");
    AnimationClip& shared1 = NewClip("material 1");
    renderer.materials = {&shared0, &shared1};
    AnimationClip& clip = NewClip("shimmer");
    struct Case
    {
        const char* attribute;
        const char* setter;
        // Index into the four values of a colour or of scale and offset, where the scale comes
        // first: offset.y is 3. It is -1 where the setter takes a single value.
        int component;
        // The number in brackets, or 0 when the attribute has none.
        size_t slot;
    };
    const Case cases[] = {
        {"_Glow", "float", -1, 0},
        {"[1]._Color.a", "color", 3, 1},
        {"_Color.r", "color", 0, 0},
        {"_MainTex.offset.y", "scaleOffset", 3, 0},
        {"_MainTex.scale.x", "scaleOffset", 0, 0},
        {"_MainTex.rotation", "rotation", -1, 0},
    };
    // The values count up from 1, so each write can be traced to its curve: write i must carry i +
    // 1.
    float value = 1.0f;
    for (const Case& test : cases)
        SetFloatCurve(clip, "Body", ClassID::Material, test.attribute, Constant(value++));
    // Malformed attributes bind nothing.
    SetFloatCurve(clip, "Body", ClassID::Material, "[1]_Color", Constant(9));
    // There is no component q. The attribute before it lacks the dot that follows the bracket in
    // the valid form.
    SetFloatCurve(clip, "Body", ClassID::Material, "_Color.q", Constant(9));
    Animation& animation = AddAnimation(fish, {&clip});
    Weigh(*animation.GetState("shimmer"), 1.0f);

    animation.Sample();
    // Fatal on a mismatch, like the check of the writes, because the loop below indexes by case.
    ASSERT_EQ(animation.GetBoundCurves().size(), std::size(cases));
    // One target per slot: five of the curves share the copy in slot 0.
    EXPECT_EQ(animation.GetMaterialTargets().size(), 2u);
    ASSERT_EQ(hooks.writes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& test = cases[i];
        SCOPED_TRACE(test.attribute);
        const MaterialWrite& write = hooks.writes[i];
        EXPECT_EQ(write.setter, test.setter);
        EXPECT_EQ(write.component, test.component);
        EXPECT_FLOAT_EQ(write.value, static_cast<float>(i + 1));
        // The copy replaced the shared material in its slot.
        EXPECT_EQ(write.material, renderer.materials[test.slot]);
    }
    // The slots now hold copies, so an animated value does not reach other users of the shared
    // materials.
    EXPECT_NE(renderer.materials[0], &shared0);
    EXPECT_NE(renderer.materials[1], &shared1);
    EXPECT_EQ(hooks.writes[0].propertyID, hooks.propertyIDs["_Glow"]);
}

// Bound curves refer to the objects they write to, so they must be gone as soon as one of those
// objects is destroyed. The next frame binds again with whatever is left.
TEST_F(AnimationBlendingTest, ADestroyedTargetDropsTheBindingsBeforeTheNextBlend)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    GameObject& fin = NewObject("Fin", &fish);
    AnimationClip& clip = NewClip("swim");
    SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Line(0, 2));
    SetTransformCurve(clip, "Fin", "m_LocalPosition.x", Line(0, 4));
    Animation& animation = AddAnimation(fish, {&clip});
    animation.Play("swim", Animation::kStopSameLayer);
    Frame(0.25);
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u);

    // The list is checked right after this call, before another frame could rebuild it.
    DestroyObjectNow(&tail);
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    // The argument is a point in time, not a step: the fin reads 4 * 0.5 = 2, where a further half
    // second would have given 3.
    Frame(0.5);
    // The path of the tail no longer leads to an object, which costs that one curve and not the
    // whole clip.
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
    EXPECT_FLOAT_EQ(TransformOf(fin).GetLocalPosition().x, 2.0f);
}

TEST_F(AnimationBlendingTest, SamplingOneClipWritesItsPoseWithoutAComponent)
{
    GameObject& fish = NewObject("Fish");
    GameObject& tail = NewObject("Tail", &fish);
    TestFieldComponent& fields = Add<TestFieldComponent>(fish);
    AnimationClip& clip = NewClip("swim");
    SetTransformCurve(clip, "Tail", "m_LocalPosition.x", Line(0, 2));
    // No child has this name; the curve must be passed over without stopping the others.
    SetTransformCurve(clip, "Missing", "m_LocalPosition.x", Line(0, 2));
    SetFloatCurve(clip, "", AnimationTestClassID::Fields, "m_Speed", Line(0, 8));
    // Looping brings 1.25 back to 0.25 in a clip one second long, so the position is 2 * 0.25 =
    // 0.5 and the speed 8 * 0.25 = 2.
    SampleClipOnGameObject(fish, clip, 1.25f, kWrapModeLoop);
    EXPECT_FLOAT_EQ(TransformOf(tail).GetLocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(fields.speed, 2.0f);
    // As with a playing component, the field is written before its owner is awoken.
    EXPECT_FLOAT_EQ(fields.speedAtAwake, 2.0f);
}
