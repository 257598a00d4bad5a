// Seeding, stepping and the derived values of the xorshift generator; all arithmetic is
// modulo 2^32.
#include "Runtime/BaseClasses/XorshiftRandom.h"

#include <bit>
#include <cmath>
#include <ctime>

namespace
{
// One unit in the last place above 2^-23: the largest 23-bit draw rounds to exactly 1.
const float kFloatScale = std::bit_cast<float>(0x34000001u);
const float kFullTurn = std::bit_cast<float>(0x40C90FDBu);
const float kSphereRadiusExponent = std::bit_cast<float>(0x3EAAAAABu);
} // namespace

// Each word is derived from the one before: seed 0 gives 0, 1, 1812433254, 1900727103. The + 1
// keeps the four words from all being zero, a state in which Next would return 0 forever.
void XorshiftRandom::SetSeed(uint32_t seed)
{
    m_X = seed;
    m_Y = m_X * 1812433253u + 1u;
    m_Z = m_Y * 1812433253u + 1u;
    m_W = m_Z * 1812433253u + 1u;
}

uint32_t XorshiftRandom::Next()
{
    // Taken from the oldest word before the shift below overwrites it.
    const uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    return m_W;
}

float XorshiftRandom::GetFloat()
{
    // A 23-bit integer converts to float exactly, so rounding happens only in the multiplication.
    return static_cast<float>(Next() & 0x7FFFFFu) * kFloatScale;
}

int32_t XorshiftRandom::RangeInt(int32_t min, int32_t max)
{
    // The span and the remainder are unsigned, so the full int range has span 2^32 - 1.
    if (min < max)
    {
        const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        // For -3 and 4 the span is 7 and the remainder 0 to 6, giving -3 to 3.
        return static_cast<int32_t>(static_cast<uint32_t>(min) + Next() % span);
    }
    if (min > max)
    {
        const uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
        return static_cast<int32_t>(static_cast<uint32_t>(min) - Next() % span);
    }
    return min;
}

float XorshiftRandom::RangeFloat(float min, float max)
{
    const float t = GetFloat();
    return (1.0f - t) * max + t * min;
}

Vector2f XorshiftRandom::OnUnitCircle()
{
    const float angle = RangeFloat(0.0f, kFullTurn);
    return Vector2f(std::cos(angle), std::sin(angle));
}

Vector2f XorshiftRandom::InsideUnitCircle()
{
    const Vector2f onCircle = OnUnitCircle();
    // The square root spreads points evenly over the disc's area; an unchanged radius would crowd
    // them at the centre.
    const float radius = std::pow(RangeFloat(0.0f, 1.0f), 0.5f);
    return Vector2f(onCircle.x * radius, onCircle.y * radius);
}

Vector3f XorshiftRandom::OnUnitSphere()
{
    // A uniform height and a uniform angle cover the sphere's surface evenly; radius is that of
    // the circle at height z.
    const float z = RangeFloat(-1.0f, 1.0f);
    const float angle = RangeFloat(0.0f, kFullTurn);
    const float radius = std::sqrt(1.0f - z * z);
    return Vector3f(radius * std::cos(angle), radius * std::sin(angle), z);
}

Vector3f XorshiftRandom::InsideUnitSphere()
{
    const Vector3f onSphere = OnUnitSphere();
    const float scale = std::pow(GetFloat(), kSphereRadiusExponent);
    return onSphere * scale;
}

Quaternionf XorshiftRandom::RandomRotation()
{
    const float x = RangeFloat(-1.0f, 1.0f);
    const float y = RangeFloat(-1.0f, 1.0f);
    const float z = RangeFloat(-1.0f, 1.0f);
    const float w = RangeFloat(-1.0f, 1.0f);
    Quaternionf q = NormalizeSafeQuaternion(Quaternionf(x, y, z, w));
    // q and -q are the same rotation, so negating all four parts only picks the form with w >= 0.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}

XorshiftRandom& GetScriptingRandom()
{
    static XorshiftRandom random(static_cast<uint32_t>(std::time(nullptr)));
    return random;
}
