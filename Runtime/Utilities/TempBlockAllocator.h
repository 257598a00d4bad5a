// The per-frame linear block allocator: many small short-lived allocations become
// pointer bumps, released all at once by the reset at the end of each frame.
// Main thread only.
#pragma once

#include <cstddef>
#include <list>

#include "Runtime/Utilities/BaseAllocator.h"

class TempBlockAllocator
{
public:
    explicit TempBlockAllocator(size_t defaultBlockSize = 131072);
    ~TempBlockAllocator();
    TempBlockAllocator(const TempBlockAllocator&) = delete;
    TempBlockAllocator& operator=(const TempBlockAllocator&) = delete;

    // Never null: a heap that cannot supply a block is a fatal error.
    void* Allocate(size_t size, size_t alignment);
    void AddBlock(size_t size);
    // all = false: keep the first block and rewind it; all = true: free every block.
    void Reset(bool all);

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetDefaultBlockSize() const { return m_DefaultBlockSize; }
    // Start and size of the first block, or null and 0 without blocks.
    const char* GetFirstBlockStart() const { return m_Blocks.empty() ? nullptr : m_Blocks.front().start; }
    size_t GetFirstBlockSize() const { return m_Blocks.empty() ? 0 : m_Blocks.front().size; }

private:
    struct Block
    {
        char* start;
        char* fill;
        size_t size;
    };

    std::list<Block> m_Blocks;
    size_t m_DefaultBlockSize;
};

// The process-wide per-frame allocator.
TempBlockAllocator& GetTempBlockAllocator();

// A BaseAllocator over a TempBlockAllocator for the span of one operation; release does nothing.
class TemporaryAllocator final : public BaseAllocator
{
public:
    explicit TemporaryAllocator(TempBlockAllocator& blocks) : m_Blocks(blocks) {}
    void* Allocate(size_t size) override;
    void Deallocate(void*) override {}
    bool NeedsFallback(size_t) const override { return false; }
    bool Contains(const void*) const override { return true; }

private:
    TempBlockAllocator& m_Blocks;
};
