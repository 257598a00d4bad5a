// The engine's small random generator (xorshift with four 32-bit words); the same seed
// gives the same sequence in every run.
#pragma once

#include <cstdint>

class XorshiftRandom
{
public:
    explicit XorshiftRandom(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed);
    uint32_t Next();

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
