// A set of enabled shader keywords: keyword index k is bit 1 << k; indices of 32 and
// above have no bit.
#pragma once

#include <cstdint>

class ShaderKeywordSet
{
public:
    static constexpr int kMaxKeywordBits = 32;

    void Enable(int keyword) { m_Mask |= BitOf(keyword); }
    void Disable(int keyword) { m_Mask &= ~BitOf(keyword); }
    bool IsEnabled(int keyword) const { return (m_Mask & BitOf(keyword)) != 0; }
    void Reset() { m_Mask = 0; }

    uint32_t GetMask() const { return m_Mask; }
    void SetMask(uint32_t mask) { m_Mask = mask; }

    static uint32_t BitOf(int keyword) { return keyword >= 0 && keyword < kMaxKeywordBits ? 1u << keyword : 0u; }

private:
    uint32_t m_Mask = 0;
};
