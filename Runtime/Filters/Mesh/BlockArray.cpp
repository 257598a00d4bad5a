// The strip builder's output arrays.
#include "Runtime/Filters/Mesh/BlockArray.h"

#include <algorithm>

namespace
{
constexpr size_t kFirstBlockBytes = 4096;
}

// A block is added when there is none or the last is full, so capacities run 1024, 2048, 4096
// values. Stored values stay where they are, since each block owns its array through a pointer.
void BlockArray::Append(uint32_t value)
{
    if (m_Blocks.empty() || m_Blocks.back().used == m_Blocks.back().capacity)
    {
        const size_t bytes = m_Blocks.empty() ? kFirstBlockBytes : m_Blocks.back().capacity * sizeof(uint32_t) * 2;
        Block block;
        block.capacity = bytes / sizeof(uint32_t);
        block.values = std::make_unique<uint32_t[]>(block.capacity);
        m_Blocks.push_back(std::move(block));
    }
    Block& block = m_Blocks.back();
    block.values[block.used++] = value;
    ++m_Count;
}

void BlockArray::Append(const uint32_t* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        Append(values[i]);
}

std::vector<uint32_t> BlockArray::Collapse() const
{
    std::vector<uint32_t> out;
    // One allocation for the whole result; each block then gives only its used part, as the last
    // may be partly filled.
    out.reserve(m_Count);
    for (const Block& block : m_Blocks)
        out.insert(out.end(), block.values.get(), block.values.get() + block.used);
    return out;
}
