// Curve evaluation with its caches and wrap modes, stepped keys, key edits, tangent
// smoothing and the serialized form of curves.
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Stands for two things here: a key's slope of infinity marks a stepped segment, and a cache whose
// start time is infinity holds no segment.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The slopes default to 0, so a key written with only a time and a value is flat on both sides.
// They are separate because a step needs an infinite out slope alone.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, int32_t pre = kWrapModeClampForever,
                         int32_t post = kWrapModeClampForever)
{
    AnimationCurve curve;
    curve.SetKeys(keys.data(), static_cast<int>(keys.size()));
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// A straight line v = t - 1 between the keys at 1 and 3.
AnimationCurve Line(int32_t wrapMode)
{
    // Both slopes equal the line's own rise of 1 per second, which makes the Hermite segment
    // exactly straight. Expected values can then be worked out by hand as the wrapped time minus
    // 1.
    return MakeCurve({Key(1, 0, 1, 1), Key(3, 2, 1, 1)}, wrapMode, wrapMode);
}
} // namespace

TEST(AnimationCurveTests, EvaluateHonoursWrapModesOnBothSides)
{
    struct Case
    {
        int32_t wrapMode;
        float time;
        float expected;
    };
    // The keys span 2 seconds from time 1. Loop at 7.5 is 6.5 past the first key, 0.5 after whole
    // cycles, so it reads time 1.5 and gives 0.5. Ping-pong repeats every 4 seconds: 5.5 is 4.5
    // past the first key, again 0.5 into a forward pass. Times before the first key wrap too: loop
    // at 0 reads time 2.
    const Case cases[] = {
        {kWrapModeClampForever, -5.0f, 0.0f},
        {kWrapModeClampForever, 10.0f, 2.0f},
        {kWrapModeOnce, 10.0f, 2.0f},
        {kWrapModeClampForever, 2.0f, 1.0f},
        {kWrapModeLoop, 4.0f, 1.0f},
        {kWrapModeLoop, 0.0f, 1.0f},
        // Repeat at exactly the last key starts over at the first key's value.
        {kWrapModeLoop, 3.0f, 0.0f},
        {kWrapModeLoop, 7.5f, 0.5f},
        {kWrapModePingPong, 4.0f, 1.0f},
        {kWrapModePingPong, 5.5f, 0.5f},
        {kWrapModePingPong, 0.5f, 0.5f},
        // Ping-pong at exactly the last key stays at the last key's value.
        {kWrapModePingPong, 3.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh curve for each case, so no segment cached by an earlier case can answer a later
        // one.
        AnimationCurve curve = Line(c.wrapMode);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << "mode " << c.wrapMode << " at " << c.time;
    }
}

TEST(AnimationCurveTests, CachedEvaluationMatchesTheHermiteSegmentsForwardAndBackward)
{
    // Segments of unequal length and slope, so that reading from the wrong segment shows up as a
    // wrong value.
    const std::vector<Keyframe> keys = {Key(0, 0, 0, 2), Key(0.5f, 1, -1, -1), Key(1.25f, -0.5f, 0.5f, 0.5f),
                                        Key(2, 3, 4, 0)};
    for (int32_t mode : {kWrapModeClampForever, kWrapModeLoop, kWrapModePingPong})
    {
        AnimationCurve curve = MakeCurve(keys, mode, mode);
        // A second curve with the same keys, so the uncached results cannot depend on what the
        // first curve has cached.
        AnimationCurve reference = MakeCurve(keys, mode, mode);
        // Exactly on the last key, repeat starts the next cycle while the uncached path stays on the key.
        const auto comparable = [&](float t) { return mode != kWrapModeLoop || t != 2.0f; };
        // Runs from -3 to 9 over keys that span 0 to 2, so wrapping is covered on both sides.
        // Steps of 0.01 put many successive samples in one segment, which exercises reuse of the
        // cache as well as refilling.
        for (int i = -300; i <= 900; ++i)
        {
            const float t = i * 0.01f;
            if (comparable(t))
            {
                EXPECT_NEAR(curve.Evaluate(t), reference.EvaluateWithoutCache(t), 2e-4f) << mode << " at " << t;
            }
        }
        // Going backward leaves each cached segment through its start, so the cache has to check
        // its lower bound and not just its end.
        for (int i = 900; i >= -300; i -= 7)
        {
            const float t = i * 0.01f;
            if (comparable(t))
            {
                EXPECT_NEAR(curve.Evaluate(t), reference.EvaluateWithoutCache(t), 2e-4f) << mode << " at " << t;
            }
        }
    }
}

TEST(AnimationCurveTests, CachesCoverTheSegmentAndStayIndependent)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 1, 1), Key(2, 0)});
    // An interior key's time takes the segment that starts there.
    curve.Evaluate(1.0f);
    // Segment 1 runs from the key at 1 to the key at 2. Evaluate fills only the wrap cache; the
    // clamp cache still has its empty mark of infinity.
    EXPECT_EQ(curve.GetWrapCache().index, 1);
    EXPECT_EQ(curve.GetWrapCache().time, 1.0f);
    EXPECT_EQ(curve.GetWrapCache().timeEnd, 2.0f);
    EXPECT_EQ(curve.GetClampCache().time, kInf);

    // Clamping before the keys covers [t - 1000, first); a time further back refills it.
    EXPECT_EQ(curve.EvaluateClamp(-5.0f), 0.0f);
    // The start is -5 - 1000 and the end is the first key's time. -2000 lies below -1005, so the
    // next call cannot reuse this range and moves the start to -3000.
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
    curve.EvaluateClamp(-2000.0f);
    EXPECT_EQ(curve.GetClampCache().time, -3000.0f);
    // The clamped calls have left the wrap cache on the segment from Evaluate(1.0f).
    EXPECT_EQ(curve.GetWrapCache().index, 1);

    // Repeat shifts the cached segment into the repetition being played.
    curve.SetPostInfinity(kWrapModeLoop);
    // Changing a wrap mode empties the cache, because the stored bounds were worked out under the
    // old mode.
    EXPECT_EQ(curve.GetWrapCache().time, kInf);
    // Two whole cycles of 2 seconds take 4.5 back to 0.5, in the first segment. Its bounds 0 and 1
    // are cached with those 4 seconds added, so later times in the same repetition can be compared
    // without wrapping them again.
    EXPECT_NEAR(curve.Evaluate(4.5f), 0.5f, 1e-5f);
    EXPECT_EQ(curve.GetWrapCache().time, 4.0f);
    EXPECT_EQ(curve.GetWrapCache().timeEnd, 5.0f);

    // Keys closer than 0.0001 keep their real bounds in the cache.
    AnimationCurve close = MakeCurve({Key(0, 0), Key(0.00005f, 1)});
    close.Evaluate(0.00001f);
    EXPECT_EQ(close.GetWrapCache().timeEnd, 0.00005f);
    // Only finiteness is asked for: the segment is so short that dividing by powers of its length
    // could overflow or lose all precision.
    EXPECT_TRUE(std::isfinite(close.Evaluate(0.00002f)));
}

