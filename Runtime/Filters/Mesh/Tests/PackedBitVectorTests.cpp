// Packed bit vectors: the bit layout, quantisation of floats at several bit widths, integers,
// unit quaternions, and refusal of stored data too short for its item count.
#include "Runtime/Utilities/PackedBitVector.h"

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Packs small arrays, checks the stored bits and widths, then unpacks them and compares the
// result. Floats are stored as whole-number codes between their smallest and largest value,
// integers in as many bits as the largest needs, and unit quaternions in four bytes each. The
// packed struct carries the item count and bit width that unpacking relies on, so the last test
// sets those fields by hand to make them disagree with the data.
TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    PackedFloatVector packed;
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVector::PackFloats(packed, values, 3, 2, false);
    ASSERT_EQ(packed.m_BitSize, 2);
    ASSERT_EQ(packed.m_Data.size(), 1u);
    // Codes 0, 1 (0.5 x 3 truncates) and 3, least significant bits first.
    EXPECT_EQ(packed.m_Data[0], 0b110100);

    float out[3] = {};
    ASSERT_TRUE(PackedBitVector::UnpackFloats(packed, out));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Code 1 of 3 decodes to a third, not back to 0.5: two bits have no code nearer than one step
    // below.
    EXPECT_NEAR(out[1], 0.3333333f, 1e-6f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
}

TEST(PackedBitVector, FloatsRoundTripWithinOneStepAtEachWidth)
{
    std::vector<float> values;
    // The values run from about -15.5 to 9.5, so the range starts below zero and is not a power of
    // two.
    for (int i = 0; i < 37; ++i)
        values.push_back(std::sin(float(i)) * 12.5f - 3.0f);
    // Widths that are not whole bytes make items straddle byte borders, and 1 bit leaves only the
    // two ends of the range.
    for (int bits : {1, 5, 8, 13, 16, 20, 24, 31})
    {
        SCOPED_TRACE(bits);
        PackedFloatVector packed;
        PackedBitVector::PackFloats(packed, values.data(), values.size(), bits, false);
        // The size is rounded up to whole bytes: 37 items of 5 bits are 185 bits, which take 24
        // bytes.
        EXPECT_EQ(packed.m_Data.size(), (values.size() * bits + 7) / 8);
        std::vector<float> out(values.size());
        ASSERT_TRUE(PackedBitVector::UnpackFloats(packed, out.data()));
        // The distance between two codes. Packing truncates, so a value may be off by nearly a
        // full step and not just half. The 64-bit shift keeps the width of 31 from overflowing an
        // int, and the small constant below covers float rounding at the widest settings.
        const float step = packed.m_Range / float((uint64_t(1) << bits) - 1);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(out[i], values[i], step * 1.001f + 1e-5f) << i;

        // A window of items starts at the right bit.
        float window[4] = {};
        // At 5 bits, item 9 starts at bit 45, inside a byte. The same codes are decoded, so the
        // results must match exactly.
        ASSERT_TRUE(PackedBitVector::UnpackFloats(packed, window, 9, 4));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window[i], out[9 + i]);
    }
}

// Equal values have a range of zero. The adaptive form then stores no bits and rebuilds each item
// from the start value, while the fixed form keeps its 8 bits. Both must give back exactly 2.5, so
// a zero range must not end in a division by zero.
TEST(PackedBitVector, EqualFloatsTakeNoBitsWhenAdaptive)
{
    const float values[] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector adaptive;
    PackedBitVector::PackFloats(adaptive, values, 4, 16, true);
    EXPECT_EQ(adaptive.m_BitSize, 0);
    EXPECT_TRUE(adaptive.m_Data.empty());
    EXPECT_EQ(adaptive.m_Range, 0.0f);

    PackedFloatVector fixed;
    PackedBitVector::PackFloats(fixed, values, 4, 8, false);
    EXPECT_EQ(fixed.m_BitSize, 8);
    for (const PackedFloatVector* packed : {&adaptive, &fixed})
    {
        float out[4] = {};
        ASSERT_TRUE(PackedBitVector::UnpackFloats(*packed, out));
        for (float v : out)
            EXPECT_EQ(v, 2.5f);
    }
}

