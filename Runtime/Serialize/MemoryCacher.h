// A growing write/read cache over one contiguous byte vector that the caller owns; after
// a writer ends, the vector holds exactly the written bytes.
#pragma once

#include "Runtime/Serialize/CacheBase.h"

#include <algorithm>
#include <vector>

class MemoryCacher final : public CacheBase
{
public:
    static constexpr int64_t kBlockSize = 256;

    // The data length starts as the vector's length, so a filled vector can be read back.
    explicit MemoryCacher(std::vector<uint8_t>& bytes);

    // A write lock grows the vector to (block + 1) * 256 bytes when it is shorter.
    void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) override;
    void UnlockBlock(int64_t) override { --m_LockCount; }
    // Moves a read lock from the block held to block: what UnlockBlock and then a read lock of
    // block do, inline for the cursors that know their cache is this one (the lock count stays).
    void MoveReadLock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd) const
    {
        GetWindow(block, start, readEnd, writeEnd);
    }
    // Moves a write lock from the block held to block, inline for the writer: the vector grows
    // to hold the block, and the window's write part runs on from the block's start to the end
    // of the vector, which is contiguous, so that the writer crosses into a new block only
    // where the vector ends. A vector that must grow grows to twice the block's end or to its
    // capacity (whichever is less), so a long write grows it a logarithmic number of times.
    // block is never negative.
    void MoveWriteLock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd)
    {
        const size_t blockEnd = static_cast<size_t>((block + 1) * kBlockSize);
        if (m_Bytes.size() < blockEnd)
            m_Bytes.resize(std::max(blockEnd, std::min(2 * blockEnd, m_Bytes.capacity())));
        GetWindow(block, start, readEnd, writeEnd);
        writeEnd = m_Bytes.data() + m_Bytes.size();
    }
    // Resizes the vector to exactly size bytes.
    void SetSize(int64_t size) override;
    int64_t GetSize() const override { return m_Size; }
    bool DirectRead(void* destination, int64_t position, int64_t length) override;
    void DirectWrite(const void* source, int64_t position, int64_t length) override;
    int64_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }

private:
    // A write lock of block: the vector grows to (block + 1) * 256 bytes when it is shorter.
    void GrowToHoldBlock(int64_t block)
    {
        const size_t blockEnd = static_cast<size_t>((block + 1) * kBlockSize);
        if (m_Bytes.size() < blockEnd)
            m_Bytes.resize(blockEnd);
    }
    // The window of block over the vector as it is.
    void GetWindow(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd) const
    {
        const size_t stored = m_Bytes.size();
        const size_t blockStart = static_cast<size_t>(block * kBlockSize);
        if (block < 0 || blockStart >= stored)
        {
            SetEmptyWindow(start, readEnd, writeEnd);
            return;
        }
        // A window over a vector that ends inside the block stops where the vector ends; its
        // read part stops where the data does (the size is never negative). The window is
        // worked out before any of it is stored: the out-parameters could alias the vector.
        uint8_t* const data = m_Bytes.data();
        const size_t windowEnd = std::min(blockStart + static_cast<size_t>(kBlockSize), stored);
        const size_t validEnd = std::min(std::max(static_cast<size_t>(m_Size), blockStart), windowEnd);
        start = data + blockStart;
        writeEnd = data + windowEnd;
        readEnd = data + validEnd;
    }

    std::vector<uint8_t>& m_Bytes;
    int64_t m_Size;
    int m_LockCount = 0;
};
