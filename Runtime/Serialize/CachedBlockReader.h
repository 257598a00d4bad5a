// Reads a range of a block cache: in place inside the locked block, through the slow path
// for values that straddle a block edge, and bypassing the resident blocks for bulk data.
// Corrupt data never stops a read: the first out-of-range access is reported, and from then
// on reads that leave the current window yield zeros.
#pragma once

#include "Runtime/Serialize/CachedBlockCursor.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class CachedBlockReader : public CachedBlockCursor
{
public:
    // Reads are checked against [position, position + size).
    void InitRead(CacheBase& cache, int64_t position, int64_t size);
    // The same, starting in the block of the hold when it can lend it (it keeps the block's
    // lock, so reads of neighbouring ranges lock and unlock nothing); otherwise as above.
    void InitRead(CacheBase& cache, int64_t position, int64_t size, CachedBlockHold& hold);

    void Read(void* destination, int64_t size)
    {
        if (size >= 0 && size <= m_ReadEnd - m_Current)
        {
            std::memcpy(destination, m_Current, static_cast<size_t>(size));
            m_Current += size;
            return;
        }
        ReadOutsideWindow(destination, size);
    }
    // A value whose memory is its stored form. The cursor is taken into a local once and the
    // window's end is compared as an address, so a run of such fields keeps the cursor in a
    // register. A value that starts on the edge of a full window steps into the next block
    // and is read in place there; anything else goes through the slow path.
    template <class T> void ReadPlain(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        uint8_t* current = m_Current;
        if (reinterpret_cast<uintptr_t>(current) + sizeof(T) > reinterpret_cast<uintptr_t>(m_ReadEnd))
        {
            if (!StepToNextBlockFor(sizeof(T)))
            {
                ReadOutsideWindow(&value, sizeof(T));
                return;
            }
            current = m_Current;
        }
        std::memcpy(&value, current, sizeof(T));
        m_Current = current + sizeof(T);
    }
    // For values no longer than one block that do not fit in the current window.
    void ReadSlow(void* destination, int64_t size);
    // Rounds the position up to a multiple of 4 from the start of the range. The range (an
    // object's data) need not start at a multiple of 4 in the cache: a file inside a
    // downloaded stream can begin at any byte.
    void Align()
    {
        const int64_t offset = GetPosition() - m_RangeStart;
        m_Current += ((offset + 3) & ~int64_t(3)) - offset;
    }
    // Checks that length bytes at the position lie inside the data and the range, before a
    // length read from the data drives an allocation. When they do not (or the length is
    // negative) the reader becomes corrupt with the once-only report; false then.
    bool ValidateReadLength(int64_t length)
    {
        // Inside the window and the range: the common case needs no full check.
        if (!m_Corrupt && length >= 0 && length <= m_ReadEnd - m_Current && GetPosition() + length <= m_RangeEnd)
            return true;
        return !CheckPosition(GetPosition(), length);
    }
    // The final absolute position; releases the block.
    int64_t End();

private:
    // Limits the first window to the range.
    void LimitWindowToRange();
    // When the cursor stands at the end of a window that holds its whole block and size bytes
    // from there lie inside the range and the data, moves to the next block's start; true when
    // that window holds them. Otherwise false, and the slow path takes over from where the
    // cursor is (the same bytes, reports and zeros as without the step).
    bool StepToNextBlockFor(int64_t size);
    // A read of size bytes, more than the window holds from the position on.
    void ReadOutsideWindow(void* destination, int64_t size);
    // Whether the cache is the memory cache, whose read lock the reader moves from block to
    // block inline (the cache is final and works out its windows in its header).
    bool ReadsMemoryCache() const;
    // MoveToBlockStart of the block after the one held (the reader holds one), inline for
    // the memory cache: its unlock and read lock in one step, without the virtual pair.
    void MoveToNextBlockStart();
    // The crossing of a value shorter than a block from a window that holds its whole block
    // into the next block; the range was checked.
    void ReadAcrossBlockEdge(uint8_t* destination, int64_t size);
    // Every other read outside the window: a value of a block or more, a window cut short,
    // a position aligned past the window's end, a corrupt or out-of-range read.
    void ReadOutsideWindowSlowly(void* destination, int64_t size);
    // What is left of a window that holds its whole block, then on from the next block's
    // start; the range was checked.
    void ReadOnFromWindowEnd(uint8_t* destination, int64_t size);
    // From the end of a window that holds its whole block; size is more than 0.
    void ReadFromNextBlock(uint8_t* destination, int64_t size);
    // From position, the start of block, on; the range was checked.
    void ReadFromBlockEdge(uint8_t* destination, int64_t position, int64_t block, int64_t size);
    // Copies size bytes from position on, moving block by block; the range was checked.
    void CopyAcrossBlocks(uint8_t* destination, int64_t position, int64_t size);
    // Copies what the current window holds of the next size bytes; returns the count.
    int64_t CopyFromWindow(uint8_t* destination, int64_t size);
    static void ZeroFill(void* destination, int64_t size);
};
