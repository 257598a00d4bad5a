// A fixed-length array of bits packed into 32-bit words; the class-tree matrix and the
// class-by-message table are built from it once at start-up and then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitVector
{
public:
    // Sets the length in bits; every bit is clear afterwards.
    void ResizeAndClear(size_t bitCount)
    {
        m_Words.assign((bitCount + 31) / 32, 0u);
        m_BitCount = bitCount;
    }

    void Set(size_t index) { m_Words[index >> 5] |= 1u << (index & 31); }
    void Clear(size_t index) { m_Words[index >> 5] &= ~(1u << (index & 31)); }
    void Assign(size_t index, bool value) { value ? Set(index) : Clear(index); }
    bool Test(size_t index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }

    size_t GetBitCount() const { return m_BitCount; }
    // Bit i is bit (i & 31) of word i / 32; null or dangling once the vector is resized.
    const uint32_t* GetWords() const { return m_Words.data(); }

private:
    std::vector<uint32_t> m_Words;
    size_t m_BitCount = 0;
};
