// The reader's slow and bulk paths and its corruption handling.
#include "Runtime/Serialize/CachedBlockReader.h"

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/CachedBlockHold.h"
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>

inline bool CachedBlockReader::ReadsMemoryCache() const
{
    return m_Cache->GetKind() == CacheBase::Kind::kMemory;
}

inline void CachedBlockReader::MoveToNextBlockStart()
{
    if (!ReadsMemoryCache() || m_Lender != nullptr)
    {
        MoveToBlockStart(m_Block + 1);
        return;
    }
    // A walk through the data changes blocks often; the memory cache's lock count is left as
    // the unlock and lock would leave it.
    ++m_Block;
    m_WindowPosition += m_BlockSize;
    static_cast<const MemoryCacher*>(m_Cache)->MoveReadLock(m_Block, m_WindowStart, m_ReadEnd, m_WriteEnd);
    m_Current = m_WindowStart;
}

void CachedBlockReader::InitRead(CacheBase& cache, int64_t position, int64_t size)
{
    m_RangeStart = position;
    m_RangeEnd = position + size;
    Bind(cache, position, true);
    if (position < 0)
    {
        // Nothing can be read from a negative position: report it and keep the window empty.
        CheckPosition(position, 0);
        m_ReadEnd = m_Current = m_WindowStart;
        return;
    }
    LimitWindowToRange();
}

void CachedBlockReader::InitRead(CacheBase& cache, int64_t position, int64_t size, CachedBlockHold& hold)
{
    if (m_Block != -1 || !hold.Lend(cache, position))
    {
        InitRead(cache, position, size);
        return;
    }
    m_RangeStart = position;
    m_RangeEnd = position + size;
    Attach(cache, hold.GetBlockSize(), cache.GetSize(), true);
    m_Lender = &hold;
    ShowBlock(hold.GetBlock(), hold.GetStart(), hold.GetReadEnd(), hold.GetWriteEnd());
    m_Current += position - m_WindowPosition;
    LimitWindowToRange();
}

void CachedBlockReader::LimitWindowToRange()
{
    const int64_t windowRangeEnd = m_RangeEnd - m_WindowPosition;
    m_ReadEnd = m_WindowStart + std::clamp<int64_t>(windowRangeEnd, 0, m_ReadEnd - m_WindowStart);
}

void CachedBlockReader::ZeroFill(void* destination, int64_t size)
{
    if (size > 0)
        std::memset(destination, 0, static_cast<size_t>(size));
}

int64_t CachedBlockReader::CopyFromWindow(uint8_t* destination, int64_t size)
{
    const int64_t available = std::min(size, static_cast<int64_t>(m_ReadEnd - m_Current));
    if (available <= 0)
        return 0;
    std::memcpy(destination, m_Current, static_cast<size_t>(available));
    m_Current += available;
    return available;
}

void CachedBlockReader::ReadSlow(void* destination, int64_t size)
{
    const int64_t position = GetPosition();
    if (CheckPosition(position, size))
    {
        ZeroFill(destination, size);
        return;
    }
    CopyAcrossBlocks(static_cast<uint8_t*>(destination), position, size);
}

void CachedBlockReader::CopyAcrossBlocks(uint8_t* destination, int64_t position, int64_t size)
{
    SetPosition(position);
    int64_t done = CopyFromWindow(destination, size);
    while (done < size)
    {
        SetPosition(position + done);
        const int64_t piece = CopyFromWindow(destination + done, size - done);
        if (piece == 0)
        {
            // The cache holds fewer bytes than it claims.
            ReportCorruption(kPositionOutOfBounds);
            ZeroFill(destination + done, size - done);
            return;
        }
        done += piece;
    }
}

bool CachedBlockReader::StepToNextBlockFor(int64_t size)
{
    if (m_Current != m_ReadEnd || !HoldsWholeBlock() || size >= m_BlockSize || CheckPosition(GetPosition(), size))
        return false;
    MoveToNextBlockStart();
    return size <= m_ReadEnd - m_Current;
}

void CachedBlockReader::ReadOutsideWindow(void* destination, int64_t size)
{
    // The usual crossing, of a value shorter than a block from a window that holds its whole
    // block, takes the short way; the checks before it only look.
    if (size < m_BlockSize && HoldsWholeBlock() && m_Current <= m_ReadEnd)
    {
        if (CheckPosition(GetPosition(), size))
            ZeroFill(destination, size);
        else
            ReadAcrossBlockEdge(static_cast<uint8_t*>(destination), size);
        return;
    }
    ReadOutsideWindowSlowly(destination, size);
}