TEST(PackedBitVector, AdaptiveBitsGrowWithTheRange)
{
    const float values[] = {0.0f, 3.0f};
    PackedFloatVector packed;
    // ceil(log2(3)) = 2 bits more than the base.
    PackedBitVector::PackFloats(packed, values, 2, 16, true);
    EXPECT_EQ(packed.m_BitSize, 18);
    PackedBitVector::PackFloats(packed, values, 2, 31, true);
    // 31 + 2 would be 33, so the width is capped at 32.
    EXPECT_EQ(packed.m_BitSize, 32);
}

TEST(PackedBitVector, IntsTakeTheBitsOfTheLargestValue)
{
    const uint32_t small[] = {0, 1, 2, 3};
    PackedIntVector packed;
    PackedBitVector::PackInts(packed, small, 4);
    EXPECT_EQ(packed.m_BitSize, 2);
    ASSERT_EQ(packed.m_Data.size(), 1u);
    // Two bits each with the first item lowest: 0, 1, 2 and 3 read from right to left.
    EXPECT_EQ(packed.m_Data[0], 0b11100100);

    const uint32_t zeros[] = {0, 0, 0};
    // The same vector is packed again, so each call must replace the old width and data.
    PackedBitVector::PackInts(packed, zeros, 3);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Data.empty());
    // Filled with 7 so that the check proves that unpacking writes the zeros, even with no stored
    // data to read.
    uint32_t out[3] = {7, 7, 7};
    ASSERT_TRUE(PackedBitVector::UnpackInts(packed, out));
    EXPECT_EQ(out[0] + out[1] + out[2], 0u);

    const std::vector<uint32_t> wide = {5, 70000, 0, 123456, 4};
    PackedBitVector::PackInts(packed, wide.data(), wide.size());
    // 123456 lies between 2^16 and 2^17, so 17 bits are needed and the items cross byte borders.
    EXPECT_EQ(packed.m_BitSize, 17);
    std::vector<uint32_t> wideOut(wide.size());
    ASSERT_TRUE(PackedBitVector::UnpackInts(packed, wideOut.data()));
    EXPECT_EQ(wideOut, wide);

    const std::vector<uint16_t> shorts = {65535, 1, 300, 0};
    PackedBitVector::PackInts(packed, shorts.data(), shorts.size());
    EXPECT_EQ(packed.m_BitSize, 16);
    std::vector<uint16_t> shortsOut(shorts.size());
    ASSERT_TRUE(PackedBitVector::UnpackInts(packed, shortsOut.data()));
    EXPECT_EQ(shortsOut, shorts);
}

TEST(PackedBitVector, IdentityQuaternionHasTheDocumentedCodes)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedQuatVector packed;
    PackedBitVector::PackQuaternions(packed, &identity, 1);
    ASSERT_EQ(packed.m_Data.size(), 4u);
    uint32_t word = 0;
    // Joins the four bytes with the lowest first, so the fields can be read by shifting.
    for (int i = 0; i < 4; ++i)
        word |= uint32_t(packed.m_Data[i]) << (8 * i);
    // Header 3 (w dropped), then x in 9 bits, y and z in 10.
    EXPECT_EQ(word & 7u, 3u);
    // A component c is stored as the whole part of (c + 1) times 255.5 in 9 bits, or times 511.5
    // in 10 bits. Zero thus becomes 255 and 511.
    EXPECT_EQ((word >> 3) & 511u, 255u);
    EXPECT_EQ((word >> 12) & 1023u, 511u);
    EXPECT_EQ((word >> 22) & 1023u, 511u);

    Quaternionf out;
    ASSERT_TRUE(PackedBitVector::UnpackQuaternions(packed, &out));
    // Zero has no exact code, so it decodes to slightly less than zero, about -0.002 for x. The
    // dropped w is then rebuilt from the unit length and comes out just under 1.
    const float x = float(255.0 / 255.5 - 1.0);
    const float yz = float(511.0 / 511.5 - 1.0);
    EXPECT_FLOAT_EQ(out.x, x);
    EXPECT_FLOAT_EQ(out.y, yz);
    EXPECT_FLOAT_EQ(out.z, yz);
    EXPECT_FLOAT_EQ(out.w, std::sqrt(1.0f - x * x - yz * yz - yz * yz));
}

