// A stable least-significant-byte-first radix sort of 32-bit keys that leaves the sorted order
// as a rank array; successive sorts on one sorter start from the previous ranks, which makes
// them a stable multi-key sort (last key primary).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RadixSorter
{
public:
    // Sorts count keys as signed or unsigned integers. The ranks of the previous sort are the
    // starting order when the count is the same; otherwise the ranks restart at 0, 1, 2, ...
    void Sort(const uint32_t* keys, uint32_t count, bool isSigned);

    // Key indices in ascending key order.
    const uint32_t* GetRanks() const { return m_Ranks.data(); }

private:
    bool IsSortedInRankOrder(const uint32_t* keys, uint32_t count, bool isSigned) const;
    void BuildOffsets(int bytePosition, bool signedPass, uint32_t negatives);

    uint32_t m_Counters[4][256] = {};
    uint32_t m_Offsets[256] = {};
    std::vector<uint32_t> m_Ranks;
    std::vector<uint32_t> m_Scratch;
    uint32_t m_LastCount = 0;
};
