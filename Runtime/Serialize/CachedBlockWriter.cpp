// The writer's block-crossing path, alignment and end.
#include "Runtime/Serialize/CachedBlockWriter.h"

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>

void CachedBlockWriter::InitWrite(CacheBase& cache, int64_t position)
{
    m_RangeStart = 0;
    m_RangeEnd = 0;
    Bind(cache, position, false);
    if (position < 0)
        CheckPosition(position, 0);
}

void CachedBlockWriter::WriteSlow(const void* source, int64_t size)
{
    if (m_Corrupt || size <= 0)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const int64_t position = GetPosition();
    const int64_t first = std::clamp<int64_t>(m_WriteEnd - m_Current, 0, size);
    if (first > 0)
        std::memcpy(m_Current, in, static_cast<size_t>(first));
    SetPosition(position + size);
    // The rest belongs at the start of the new window, just before the new position.
    const int64_t rest = std::min({size - first, static_cast<int64_t>(m_Current - m_WindowStart),
                                   static_cast<int64_t>(m_WriteEnd - m_WindowStart)});
    if (rest > 0)
        std::memcpy(m_WindowStart, in + first, static_cast<size_t>(rest));
}

void CachedBlockWriter::WriteInPieces(const void* source, int64_t size)
{
    if (m_Cache->GetKind() == CacheBase::Kind::kMemory && m_Lender == nullptr && m_Block != -1)
    {
        WriteIntoMemory(source, size);
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (int64_t done = 0; done < size;)
    {
        const int64_t piece = std::min(m_BlockSize, size - done);
        WriteSlow(in + done, piece);
        done += piece;
    }
}

void CachedBlockWriter::WriteIntoMemory(const void* source, int64_t size)
{
    if (m_Corrupt || size <= 0)
        return;
    // What writing the pieces does, in one step: every block up to the one of the new position
    // is grown into the vector (a write that ends on a block's end stands at the next block's
    // start), and the bytes land at their absolute position.
    const int64_t position = GetPosition();
    const int64_t end = position + size;
    if (CheckPosition(end, 0))
        return;
    const int64_t block = end / m_BlockSize;
    uint8_t* start = nullptr;
    uint8_t* readEnd = nullptr;
    uint8_t* writeEnd = nullptr;
    static_cast<MemoryCacher*>(m_Cache)->MoveWriteLock(block, start, readEnd, writeEnd);
    ShowBlock(block, start, readEnd, writeEnd);
    m_Current = m_WindowStart + (end - m_WindowPosition);
    std::memcpy(m_Current - size, source, static_cast<size_t>(size));
}

void CachedBlockWriter::AlignSlow(int64_t padding)
{
    static const uint8_t zeros[3] = {};
    Write(zeros, padding);
}

int64_t CachedBlockWriter::End()
{
    const int64_t position = GetPosition();
    CheckPosition(position, 0);
    if (position > m_Cache->GetSize() || position == 0)
        m_Cache->SetSize(position);
    Release();
    return position;
}
