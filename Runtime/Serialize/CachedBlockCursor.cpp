// Position checks, block changes and the corruption report shared by reader and writer.
#include "Runtime/Serialize/CachedBlockCursor.h"

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/LogAssert.h"

void CachedBlockCursor::Bind(CacheBase& cache, int64_t position, bool reading)
{
    if (m_Block != -1)
        Release();
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_Reading = reading;
    const int64_t block = position < 0 ? 0 : position / m_BlockSize;
    LockBlockAt(block);
    if (position >= 0)
        m_Current = m_WindowStart + (position - block * m_BlockSize);
}

void CachedBlockCursor::LockBlockAt(int64_t block)
{
    m_Block = block;
    m_Cache->LockBlock(block, m_WindowStart, m_ReadEnd, m_WriteEnd, m_Reading);
    m_Current = m_WindowStart;
}

void CachedBlockCursor::Release()
{
    if (m_Block != -1)
        m_Cache->UnlockBlock(m_Block);
    m_Block = -1;
    m_Current = m_WindowStart = m_ReadEnd = m_WriteEnd = nullptr;
}

void CachedBlockCursor::SetPosition(int64_t position)
{
    if (CheckPosition(position, 0))
        return;
    const int64_t block = position / m_BlockSize;
    if (block != m_Block)
    {
        if (m_Block != -1)
            m_Cache->UnlockBlock(m_Block);
        LockBlockAt(block);
    }
    m_Current = m_WindowStart + (position - block * m_BlockSize);
}

bool CachedBlockCursor::CheckPosition(int64_t position, int64_t length)
{
    if (m_Corrupt)
        return true;
    if (position < 0)
        ReportCorruption("[Position smaller than 0]");
    if (length < 0)
        ReportCorruption("[Size smaller than 0]");
    if (m_Reading)
    {
        const int64_t end = position + length;
        if (end > m_Cache->GetSize())
            ReportCorruption(kPositionOutOfBounds);
        if (end > m_RangeEnd)
            ReportCorruption(kPositionOutOfBounds);
        if (position < m_RangeStart)
            ReportCorruption(kPositionOutOfBounds);
    }
    return m_Corrupt;
}

void CachedBlockCursor::ReportCorruption(const char* reason)
{
    // One check can find several faults; the file is reported once.
    if (m_Corrupt)
        return;
    FatalErrorString("The file '" + m_Cache->GetSourceName() + "' is corrupted! Remove it and launch vorix again!\n" +
                     reason);
    m_Corrupt = true;
}
