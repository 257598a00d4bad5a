// Keys interpolated in segments, keys by frame, cropping to frames, loop keys, writing float
// curves into vector components and quaternion sign continuity.
#include "Runtime/Animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float slope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = key.outSlope = slope;
    return key;
}

AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    curve.SetKeys(keys.data(), static_cast<int>(keys.size()));
    return curve;
}

KeyframeTpl<Quaternionf> QuatKey(float time, Quaternionf value)
{
    return KeyframeTpl<Quaternionf>(time, value);
}

std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const Keyframe& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}
} // namespace

TEST(AnimationCurveEditingTests, InterpolateKeyInsideAndOutsideTheSegment)
{
    const AnimationCurve curve;
    // A straight line from (1, 0) to (3, 4): slope 2.
    const Keyframe lhs = Key(1, 0, 2);
    const Keyframe rhs = Key(3, 4, 2);
    struct Case
    {
        float time;
        float value;
        float slope;
    };
    const Case cases[] = {
        {2.0f, 2.0f, 2.0f},
        // Just outside the segment still interpolates.
        {0.99999f, -0.00002f, 2.0f},
        {3.00001f, 4.00002f, 2.0f},
        // Further out the end key is copied with flat slopes.
        {0.5f, 0.0f, 0.0f},
        {4.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Keyframe key = curve.InterpolateKey(lhs, rhs, c.time);
        EXPECT_EQ(key.time, c.time);
        EXPECT_NEAR(key.value, c.value, 1e-4f) << c.time;
        EXPECT_NEAR(key.inSlope, c.slope, 1e-3f) << c.time;
        EXPECT_EQ(key.inSlope, key.outSlope);
    }

    // Keys closer than 1.7453293e-7 s give the fixed steep slope.
    const Keyframe close = curve.InterpolateKey(Key(1, 0), Key(1.0000001f, 1), 1.00000005f);
    EXPECT_EQ(close.outSlope, 5729578.0f);

    // A stepped tangent carries through and holds the left value.
    Keyframe stepped = Key(0, 5);
    stepped.outSlope = kInf;
    const Keyframe held = curve.InterpolateKey(stepped, Key(1, 9), 0.5f);
    EXPECT_EQ(held.value, 5.0f);
    EXPECT_EQ(held.inSlope, kInf);

    // A quaternion takes the left value in all components when any slope component steps.
    const AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> q0 = QuatKey(0, Quaternionf(0, 0, 0, 1));
    q0.outSlope = Quaternionf(0, kInf, 0, 0);
    const KeyframeTpl<Quaternionf> q = rotation.InterpolateKey(q0, QuatKey(1, Quaternionf(1, 1, 1, 1)), 0.5f);
    EXPECT_EQ(q.value.x, 0.0f);
    EXPECT_EQ(q.value.w, 1.0f);
    EXPECT_EQ(q.outSlope.y, kInf);
    EXPECT_NE(q.outSlope.x, kInf);
}

TEST(AnimationCurveEditingTests, FindKeysByFrame)
{
    // Keys at frames 2, 5 and 9 at 10 frames per second.
    const AnimationCurve curve = MakeCurve({Key(0.2f, 0), Key(0.5f, 0), Key(0.9f, 0)});
    struct Case
    {
        int frame;
        int atOrBefore;
        int atOrAfter;
    };
    for (const Case& c :
         {Case{0, -1, 0}, Case{2, 0, 0}, Case{3, 0, 1}, Case{5, 1, 1}, Case{8, 1, 2}, Case{9, 2, 2}, Case{12, 2, -1}})
    {
        EXPECT_EQ(curve.FindKeyAtOrBeforeFrame(c.frame, 10.0f), c.atOrBefore) << c.frame;
        EXPECT_EQ(curve.FindKeyAtOrAfterFrame(c.frame, 10.0f), c.atOrAfter) << c.frame;
    }
}

TEST(AnimationCurveEditingTests, ClipToFramesKeepsInnerKeysAndInterpolatesTheEnds)
{
    // value = frame at 10 frames per second: a line of slope 10.
    const float rate = 10.0f;
    AnimationCurve curve =
        MakeCurve({Key(0.0f, 0, 10), Key(1.2f, 12, 10), Key(1.5f, 15, 10), Key(1.8f, 18, 10), Key(3.0f, 30, 10)});
    ASSERT_TRUE(curve.ClipToFrames(10, 20, rate));
    const std::vector<float> expectedTimes = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
    const std::vector<float> expectedValues = {10, 12, 15, 18, 20};
    ASSERT_EQ(curve.GetKeyCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(curve.GetKey(i).time, expectedTimes[static_cast<size_t>(i)], 1e-5f) << i;
        EXPECT_NEAR(curve.GetKey(i).value, expectedValues[static_cast<size_t>(i)], 1e-3f) << i;
    }

    // Boundaries on keys take those keys; the range is moved to start at time 0.
    AnimationCurve onKeys = MakeCurve({Key(0.0f, 0), Key(1.0f, 1), Key(2.0f, 2), Key(3.0f, 3)});
    ASSERT_TRUE(onKeys.ClipToFrames(10, 20, rate));
    EXPECT_EQ(Times(onKeys), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(onKeys.GetKey(0).value, 1.0f);

    // A range entirely before the keys clamps both ends onto the first key: nothing is left.
    AnimationCurve before = MakeCurve({Key(1.0f, 0), Key(2.0f, 1)});
    EXPECT_FALSE(before.ClipToFrames(0, 5, rate));
    EXPECT_EQ(before.GetKeyCount(), 0);
    AnimationCurve single = MakeCurve({Key(1.0f, 0)});
    EXPECT_FALSE(single.ClipToFrames(0, 50, rate));
    EXPECT_EQ(single.GetKeyCount(), 0);
}

TEST(AnimationCurveEditingTests, LoopKeysRepeatTheFirstKeyWithSeamTangents)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 5), Key(1, 1, 5)});
    curve.AddLoopKey(20, 10.0f);
    ASSERT_EQ(Times(curve), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(curve.GetKey(2).value, 0.0f);
    // Across the seam the neighbours are the key before the last and key 1.
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, -1.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 5.0f);

    // A time that already holds a key adds nothing, but the seam is still smoothed.
    AnimationCurve occupied = MakeCurve({Key(0, 0, 5), Key(1, 1, 5)});
    occupied.AddLoopKey(10, 10.0f);
    EXPECT_EQ(occupied.GetKeyCount(), 2);
    EXPECT_NE(occupied.GetKey(0).outSlope, 5.0f);
    EXPECT_NE(occupied.GetKey(1).inSlope, 5.0f);
}

