// A read lock on one block of a cache, kept between the reads of neighbouring ranges: the
// objects of a file lie one after the other, mostly several to a block, so each object's
// reader takes the block over from the hold instead of locking and unlocking it itself.
// A reader that borrows the block returns it when it leaves the block or ends; while it is
// lent, other readers lock their blocks as usual. The hold must be released before its
// cache goes, and is used from one thread at a time (as its cache is).
#pragma once

#include <cstdint>

class CacheBase;

class CachedBlockHold
{
public:
    CachedBlockHold() = default;
    ~CachedBlockHold() { Release(); }
    CachedBlockHold(const CachedBlockHold&) = delete;
    CachedBlockHold& operator=(const CachedBlockHold&) = delete;

    // Holds the block of cache that position lies in and lends it: false (nothing changes)
    // while the block held is lent or position is negative. The block held before, of this
    // cache or another, is unlocked when it is not the one asked for.
    bool Lend(CacheBase& cache, int64_t position)
    {
        if (m_Lent || position < 0)
            return false;
        // The usual case, a position in the block held, needs no division and no call.
        const int64_t offset = position - m_Block * m_BlockSize;
        if (m_Cache != &cache || m_Block == -1 || offset < 0 || offset >= m_BlockSize)
            HoldBlockOf(cache, position);
        m_Lent = true;
        return true;
    }
    // Called by the borrower when it is done with the block; the hold keeps it locked.
    void Return() { m_Lent = false; }
    // Unlocks the block held; must not be called while it is lent.
    void Release();

    bool IsLent() const { return m_Lent; }
    int64_t GetBlock() const { return m_Block; }
    int64_t GetBlockSize() const { return m_BlockSize; }
    uint8_t* GetStart() const { return m_Start; }
    uint8_t* GetReadEnd() const { return m_ReadEnd; }
    uint8_t* GetWriteEnd() const { return m_WriteEnd; }

private:
    // Locks the block of cache that position lies in, unlocking the one held before.
    void HoldBlockOf(CacheBase& cache, int64_t position);

    CacheBase* m_Cache = nullptr;
    int64_t m_Block = -1;
    int64_t m_BlockSize = 0;
    uint8_t* m_Start = nullptr;
    uint8_t* m_ReadEnd = nullptr;
    uint8_t* m_WriteEnd = nullptr;
    bool m_Lent = false;
};
