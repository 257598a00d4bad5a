// Seeding and stepping of the xorshift generator; all arithmetic is modulo 2^32.
#include "Runtime/BaseClasses/XorshiftRandom.h"

void XorshiftRandom::SetSeed(uint32_t seed)
{
    m_X = seed;
    m_Y = m_X * 1812433253u + 1u;
    m_Z = m_Y * 1812433253u + 1u;
    m_W = m_Z * 1812433253u + 1u;
}

uint32_t XorshiftRandom::Next()
{
    const uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    return m_W;
}
