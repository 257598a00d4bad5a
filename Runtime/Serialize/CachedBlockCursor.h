// The state shared by the cached block reader and writer: a position inside the one block
// they hold locked, the block's window, and the corrupt flag of the position checks.
#pragma once

#include <cstdint>

class CacheBase;

// The reason given when an access leaves the data or the object's range.
inline constexpr char kPositionOutOfBounds[] = "[Position out of bounds!]";

class CachedBlockCursor
{
public:
    CachedBlockCursor() = default;
    CachedBlockCursor(const CachedBlockCursor&) = delete;
    CachedBlockCursor& operator=(const CachedBlockCursor&) = delete;

    // Absolute position in the cache.
    int64_t GetPosition() const { return (m_Current - m_WindowStart) + m_Block * m_BlockSize; }
    // Moves to an absolute position, locking its block when it changes. A position that fails
    // the check makes the cursor corrupt, and a corrupt cursor no longer moves.
    void SetPosition(int64_t position);
    // Set by the first failed position check, never cleared.
    bool IsCorrupt() const { return m_Corrupt; }
    CacheBase* GetCache() const { return m_Cache; }

protected:
    // Binds the cursor to cache and locks the block of position (0 when position is negative).
    void Bind(CacheBase& cache, int64_t position, bool reading);
    void LockBlockAt(int64_t block);
    // Unlocks the current block; the cursor then holds none.
    void Release();
    // Runs the position check of an access of length bytes at position; true when the cursor
    // is corrupt afterwards. Only the first failing check reports, each reason on its own.
    bool CheckPosition(int64_t position, int64_t length);
    void ReportCorruption(const char* reason);

    uint8_t* m_Current = nullptr;
    uint8_t* m_WindowStart = nullptr;
    uint8_t* m_ReadEnd = nullptr;
    uint8_t* m_WriteEnd = nullptr;
    int64_t m_Block = -1;
    int64_t m_BlockSize = 0;
    CacheBase* m_Cache = nullptr;
    bool m_Reading = false;
    int64_t m_RangeStart = 0;
    int64_t m_RangeEnd = 0;
    bool m_Corrupt = false;
};
