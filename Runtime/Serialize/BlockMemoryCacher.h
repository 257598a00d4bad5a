// A growing write/read cache in memory made of 256-byte blocks from a given allocator;
// object copies are written into it and read back.
#pragma once

#include "Runtime/Serialize/CacheBase.h"

#include <vector>

class BaseAllocator;

class BlockMemoryCacher final : public CacheBase
{
public:
    static constexpr int64_t kBlockSize = 256;

    explicit BlockMemoryCacher(BaseAllocator& allocator);
    ~BlockMemoryCacher() override;
    BlockMemoryCacher(const BlockMemoryCacher&) = delete;
    BlockMemoryCacher& operator=(const BlockMemoryCacher&) = delete;

    // A write lock grows the block list up to the block.
    void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) override;
    void UnlockBlock(int64_t) override { --m_LockCount; }
    // Keeps exactly size / 256 + 1 blocks.
    void SetSize(int64_t size) override;
    int64_t GetSize() const override { return m_Size; }
    bool DirectRead(void* destination, int64_t position, int64_t length) override;
    void DirectWrite(const void* source, int64_t position, int64_t length) override;
    int64_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }

    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    // Frees surplus blocks from the last down and adds zeroed blocks from the allocator.
    void ResizeBlocks(size_t count);

    BaseAllocator& m_Allocator;
    std::vector<uint8_t*> m_Blocks;
    int64_t m_Size = 0;
    int m_LockCount = 0;
};
