// Position checks, block changes and the corruption report shared by reader and writer.
#include "Runtime/Serialize/CachedBlockCursor.h"

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/CachedBlockHold.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// Moves a position through a cache while holding at most one block. Binding stores the cache and
// its limits, then locks the block of the start position; a later move to another block lets go of
// the old one before taking the next, and releasing empties the window. Blocks locked here are
// unlocked, lent ones are returned to their hold. Position checks share one corrupt flag that
// outlives a release, and once set it stops SetPosition from moving.
void CachedBlockCursor::Bind(CacheBase& cache, int64_t position, bool reading)
{
    // Must come before Attach, which replaces m_Cache: the old block has to be unlocked in the
    // cache it came from.
    if (m_Block != -1)
        Release();
    Attach(cache, cache.GetBlockSize(), cache.GetSize(), reading);
    const int64_t block = position < 0 ? 0 : position / m_BlockSize;
    LockBlockAt(block);
    if (position >= 0)
        m_Current = m_WindowStart + (position - block * m_BlockSize);
}

void CachedBlockCursor::LockBlockAt(int64_t block)
{
    uint8_t* start = nullptr;
    uint8_t* readEnd = nullptr;
    uint8_t* writeEnd = nullptr;
    m_Cache->LockBlock(block, start, readEnd, writeEnd, m_Reading);
    ShowBlock(block, start, readEnd, writeEnd);
}

void CachedBlockCursor::LetGoOfBlock()
{
    // A lent block is locked by the hold, not by the cursor, so unlocking it here would drop a
    // lock the hold still counts on.
    if (m_Lender != nullptr)
    {
        m_Lender->Return();
        m_Lender = nullptr;
        return;
    }
    m_Cache->UnlockBlock(m_Block);
}

void CachedBlockCursor::Release()
{
    if (m_Block != -1)
        LetGoOfBlock();
    m_Block = -1;
    m_WindowPosition = 0;
    m_Current = m_WindowStart = m_ReadEnd = m_WriteEnd = nullptr;
}

void CachedBlockCursor::MoveToBlockStart(int64_t block)
{
    if (block != m_Block)
    {
        if (m_Block != -1)
            LetGoOfBlock();
        LockBlockAt(block);
    }
    m_Current = m_WindowStart;
}

void CachedBlockCursor::MoveToBlockOf(int64_t position)
{
    // Walking forward through the data reaches the next block; only a jump divides.
    const int64_t offset = position - m_WindowPosition;
    // With 256-byte blocks and a window at 512, position 800 has offset 288 and gives block 3
    // directly; position 1100 has offset 588 and is divided, giving block 4.
    const int64_t block =
        m_Block != -1 && offset >= m_BlockSize && offset < 2 * m_BlockSize ? m_Block + 1 : position / m_BlockSize;
    if (block != m_Block)
    {
        if (m_Block != -1)
            LetGoOfBlock();
        LockBlockAt(block);
    }
    m_Current = m_WindowStart + (position - m_WindowPosition);
}

bool CachedBlockCursor::CheckPositionFully(int64_t position, int64_t length)
{
    // The first check that fails reports every fault it finds; later checks report nothing.
    if (m_Corrupt)
        return true;
    if (position < 0)
        ReportCorruptionReason("[Position smaller than 0]");
    if (length < 0)
        ReportCorruptionReason("[Size smaller than 0]");
    if (m_Reading)
    {
        const int64_t end = position + length;
        if (end > m_Cache->GetSize())
            ReportCorruptionReason(kPositionOutOfBounds);
        if (end > m_RangeEnd)
            ReportCorruptionReason(kPositionOutOfBounds);
        if (position < m_RangeStart)
            ReportCorruptionReason(kPositionOutOfBounds);
        // Passing all checks here means m_ReadLimit lagged behind the cache's present size;
        // refreshing it lets the next accesses pass the inline test.
        if (!m_Corrupt)
            m_ReadLimit = std::min(m_RangeEnd, m_Cache->GetSize());
    }
    return m_Corrupt;
}

void CachedBlockCursor::ReportCorruption(const char* reason)
{
    // Faults found outside a position check are reported only while the file is not yet known
    // to be corrupt.
    if (!m_Corrupt)
        ReportCorruptionReason(reason);
}

void CachedBlockCursor::ReportCorruptionReason(const char* reason)
{
    FatalErrorString("The file '" + m_Cache->GetSourceName() + "' is corrupted! Remove it and launch vorix again!\n" +
                     reason);
    m_Corrupt = true;
}
