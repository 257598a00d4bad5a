// A growable array of 32-bit values kept as a chain of blocks (4096 bytes, then each twice the
// one before), so that growing never copies; Collapse copies everything into one array once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlockArray
{
public:
    void Append(uint32_t value);
    void Append(const uint32_t* values, size_t count);
    size_t GetCount() const { return m_Count; }
    // All values in order; empty when nothing was stored.
    std::vector<uint32_t> Collapse() const;

private:
    struct Block
    {
        std::unique_ptr<uint32_t[]> values;
        size_t capacity = 0;
        size_t used = 0;
    };

    std::vector<Block> m_Blocks;
    size_t m_Count = 0;
};
