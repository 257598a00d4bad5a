// Writes into a block cache through the one block it holds locked; a write that reaches the
// end of the block moves on to the next one, which grows a memory cache.
#pragma once

#include "Runtime/Serialize/CachedBlockCursor.h"

#include <cstring>

class CachedBlockWriter : public CachedBlockCursor
{
public:
    void InitWrite(CacheBase& cache, int64_t position = 0);

    void Write(const void* source, int64_t size)
    {
        // Strictly less: the write position always lies inside the locked block.
        if (size >= 0 && size < m_WriteEnd - m_Current)
        {
            std::memcpy(m_Current, source, static_cast<size_t>(size));
            m_Current += size;
            return;
        }
        WriteInPieces(source, size);
    }
    // For data no longer than one block that reaches or crosses the end of the window.
    void WriteSlow(const void* source, int64_t size);
    // Writes zero bytes until the position is a multiple of 4.
    void Align();
    // The final absolute position; sets the cache's size when the data grew (or is empty)
    // and releases the block.
    int64_t End();

private:
    void WriteInPieces(const void* source, int64_t size);
};