void CachedBlockReader::ReadAcrossBlockEdge(uint8_t* destination, int64_t size)
{
    if (!ReadsMemoryCache())
    {
        // The block this one came from may be gone once it is unlocked.
        ReadOnFromWindowEnd(destination, size);
        return;
    }
    uint8_t* const from = m_Current;
    const int64_t head = m_ReadEnd - from;
    // The memory cache's blocks follow each other in its one vector, which its read locks never
    // move: the whole value is one copy once the next block's window is known to hold the rest.
    const int64_t edge = m_WindowPosition + m_BlockSize;
    const int64_t tail = size - head;
    MoveToNextBlockStart();
    if (tail <= m_ReadEnd - m_Current)
    {
        std::memcpy(destination, from, static_cast<size_t>(size));
        m_Current += tail;
        return;
    }
    if (head > 0)
        std::memcpy(destination, from, static_cast<size_t>(head));
    // The next block holds fewer bytes than the cache's size promises.
    CopyAcrossBlocks(destination + head, edge, tail);
}

void CachedBlockReader::ReadOutsideWindowSlowly(void* destination, int64_t size)
{
    const int64_t position = GetPosition();
    if (CheckPosition(position, size))
    {
        ZeroFill(destination, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (HoldsWholeBlock() && m_Current <= m_ReadEnd)
    {
        // A value of a block or more from the end of a whole window.
        ReadOnFromWindowEnd(out, size);
        return;
    }
    // A window cut short or a position aligned past the window's end: up to the next block
    // edge through the windows first. The position lies in the window's block or the next
    // one unless the cursor jumped, so the block comes from the window without dividing.
    const int64_t windowOffset = position - m_WindowPosition;
    int64_t block = 0;
    int64_t offset = 0;
    if (m_Block != -1 && windowOffset >= 0 && windowOffset < 2 * m_BlockSize)
    {
        const bool inNextBlock = windowOffset >= m_BlockSize;
        block = inNextBlock ? m_Block + 1 : m_Block;
        offset = inNextBlock ? windowOffset - m_BlockSize : windowOffset;
    }
    else
    {
        block = position / m_BlockSize;
        offset = position - block * m_BlockSize;
    }
    int64_t done = 0;
    if (offset != 0)
    {
        done = std::min(m_BlockSize - offset, size);
        CopyAcrossBlocks(out, position, done);
        ++block;
    }
    ReadFromBlockEdge(out + done, position + done, block, size - done);
}

void CachedBlockReader::ReadOnFromWindowEnd(uint8_t* destination, int64_t size)
{
    const int64_t head = m_ReadEnd - m_Current;
    if (head > 0)
        std::memcpy(destination, m_Current, static_cast<size_t>(head));
    m_Current = m_ReadEnd;
    ReadFromNextBlock(destination + head, size - head);
}

void CachedBlockReader::ReadFromNextBlock(uint8_t* destination, int64_t size)
{
    const int64_t edge = m_WindowPosition + m_BlockSize;
    if (size >= m_BlockSize)
    {
        ReadFromBlockEdge(destination, edge, m_Block + 1, size);
        return;
    }
    MoveToNextBlockStart();
    if (size <= m_ReadEnd - m_Current)
    {
        std::memcpy(destination, m_Current, static_cast<size_t>(size));
        m_Current += size;
        return;
    }
    // The next block holds fewer bytes than the cache's size promises.
    CopyAcrossBlocks(destination, edge, size);
}

void CachedBlockReader::ReadFromBlockEdge(uint8_t* destination, int64_t position, int64_t block, int64_t size)
{
    // Whole blocks are copied straight from the source, past the resident blocks.
    int64_t done = 0;
    const int64_t wholeBlocks =
        size < m_BlockSize ? 0 : (std::min(m_Cache->GetReadableSize(), position + size) - position) / m_BlockSize;
    if (!m_Corrupt && wholeBlocks > 0)
    {
        const int64_t bytes = wholeBlocks * m_BlockSize;
        if (!m_Cache->DirectRead(destination, position, bytes))
            ReportCorruption(kPositionOutOfBounds);
        done = bytes;
        if (!m_Corrupt)
            MoveToBlockStart(block + wholeBlocks);
    }

    while (!m_Corrupt && done < size)
    {
        const int64_t piece = std::min(m_BlockSize, size - done);
        CopyAcrossBlocks(destination + done, position + done, piece);
        done += piece;
    }
    if (m_Corrupt)
        ZeroFill(destination + done, size - done);
}

int64_t CachedBlockReader::End()
{
    const int64_t position = GetPosition();
    CheckPosition(position, 0);
    Release();
    return position;
}