TEST(AnimationCurveTests, CurvesWithoutOrWithOneKey)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);
    // The range of an empty curve is inverted, start above end. Merging it with another range by
    // minimum and maximum therefore yields the other range unchanged.
    EXPECT_EQ(empty.GetRange().first, kInf);
    EXPECT_EQ(empty.GetRange().second, -kInf);

    AnimationCurve single;
    single.SetConstant(4.0f);
    for (float t : {-100.0f, 0.0f, 0.5f, 1e6f})
        EXPECT_EQ(single.Evaluate(t), 4.0f);
}

TEST(AnimationCurveTests, SteppedSegmentsHoldTheLeftValue)
{
    // The infinite out slope of the left key makes the step. The value is held up to the right key
    // but not at it: time 1 already gives 5.
    AnimationCurve curve = MakeCurve({Key(0, 1, 0, kInf), Key(1, 5)});
    EXPECT_EQ(curve.Evaluate(0.7f), 1.0f);
    EXPECT_EQ(curve.EvaluateWithoutCache(0.7f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);

    // A vector steps per component, a quaternion in all four components at once.
    AnimationCurveVec3 vector;
    KeyframeTpl<Vector3f> v0(0, Vector3f(0, 0, 0));
    v0.outSlope = Vector3f(0, kInf, 0);
    vector.AddKey(v0);
    vector.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(2, 2, 2)));
    // Components x and z have flat slopes, so half way between 0 and 2 they reach 1, while y alone
    // holds its left value.
    const Vector3f v = vector.EvaluateClamp(0.5f);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);

    AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> q0(0, Quaternionf(0, 0, 0, 1));
    q0.outSlope = Quaternionf(0, 0, kInf, 0);
    rotation.AddKey(q0);
    rotation.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(1, 1, 1, 0)));
    // Only z has an infinite slope, yet x, y and w must also stay at the left key's values.
    const Quaternionf q = rotation.EvaluateClamp(0.5f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(AnimationCurveTests, AddMoveRemoveAndSetKeys)
{
    AnimationCurve curve;
    // AddKey returns the index at which the key lands in time order, so the key at 2 gets index 1
    // between those at 1 and 3.
    EXPECT_EQ(curve.AddKey(Key(1, 1)), 0);
    EXPECT_EQ(curve.AddKey(Key(3, 3)), 1);
    EXPECT_EQ(curve.AddKey(Key(2, 2)), 1);
    curve.Evaluate(1.5f);
    // A key at a time that already holds one is refused and changes nothing.
    EXPECT_EQ(curve.AddKey(Key(2, 9)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
    // The evaluation at 1.5 had filled this cache; even a refused key leaves it empty.
    EXPECT_EQ(curve.GetWrapCache().time, kInf);

    // Moving next to another key's time keeps the old time but takes the new value.
    EXPECT_EQ(curve.MoveKey(0, Key(2.000005f, 7)), 0);
    EXPECT_EQ(curve.GetKey(0).time, 1.0f);
    EXPECT_EQ(curve.GetKey(0).value, 7.0f);
    // A free time moves the key into order.
    EXPECT_EQ(curve.MoveKey(0, Key(5, 8)), 2);
    EXPECT_EQ(curve.GetKey(2).time, 5.0f);

    curve.RemoveKeys(0, 2);
    ASSERT_EQ(curve.GetKeyCount(), 1);
    // The only key moves wherever it is told.
    EXPECT_EQ(curve.MoveKey(0, Key(3, 1)), 0);
    EXPECT_EQ(curve.GetKey(0).time, 3.0f);

    // SetKeys puts the keys in time order itself, so callers may pass them unsorted.
    const Keyframe unsorted[] = {Key(2, 0), Key(0, 0), Key(1, 0)};
    curve.SetKeys(unsorted, 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    EXPECT_EQ(curve.GetKey(2).time, 2.0f);

    struct Case
    {
        float time;
        int index;
    };
    // Times on or outside the end keys give -1. An interior key's time belongs to the segment that
    // ends there: 1.0 gives 0, whereas Evaluate caches segment 1 for the same time.
    for (const Case& c : {Case{0.0f, -1}, Case{0.5f, 0}, Case{1.0f, 0}, Case{1.5f, 1}, Case{2.0f, -1}})
        EXPECT_EQ(curve.FindIndex(c.time), c.index) << c.time;
}

TEST(AnimationCurveTests, SmoothTangents)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(3, 5)});
    // The slopes to the neighbours are (1 - 0) / 1 = 1 and (5 - 1) / 2 = 2. Weight 0 averages them
    // to 1.5, and weight 1 takes the one from the previous key. An end key has a single neighbour
    // and takes that slope.
    curve.SmoothTangents(1, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 1.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 1.5f);
    curve.SmoothTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, 1.0f);
    curve.SmoothTangents(0, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 1.0f);
    curve.SmoothTangents(2, 0.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, 2.0f);

    // Smoothed keys make a curve through (0,0), (1,1), (3,5) that passes the middle key with slope 1.5.
    curve.SmoothTangents(1, 0.0f);
    // The two samples lie on either side of the key at 1, so the in slope and the out slope both
    // enter the measured result.
    EXPECT_NEAR((curve.Evaluate(1.001f) - curve.Evaluate(0.999f)) / 0.002f, 1.5f, 1e-2f);

    AnimationCurve one = MakeCurve({Key(0, 3, 7, 7)});
    one.SmoothTangents(0, 0.0f);
    // A lone key has no neighbour to derive a slope from, so its slopes stay as they were.
    EXPECT_EQ(one.GetKey(0).inSlope, 7.0f);

    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    rotation.AddKey(KeyframeTpl<Quaternionf>(2, Quaternionf(1, 0, 0, 0)));
    rotation.SmoothTangents(0, 0.0f);
    // Each component is smoothed by itself over the 2 seconds: x rises by 1 and w falls by 1.
    EXPECT_FLOAT_EQ(rotation.GetKey(0).outSlope.x, 0.5f);
    EXPECT_FLOAT_EQ(rotation.GetKey(0).outSlope.w, -0.5f);
}

