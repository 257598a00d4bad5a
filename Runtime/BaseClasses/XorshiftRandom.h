// The engine's small random generator (xorshift with four 32-bit words); the same seed
// gives the same sequence in every run, and every derived value draws its numbers in a
// fixed order.
#pragma once

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class XorshiftRandom
{
public:
    explicit XorshiftRandom(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed);
    // The current first word: the seed only until the first number is drawn.
    uint32_t GetSeed() const { return m_X; }
    uint32_t Next();

    // In [0, 1], both ends included.
    float GetFloat();
    // min < max: [min, max - 1]; min > max: [max + 1, min]; min == max: min, drawing nothing.
    int32_t RangeInt(int32_t min, int32_t max);
    // (1 - t) * max + t * min for one drawn t; equal bounds still draw.
    float RangeFloat(float min, float max);

    Vector2f OnUnitCircle();
    Vector2f InsideUnitCircle();
    Vector3f OnUnitSphere();
    Vector3f InsideUnitSphere();
    // A unit quaternion with w >= 0.
    Quaternionf RandomRotation();

    uint32_t GetX() const { return m_X; }
    uint32_t GetY() const { return m_Y; }
    uint32_t GetZ() const { return m_Z; }
    uint32_t GetW() const { return m_W; }

private:
    uint32_t m_X = 0;
    uint32_t m_Y = 0;
    uint32_t m_Z = 0;
    uint32_t m_W = 0;
};

// The generator behind the script class Random, seeded with the calendar time in seconds when
// first reached (before main, by the start-up registrations). Main thread only.
XorshiftRandom& GetScriptingRandom();
