// Packing rotation curves into their compressed record and expanding them, and records whose
// data does not hold what their counts claim.
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
KeyframeTpl<Quaternionf> QuatKey(float time, Quaternionf value, Quaternionf inSlope, Quaternionf outSlope)
{
    KeyframeTpl<Quaternionf> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

Quaternionf Normalized(float x, float y, float z, float w)
{
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return Quaternionf(x / length, y / length, z / length, w / length);
}

void ExpectNear(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

QuaternionCurve MakeRotationCurve(bool outSlopesDiffer)
{
    QuaternionCurve record;
    record.path = "Body/Fin";
    const Quaternionf slope(0.5f, -1.0f, 0.25f, 2.0f);
    const Quaternionf other(-0.5f, 1.0f, 0.0f, -2.0f);
    record.curve.AddKey(QuatKey(0.0f, Normalized(0, 0, 0, 1), slope, slope));
    record.curve.AddKey(QuatKey(0.535f, Normalized(0.3f, -0.2f, 0.1f, 0.9f), other, outSlopesDiffer ? slope : other));
    record.curve.AddKey(QuatKey(1.257f, Normalized(-0.7f, 0.1f, 0.6f, -0.2f), slope, slope));
    record.curve.SetPreInfinity(kWrapModeLoop);
    record.curve.SetPostInfinity(kWrapModePingPong);
    return record;
}
} // namespace

TEST(CompressedAnimationCurveTests, RotationCurvesSurvivePackingWithinTheQuantisation)
{
    for (bool outSlopesDiffer : {false, true})
    {
        const QuaternionCurve source = MakeRotationCurve(outSlopesDiffer);
        CompressedAnimationCurve compressed;
        CompressQuaternionCurve(compressed, source);
        EXPECT_EQ(compressed.m_Times.m_NumItems, 3u);
        EXPECT_EQ(compressed.m_Values.m_NumItems, 3u);
        // Out-slopes are stored only when some key's differ from its in-slopes.
        EXPECT_EQ(compressed.m_Slopes.m_NumItems, outSlopesDiffer ? 24u : 12u);
        EXPECT_EQ(compressed.m_Slopes.m_BitSize, kCompressedSlopeBits);

        QuaternionCurve expanded;
        expanded.curve.EvaluateClamp(0.5f);
        DecompressQuaternionCurve(compressed, expanded);
        EXPECT_EQ(expanded.path, "Body/Fin");
        EXPECT_EQ(expanded.curve.GetPreInfinity(), kWrapModeLoop);
        EXPECT_EQ(expanded.curve.GetPostInfinity(), kWrapModePingPong);
        EXPECT_EQ(expanded.curve.GetClampCache().time, std::numeric_limits<float>::infinity());
        ASSERT_EQ(expanded.curve.GetKeyCount(), 3);
        // Times come back in hundredths of a second, cut down.
        const float times[] = {0.0f, 0.53f, 1.25f};
        // A slope step of the 6-bit range [-2, 2]; a component of 9 bits over [-1, 1].
        const float slopeTolerance = 4.0f / 63.0f;
        for (int k = 0; k < 3; ++k)
        {
            const auto& key = expanded.curve.GetKey(k);
            const auto& original = source.curve.GetKey(k);
            EXPECT_NEAR(key.time, times[k], 1e-5f) << k;
            ExpectNear(key.value, original.value, 2.0f / 511.0f * 1.5f);
            ExpectNear(key.inSlope, original.inSlope, slopeTolerance);
            ExpectNear(key.outSlope, original.outSlope, slopeTolerance);
        }
    }
}

TEST(CompressedAnimationCurveTests, NegativeKeyTimesAreCountedFromTheEarliestKey)
{
    QuaternionCurve source;
    const Quaternionf zero(0, 0, 0, 0);
    source.curve.AddKey(QuatKey(-0.5f, Quaternionf(0, 0, 0, 1), zero, zero));
    source.curve.AddKey(QuatKey(0.25f, Quaternionf(0, 0, 0, 1), zero, zero));
    CompressedAnimationCurve compressed;
    CompressQuaternionCurve(compressed, source);
    QuaternionCurve expanded;
    DecompressQuaternionCurve(compressed, expanded);
    ASSERT_EQ(expanded.curve.GetKeyCount(), 2);
    EXPECT_NEAR(expanded.curve.GetKey(0).time, 0.0f, 1e-6f);
    EXPECT_NEAR(expanded.curve.GetKey(1).time, 0.75f, 1e-5f);
}

TEST(CompressedAnimationCurveTests, RecordsWithShortDataExpandToNoKeys)
{
    const QuaternionCurve source = MakeRotationCurve(true);
    CompressedAnimationCurve compressed;
    CompressQuaternionCurve(compressed, source);

    // Counts read from a file that claim more than their data holds.
    CompressedAnimationCurve tooManyKeys = compressed;
    tooManyKeys.m_Times.m_NumItems = 1000000;
    tooManyKeys.m_Values.m_NumItems = 1000000;
    CompressedAnimationCurve shortSlopes = compressed;
    shortSlopes.m_Slopes.m_Data.resize(2);
    CompressedAnimationCurve mismatched = compressed;
    mismatched.m_Values.m_NumItems = 2;
    for (const CompressedAnimationCurve* broken : {&tooManyKeys, &shortSlopes, &mismatched})
    {
        QuaternionCurve expanded;
        DecompressQuaternionCurve(*broken, expanded);
        EXPECT_EQ(expanded.curve.GetKeyCount(), 0);
        EXPECT_EQ(expanded.path, "Body/Fin");
    }

    // Fewer slopes than four per key leaves the missing ones 0.
    CompressedAnimationCurve fewSlopes;
    const float slopes[] = {1.0f, 1.0f, 1.0f, 1.0f};
    PackedBitVector::PackFloats(fewSlopes.m_Slopes, slopes, 4, kCompressedSlopeBits, false);
    fewSlopes.m_Times = compressed.m_Times;
    fewSlopes.m_Values = compressed.m_Values;
    QuaternionCurve expanded;
    DecompressQuaternionCurve(fewSlopes, expanded);
    ASSERT_EQ(expanded.curve.GetKeyCount(), 3);
    EXPECT_EQ(expanded.curve.GetKey(2).inSlope.w, 0.0f);
}

TEST(CompressedAnimationCurveTests, RecordLayoutRoundTrips)
{
    CompressedAnimationCurve compressed;
    CompressQuaternionCurve(compressed, MakeRotationCurve(false));
    CompressedAnimationCurve read;
    ASSERT_TRUE(ReadFields(read, WriteFields(compressed)));
    EXPECT_EQ(read.m_Path, compressed.m_Path);
    EXPECT_EQ(read.m_Times.m_Data, compressed.m_Times.m_Data);
    EXPECT_EQ(read.m_Times.m_BitSize, compressed.m_Times.m_BitSize);
    EXPECT_EQ(read.m_Values.m_Data, compressed.m_Values.m_Data);
    EXPECT_EQ(read.m_Slopes.m_Range, compressed.m_Slopes.m_Range);
    EXPECT_EQ(read.m_Slopes.m_Data, compressed.m_Slopes.m_Data);
    EXPECT_EQ(read.m_PostInfinity, kInternalPingPong);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &compressed, sizeof(compressed));
    transfer.Transfer(compressed, "curve");
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_Path:string:0", "m_Times:PackedBitVector:0", "m_Values:PackedBitVector:0",
                                        "m_Slopes:PackedBitVector:0", "m_PreInfinity:int:0", "m_PostInfinity:int:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_Slopes")),
              (std::vector<std::string>{"m_NumItems:UInt32:0", "m_Range:float:0", "m_Start:float:0", "m_Data:vector:0",
                                        "m_BitSize:UInt8:0"}));
}
