// The reader's slow and bulk paths and its corruption handling.
#include "Runtime/Serialize/CachedBlockReader.h"

#include "Runtime/Serialize/CacheBase.h"

#include <algorithm>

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

void CachedBlockReader::ReadOutsideWindow(void* destination, int64_t size)
{
    const int64_t position = GetPosition();
    if (CheckPosition(position, size))
    {
        ZeroFill(destination, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    int64_t done = 0;
    // The offset inside the block, from the window when the position lies in it.
    const int64_t windowOffset = position - m_WindowPosition;
    const int64_t offset =
        m_Block != -1 && windowOffset >= 0 && windowOffset < m_BlockSize ? windowOffset : position % m_BlockSize;
    if (offset != 0)
    {
        done = std::min(m_BlockSize - offset, size);
        CopyAcrossBlocks(out, position, done);
    }

    // Whole blocks are copied straight from the source, past the resident blocks.
    const int64_t at = position + done;
    const int64_t wholeBlocks = (std::min(m_Cache->GetReadableSize(), position + size) - at) / m_BlockSize;
    if (!m_Corrupt && wholeBlocks > 0)
    {
        const int64_t bytes = wholeBlocks * m_BlockSize;
        if (!m_Cache->DirectRead(out + done, at, bytes))
            ReportCorruption(kPositionOutOfBounds);
        done += bytes;
        SetPosition(at + bytes);
    }

    while (!m_Corrupt && done < size)
    {
        const int64_t piece = std::min(m_BlockSize, size - done);
        CopyAcrossBlocks(out + done, position + done, piece);
        done += piece;
    }
    if (m_Corrupt)
        ZeroFill(out + done, size - done);
}

int64_t CachedBlockReader::End()
{
    const int64_t position = GetPosition();
    CheckPosition(position, 0);
    Release();
    return position;
}
