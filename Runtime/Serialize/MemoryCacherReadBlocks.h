// The read cache over the memory blocks of a decompressed web stream: an array of
// 102400-byte blocks that the stream owns, and the total length of the data in them.
#pragma once

#include "Runtime/Serialize/CacheBase.h"

class MemoryCacherReadBlocks final : public CacheBase
{
public:
    static constexpr int64_t kBlockSize = 102400;

    // blocks holds (length + kBlockSize - 1) / kBlockSize pointers; none is owned.
    MemoryCacherReadBlocks(uint8_t** blocks, int64_t length);

    void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) override;
    void UnlockBlock(int64_t) override {}
    void SetSize(int64_t) override {}
    int64_t GetSize() const override { return m_Length; }
    bool DirectRead(void* destination, int64_t position, int64_t length) override;
    void DirectWrite(const void*, int64_t, int64_t) override {}
    int64_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "none"; }

private:
    uint8_t** m_Blocks;
    int64_t m_Length;
};