TEST(AnimationCurveTests, WrapModeNumbersConvert)
{
    struct Case
    {
        int32_t wrapMode;
        int32_t internal;
        int32_t readBack;
    };
    // The conversion loses information: 0, 1 and 3 share the internal number of 8 and read back as
    // 8. Only 2, 4 and 8 survive the round trip.
    for (const Case& c : {Case{0, 2, 8}, Case{1, 2, 8}, Case{2, 1, 2}, Case{4, 0, 4}, Case{8, 2, 8}, Case{3, 2, 8}})
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.wrapMode);
        EXPECT_EQ(curve.GetPreInfinityInternal(), c.internal) << c.wrapMode;
        EXPECT_EQ(curve.GetPreInfinity(), c.readBack) << c.wrapMode;
    }
}

TEST(AnimationCurveTests, SerializedFormRoundTrips)
{
    AnimationCurve curve = MakeCurve({Key(0, 1, 2, 3), Key(1.5f, -1, kInf, 0)}, kWrapModeLoop, kWrapModePingPong);
    curve.Evaluate(0.5f);
    const std::vector<uint8_t> bytes = WriteFields(curve);
    // A count of 4 bytes, two keys of four floats each, and two wrap modes of 4 bytes make 44. The
    // exact size also shows that the cache filled just before is not written.
    ASSERT_EQ(bytes.size(), 4u + 2 * 16 + 8);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    float secondTime = 0;
    std::memcpy(&secondTime, bytes.data() + 4 + 16, 4);
    EXPECT_EQ(secondTime, 1.5f);
    int32_t pre = -1;
    int32_t post = -1;
    std::memcpy(&pre, bytes.data() + 36, 4);
    std::memcpy(&post, bytes.data() + 40, 4);
    // The stream holds the internal wrap mode numbers, not the public ones; the getters convert
    // them back after reading.
    EXPECT_EQ(pre, kInternalRepeat);
    EXPECT_EQ(post, kInternalPingPong);

    AnimationCurve read;
    read.Evaluate(0.0f);
    ASSERT_TRUE(ReadFields(read, bytes));
    ASSERT_EQ(read.GetKeyCount(), 2);
    // Comparing bytes demands an exact round trip, including the infinite slope.
    EXPECT_EQ(std::memcmp(read.GetKeys().data(), curve.GetKeys().data(), 2 * sizeof(Keyframe)), 0);
    EXPECT_EQ(read.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(read.GetPostInfinity(), kWrapModePingPong);
    // Reading replaces the keys, so no cached segment may remain from before.
    EXPECT_EQ(read.GetWrapCache().time, kInf);

    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(0.25f, Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)));
    AnimationCurveQuat rotationRead;
    ASSERT_TRUE(ReadFields(rotationRead, WriteFields(rotation)));
    // A key stores its time once and then value, in slope and out slope: 4 + 3 * 16 = 52 bytes for
    // a quaternion, 4 + 3 * 12 = 40 for a vector.
    EXPECT_EQ(WriteFields(rotation).size(), 4u + 52 + 8);
    EXPECT_EQ(rotationRead.GetKey(0).value.z, 0.3f);
    AnimationCurveVec3 position;
    position.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(1, 2, 3)));
    EXPECT_EQ(WriteFields(position).size(), 4u + 40 + 8);
}

TEST(AnimationCurveTests, TypeTreeDescribesKeysAndWrapModes)
{
    AnimationCurveVec3 curve;
    TypeTree tree;
    // The curve has no keys, yet the tree still describes a key: the layout comes from the types,
    // not from the stored elements.
    TypeTreeTransfer transfer(tree, 0, &curve, sizeof(curve));
    transfer.Transfer(curve, "curve");
    const TypeTree& node = tree;
    EXPECT_EQ(node.m_Type, "AnimationCurve");
    EXPECT_EQ(node.m_Version, 2);
    EXPECT_EQ(ChildrenOf(node),
              (std::vector<std::string>{"m_Curve:set:1", "m_PreInfinity:int:1", "m_PostInfinity:int:1"}));
    const TypeTree& key = NodeAt(tree, "m_Curve.Array.data");
    EXPECT_EQ(key.m_Type, "Keyframe");
    // The key's fields carry no flags of their own; they inherit the key array's 1.
    EXPECT_EQ(ChildrenOf(key), (std::vector<std::string>{"time:float:1", "value:Vector3f:1", "inSlope:Vector3f:1",
                                                         "outSlope:Vector3f:1"}));
}
