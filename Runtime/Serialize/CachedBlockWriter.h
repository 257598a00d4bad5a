// Writes into a block cache through the one block it holds locked; a write that reaches the
// end of the window moves on to the next block, which grows a memory cache.
#pragma once

#include "Runtime/Serialize/CachedBlockCursor.h"

#include <cstring>

class CachedBlockWriter : public CachedBlockCursor
{
public:
    void InitWrite(CacheBase& cache, int64_t position = 0);

    // The cursor is read once into a local: the bytes stored through it could alias the
    // writer's own members, which would make the compiler reload it after every store and
    // chain each field's write to the last one through memory.
    void Write(const void* source, int64_t size)
    {
        uint8_t* const current = m_Current;
        // Strictly less: the write position always lies inside the window.
        if (size >= 0 && size < m_WriteEnd - current) [[likely]]
        {
            std::memcpy(current, source, static_cast<size_t>(size));
            m_Current = current + size;
            return;
        }
        WriteInPieces(source, size);
    }
    // For data no longer than one block that reaches or crosses the end of the window.
    void WriteSlow(const void* source, int64_t size);
    // Writes zero bytes until the position is a multiple of 4.
    void Align()
    {
        uint8_t* const current = m_Current;
        const int64_t padding = (4 - (GetPosition() & 3)) & 3;
        if (padding == 0 || m_Corrupt)
            return;
        // Inside the window the padding is one to three stores; the window's end takes the
        // general path.
        if (padding < m_WriteEnd - current) [[likely]]
        {
            current[0] = 0;
            if (padding > 1)
                current[1] = 0;
            if (padding > 2)
                current[2] = 0;
            m_Current = current + padding;
            return;
        }
        AlignSlow(padding);
    }
    // The final absolute position; sets the cache's size when the data grew (or is empty)
    // and releases the block.
    int64_t End();

private:
    void WriteInPieces(const void* source, int64_t size);
    // A memory cache is one contiguous vector: the whole write is one copy, and the cursor
    // moves its lock to the block of the new position without a virtual call. Its window then
    // runs to the end of the vector, so the next block change waits until the vector is full.
    void WriteIntoMemory(const void* source, int64_t size);
    void AlignSlow(int64_t padding);
};