TEST(AnimationCurveEditingTests, SetComponentCurveMergesKeyTimes)
{
    AnimationCurveVec3 position;
    AnimationCurve y = MakeCurve({Key(0, 1), Key(1, 2)});
    y.SetPostInfinity(kWrapModeLoop);
    position.SetComponentCurve(y, 1);
    ASSERT_EQ(position.GetKeyCount(), 2);
    EXPECT_EQ(position.GetKey(1).value.x, 0.0f);
    EXPECT_EQ(position.GetKey(1).value.y, 2.0f);
    EXPECT_EQ(position.GetKey(1).value.z, 0.0f);
    // Only component 0 carries the source's wrap modes.
    EXPECT_EQ(position.GetPostInfinity(), kWrapModeClampForever);

    AnimationCurve x = MakeCurve({Key(0.5f, 7)});
    x.SetPostInfinity(kWrapModeLoop);
    position.SetComponentCurve(x, 0);
    EXPECT_EQ(position.GetPostInfinity(), kWrapModeLoop);
    ASSERT_EQ(position.GetKeyCount(), 3);
    EXPECT_EQ(position.GetKey(1).time, 0.5f);
    EXPECT_NEAR(position.GetKey(1).value.y, 1.5f, 1e-5f);
    for (const auto& key : position.GetKeys())
        EXPECT_EQ(key.value.x, 7.0f);

    // Source times past the target's keys are added; the component follows the source.
    position.SetComponentCurve(MakeCurve({Key(0, 0, 2), Key(2, 4, 2)}), 2);
    ASSERT_EQ(position.GetKeyCount(), 4);
    const float expectedZ[] = {0.0f, 1.0f, 2.0f, 4.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(position.GetKey(i).value.z, expectedZ[i], 1e-4f) << i;
    EXPECT_EQ(position.GetKey(3).time, 2.0f);
    EXPECT_EQ(position.GetKey(3).value.y, 2.0f);
}

TEST(AnimationCurveEditingTests, QuaternionContinuity)
{
    // The first key is compared with the last, so it can be the one negated.
    AnimationCurveQuat rotation;
    rotation.AddKey(QuatKey(0, Quaternionf(0, 0, 0, -1)));
    rotation.AddKey(QuatKey(1, Quaternionf(0, 0, -0.6f, -0.8f)));
    rotation.AddKey(QuatKey(2, Quaternionf(0, 0, 0.8f, 0.6f)));
    rotation.EnsureQuaternionContinuity();
    EXPECT_EQ(rotation.GetKey(0).value.w, 1.0f);
    EXPECT_EQ(rotation.GetKey(1).value.z, 0.6f);
    EXPECT_EQ(rotation.GetKey(1).value.w, 0.8f);
    EXPECT_EQ(rotation.GetKey(2).value.z, 0.8f);
    // The slopes are smoothed afresh.
    EXPECT_FLOAT_EQ(rotation.GetKey(1).outSlope.z, 0.4f);

    AnimationCurveQuat loop;
    loop.AddKey(QuatKey(0, Quaternionf(0, 0, 0, 1)));
    loop.AddKey(QuatKey(1, Quaternionf(0, 0, 0.6f, 0.8f)));
    loop.AddKey(QuatKey(2, Quaternionf(0, 0, 0, -1)));
    loop.AlignLastQuaternionKey();
    EXPECT_EQ(loop.GetKey(2).value.w, 1.0f);
    EXPECT_EQ(loop.GetKey(1).value.w, 0.8f);
}
