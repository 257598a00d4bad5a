// The state shared by the cached block reader and writer: a position inside the one block
// they hold locked, the block's window, and the corrupt flag of the position checks.
#pragma once

#include <cstdint>

class CacheBase;
class CachedBlockHold;

// The reason given when an access leaves the data or the object's range.
inline constexpr char kPositionOutOfBounds[] = "[Position out of bounds!]";

class CachedBlockCursor
{
public:
    CachedBlockCursor() = default;
    CachedBlockCursor(const CachedBlockCursor&) = delete;
    CachedBlockCursor& operator=(const CachedBlockCursor&) = delete;

    // Absolute position in the cache.
    int64_t GetPosition() const { return (m_Current - m_WindowStart) + m_WindowPosition; }
    // Moves to an absolute position, locking its block when it changes. A position that fails
    // the check makes the cursor corrupt, and a corrupt cursor no longer moves.
    void SetPosition(int64_t position)
    {
        if (CheckPosition(position, 0))
            return;
        // Inside the current block: no block change and no division.
        const int64_t offset = position - m_WindowPosition;
        if (m_Block != -1 && offset >= 0 && offset < m_BlockSize)
        {
            m_Current = m_WindowStart + offset;
            return;
        }
        MoveToBlockOf(position);
    }
    // Set by the first failed position check, never cleared.
    bool IsCorrupt() const { return m_Corrupt; }
    CacheBase* GetCache() const { return m_Cache; }

protected:
    // Binds the cursor to cache and locks the block of position (0 when position is negative).
    void Bind(CacheBase& cache, int64_t position, bool reading);
    void LockBlockAt(int64_t block);
    // The part of binding that needs no block: the cache, its block size, the direction and
    // the read limit. Bind and a reader starting in a lent block share it.
    void Attach(CacheBase& cache, int64_t blockSize, int64_t cacheSize, bool reading)
    {
        m_Cache = &cache;
        m_BlockSize = blockSize;
        m_Reading = reading;
        m_ReadLimit = m_RangeEnd < cacheSize ? m_RangeEnd : cacheSize;
    }
    // Stands at the start of block, whose window was locked by this cursor or lent to it.
    void ShowBlock(int64_t block, uint8_t* start, uint8_t* readEnd, uint8_t* writeEnd)
    {
        m_Block = block;
        m_WindowPosition = block * m_BlockSize;
        m_Current = m_WindowStart = start;
        m_ReadEnd = readEnd;
        m_WriteEnd = writeEnd;
    }
    // Unlocks the current block; the cursor then holds none.
    void Release();
    // Whether the window holds all of its block, so the data goes on at the next block's start.
    bool HoldsWholeBlock() const { return m_Block != -1 && m_ReadEnd - m_WindowStart == m_BlockSize; }
    // Locks block (a block index, not a position) and stands at its start; the block held
    // until then is unlocked unless it is the same one.
    void MoveToBlockStart(int64_t block);
    // Runs the position check of an access of length bytes at position; true when the cursor
    // is corrupt afterwards. Only the first failing check reports, each reason on its own.
    bool CheckPosition(int64_t position, int64_t length)
    {
        // The common case in one test: inside the data and the range (reading) or at a
        // non-negative position (writing).
        const bool fits = position >= 0 && length >= 0 &&
                          (!m_Reading || (position >= m_RangeStart && position + length <= m_ReadLimit));
        if (fits && !m_Corrupt)
            return false;
        return CheckPositionFully(position, length);
    }
    // Reports the fault and marks the cursor corrupt, unless it already is.
    void ReportCorruption(const char* reason);

    uint8_t* m_Current = nullptr;
    uint8_t* m_WindowStart = nullptr;
    uint8_t* m_ReadEnd = nullptr;
    uint8_t* m_WriteEnd = nullptr;
    int64_t m_Block = -1;
    // The absolute position of the window's start: m_Block x m_BlockSize.
    int64_t m_WindowPosition = 0;
    int64_t m_BlockSize = 0;
    CacheBase* m_Cache = nullptr;
    bool m_Reading = false;
    int64_t m_RangeStart = 0;
    int64_t m_RangeEnd = 0;
    // Reading: the lesser of the range's end and the cache's size as of binding (a cache
    // that grows since is asked again before an access past it is refused).
    int64_t m_ReadLimit = 0;
    bool m_Corrupt = false;
    // The hold whose block the window shows (borrowed instead of locked), or null.
    CachedBlockHold* m_Lender = nullptr;

private:
    void ReportCorruptionReason(const char* reason);

    // Unlocks the block held, or returns it to the hold it was borrowed from.
    void LetGoOfBlock();
    void MoveToBlockOf(int64_t position);
    bool CheckPositionFully(int64_t position, int64_t length);
};
