// The radix sort behind the triangle adjacency table and the strip builder's face order.
#include "Runtime/Filters/Mesh/RadixSorter.h"

#include <cstring>
#include <numeric>
#include <utility>

namespace
{
uint32_t ByteOf(uint32_t key, int position)
{
    return (key >> (8 * position)) & 0xFFu;
}
} // namespace

bool RadixSorter::IsSortedInRankOrder(const uint32_t* keys, uint32_t count, bool isSigned) const
{
    for (uint32_t i = 1; i < count; ++i)
    {
        const uint32_t previous = keys[m_Ranks[i - 1]];
        const uint32_t current = keys[m_Ranks[i]];
        const bool inOrder =
            isSigned ? static_cast<int32_t>(previous) <= static_cast<int32_t>(current) : previous <= current;
        if (!inOrder)
            return false;
    }
    return true;
}

void RadixSorter::BuildOffsets(int bytePosition, bool signedPass, uint32_t negatives)
{
    const uint32_t* counts = m_Counters[bytePosition];
    if (!signedPass)
    {
        m_Offsets[0] = 0;
        for (int v = 1; v < 256; ++v)
            m_Offsets[v] = m_Offsets[v - 1] + counts[v - 1];
        return;
    }
    // The top byte of a negative key is 128 to 255: those keys come first.
    m_Offsets[0] = negatives;
    for (int v = 1; v < 128; ++v)
        m_Offsets[v] = m_Offsets[v - 1] + counts[v - 1];
    m_Offsets[128] = 0;
    for (int v = 129; v < 256; ++v)
        m_Offsets[v] = m_Offsets[v - 1] + counts[v - 1];
}

void RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool isSigned)
{
    // Ranks of another count would name keys that are not there.
    if (count != m_LastCount || m_Ranks.size() < count)
    {
        m_Ranks.resize(count);
        m_Scratch.resize(count);
        std::iota(m_Ranks.begin(), m_Ranks.end(), 0u);
        m_LastCount = count;
    }
    if (count == 0)
        return;

    std::memset(m_Counters, 0, sizeof(m_Counters));
    for (uint32_t i = 0; i < count; ++i)
    {
        for (int p = 0; p < 4; ++p)
            ++m_Counters[p][ByteOf(keys[i], p)];
    }
    if (IsSortedInRankOrder(keys, count, isSigned))
        return;

    uint32_t negatives = 0;
    if (isSigned)
    {
        for (int v = 128; v < 256; ++v)
            negatives += m_Counters[3][v];
    }

    for (int p = 0; p < 4; ++p)
    {
        // A byte that is the same in every key does not reorder anything.
        if (m_Counters[p][ByteOf(keys[0], p)] == count)
            continue;
        BuildOffsets(p, isSigned && p == 3, negatives);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            m_Scratch[m_Offsets[ByteOf(keys[index], p)]++] = index;
        }
        std::swap(m_Ranks, m_Scratch);
    }
}
