// The script random generator: its recurrence, the integer and float ranges with their
// unsigned spans, and the draw order of the derived values.
#include "Runtime/BaseClasses/XorshiftRandom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

// Pins the generator to exact numbers and draw counts, so a change to the recurrence, the scaling
// or the order of draws shows up as a failure. Where a result depends on what was drawn, a copy of
// the generator taken beforehand repeats the draws by hand; both start from equal state, so the
// results must agree.
TEST(XorshiftRandom, SeedsAndStepsAsSpecifiedByItsRecurrence)
{
    XorshiftRandom zero(0);
    EXPECT_EQ(zero.GetX(), 0u);
    EXPECT_EQ(zero.GetY(), 1u);
    EXPECT_EQ(zero.GetZ(), 1812433254u);
    EXPECT_EQ(zero.GetW(), 1900727103u);
    // With a first word of 0, t is 0 and the draw is w ^ (w >> 19): 1900727103 ^ 3625 =
    // 1900725526.
    EXPECT_EQ(zero.Next(), 1900725526u);
    EXPECT_EQ(zero.Next(), 1900725046u);

    XorshiftRandom five;
    five.SetSeed(5);
    const uint32_t expected[] = {2262068647u, 3082244601u, 2404208486u, 2870473994u};
    for (uint32_t value : expected)
        EXPECT_EQ(five.Next(), value);
}

TEST(XorshiftRandom, SeedReadsTheFirstWordAndRangesUseUnsignedSpans)
{
    XorshiftRandom random(77);
    EXPECT_EQ(random.GetSeed(), 77u);
    const uint32_t formerY = random.GetY();
    random.Next();
    // A step moves the second word into the first place, which is the one GetSeed reads.
    EXPECT_EQ(random.GetSeed(), formerY);

    // Equal bounds draw nothing.
    const XorshiftRandom before = random;
    EXPECT_EQ(random.RangeInt(5, 5), 5);
    EXPECT_EQ(random.GetW(), before.GetW());
    for (int i = 0; i < 50; ++i)
    {
        // A span of 1 leaves only remainder 0, so the first argument comes back in either
        // direction.
        EXPECT_EQ(random.RangeInt(0, 1), 0);
        EXPECT_EQ(random.RangeInt(1, 0), 1);
        const int32_t value = random.RangeInt(-3, 4);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 3);
        // The span is 7, so 0 to 6 is subtracted from 4 and -3 is never reached.
        const int32_t reversed = random.RangeInt(4, -3);
        EXPECT_GE(reversed, -2);
        EXPECT_LE(reversed, 4);
    }

    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    XorshiftRandom copy = random;
    const uint32_t drawn = copy.Next();
    // The span is 2^32 - 1, which a signed subtraction could not hold.
    EXPECT_EQ(random.RangeInt(lowest, highest),
              static_cast<int32_t>(static_cast<uint32_t>(lowest) + drawn % 4294967295u));
}

TEST(XorshiftRandom, FloatsCoverBothEndsAndEqualBoundsStillDraw)
{
    // The largest 23-bit draw scales to exactly 1.
    EXPECT_EQ(static_cast<float>(0x7FFFFFu) * std::bit_cast<float>(0x34000001u), 1.0f);

    XorshiftRandom random(3);
    for (int i = 0; i < 200; ++i)
    {
        const float value = random.GetFloat();
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    const uint32_t w = random.GetW();
    EXPECT_EQ(random.RangeFloat(2.0f, 2.0f), 2.0f);
    EXPECT_NE(random.GetW(), w);

    // t = 0 gives max: the first term carries max.
    XorshiftRandom copy = random;
    const float t = copy.GetFloat();
    EXPECT_EQ(random.RangeFloat(10.0f, 20.0f), (1.0f - t) * 20.0f + t * 10.0f);
}

TEST(XorshiftRandom, DerivedValuesDrawInTheirFixedOrder)
{
    XorshiftRandom random(11);
    XorshiftRandom replay = random;
    const Vector3f onSphere = random.OnUnitSphere();
    const float z = replay.RangeFloat(-1.0f, 1.0f);
    const float angle = replay.RangeFloat(0.0f, std::bit_cast<float>(0x40C90FDBu));
    // Exact equality holds only if z is drawn before the angle; swapping the two draws would break
    // it.
    EXPECT_EQ(onSphere.z, z);
    EXPECT_FLOAT_EQ(onSphere.x, std::sqrt(1.0f - z * z) * std::cos(angle));

    // The inside forms draw their radius after the direction.
    replay = random;
    const Vector3f inside = random.InsideUnitSphere();
    const Vector3f direction = replay.OnUnitSphere();
    const float scale = std::pow(replay.GetFloat(), std::bit_cast<float>(0x3EAAAAABu));
    EXPECT_EQ(inside.z, direction.z * scale);

    for (int i = 0; i < 100; ++i)
    {
        const Quaternionf q = random.RandomRotation();
        EXPECT_GE(q.w, 0.0f);
        // Normalizing rounds, hence a tolerance here, while the sign of w is exact.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        const Vector2f inCircle = random.InsideUnitCircle();
        EXPECT_LE(inCircle.x * inCircle.x + inCircle.y * inCircle.y, 1.0f + 1e-6f);
        const Vector2f onCircle = random.OnUnitCircle();
        EXPECT_NEAR(onCircle.x * onCircle.x + onCircle.y * onCircle.y, 1.0f, 1e-5f);
    }
}