TEST(PackedBitVector, QuaternionsRoundTripWithTheirSigns)
{
    // Between them these make each of the four components the largest one, with negative signs and
    // with ties such as (0.5, -0.5, 0.5, -0.5). A dropped component that was negative must come
    // back negative.
    std::vector<Quaternionf> quaternions = {
        {0.0f, 0.0f, 0.0f, -1.0f}, {0.7071068f, 0.0f, 0.0f, 0.7071068f}, {0.5f, -0.5f, 0.5f, -0.5f},
        {-0.9f, 0.3f, 0.1f, 0.3f}, {0.1f, -0.95f, 0.2f, 0.2f},           {0.2f, 0.1f, -0.96f, 0.17f},
        {0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (Quaternionf& q : quaternions)
    {
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // The dropped component is rebuilt from the unit length, so an input of any other length
        // could not come back right.
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    }
    PackedQuatVector packed;
    PackedBitVector::PackQuaternions(packed, quaternions.data(), quaternions.size());
    EXPECT_EQ(packed.m_Data.size(), quaternions.size() * 4);
    std::vector<Quaternionf> out(quaternions.size());
    ASSERT_TRUE(PackedBitVector::UnpackQuaternions(packed, out.data()));
    for (size_t i = 0; i < quaternions.size(); ++i)
    {
        // One step of the 9-bit field is 1 / 255.5, about 0.0039, so the tolerance is a little
        // wider than that.
        EXPECT_NEAR(out[i].x, quaternions[i].x, 0.005f) << i;
        EXPECT_NEAR(out[i].y, quaternions[i].y, 0.005f) << i;
        EXPECT_NEAR(out[i].z, quaternions[i].z, 0.005f) << i;
        EXPECT_NEAR(out[i].w, quaternions[i].w, 0.005f) << i;
    }
}

TEST(PackedBitVector, StoredDataShorterThanItsItemsIsRefused)
{
    TestLogRecorder log;
    PackedIntVector ints;
    // Nine items of 8 bits need 9 bytes, and only 8 are stored.
    ints.m_NumItems = 9;
    ints.m_BitSize = 8;
    ints.m_Data.assign(8, 0);
    std::vector<uint32_t> out(9, 0);
    EXPECT_FALSE(PackedBitVector::UnpackInts(ints, out.data()));

    PackedFloatVector floats;
    floats.m_NumItems = 4;
    floats.m_Range = 1.0f;
    // The 40 bytes would be enough for 4 items of 40 bits, so it is the width, beyond 32 bits,
    // that is refused here.
    floats.m_BitSize = 40;
    floats.m_Data.assign(40, 0);
    float values[4] = {};
    EXPECT_FALSE(PackedBitVector::UnpackFloats(floats, values));
    floats.m_BitSize = 8;
    // Items 2 to 4 are asked for, but the last one is item 3. There are plenty of bytes, so the
    // check must go by the item count.
    EXPECT_FALSE(PackedBitVector::UnpackFloats(floats, values, 2, 3));

    PackedQuatVector quaternions;
    quaternions.m_NumItems = 2;
    // Two quaternions need 8 bytes, one more than is stored.
    quaternions.m_Data.assign(7, 0);
    Quaternionf q[2];
    EXPECT_FALSE(PackedBitVector::UnpackQuaternions(quaternions, q));
    // Four refused calls, and each logs one message.
    EXPECT_EQ(log.GetMessages().size(), 4u);
}
