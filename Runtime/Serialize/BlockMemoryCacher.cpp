// Block-list memory cache: blocks come from the allocator it was given and go back to it.
#include "Runtime/Serialize/BlockMemoryCacher.h"

#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Room for 256 pointers covers 256 x 256 = 65536 bytes before the vector has to reallocate; no
// block is allocated yet.
constexpr size_t kInitialBlockPointers = 256;
}

BlockMemoryCacher::BlockMemoryCacher(BaseAllocator& allocator) : m_Allocator(allocator)
{
    m_Blocks.reserve(kInitialBlockPointers);
}

BlockMemoryCacher::~BlockMemoryCacher()
{
    // The vector holds raw pointers and would not free the blocks itself, so they go back here,
    // while the allocator must still exist.
    ResizeBlocks(0);
}

void BlockMemoryCacher::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        m_Allocator.Deallocate(m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
    {
        void* block = m_Allocator.Allocate(kBlockSize);
        if (block == nullptr)
        {
            ErrorString("Out of memory for a serialization block");
            // The list stays shorter than asked, which is why LockBlock and DirectWrite compare
            // the index with the block count again afterwards.
            return;
        }
        std::memset(block, 0, kBlockSize);
        m_Blocks.push_back(static_cast<uint8_t*>(block));
    }
}

void BlockMemoryCacher::LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading)
{
    ++m_LockCount;
    if (!reading && block >= 0 && static_cast<size_t>(block) >= m_Blocks.size())
        ResizeBlocks(static_cast<size_t>(block) + 1);
    if (block < 0 || static_cast<size_t>(block) >= m_Blocks.size())
    {
        SetEmptyWindow(start, readEnd, writeEnd);
        return;
    }
    start = m_Blocks[static_cast<size_t>(block)];
    // Readable bytes follow m_Size, which writes do not change: at size 300, block 1 shows 300 -
    // 256 = 44 bytes. Written data can be read back only once SetSize covers it.
    readEnd = start + ValidBytesInBlock(block, kBlockSize, m_Size);
    writeEnd = start + kBlockSize;
}

void BlockMemoryCacher::SetSize(int64_t size)
{
    m_Size = std::max<int64_t>(size, 0);
    // The extra block keeps the end position lockable: size 256 gives 2 blocks, so a cursor at 256
    // gets block 1.
    ResizeBlocks(static_cast<size_t>(m_Size / kBlockSize + 1));
}

bool BlockMemoryCacher::DirectRead(void* destination, int64_t position, int64_t length)
{
    return ReadFromCache(*this, destination, position, length);
}

void BlockMemoryCacher::DirectWrite(const void* source, int64_t position, int64_t length)
{
    if (position < 0 || length <= 0)
        return;
    // Counts up to the block of the last byte: position 250 and length 10 end at byte 259, so 2
    // blocks are needed, and the loop copies 6 bytes, then 4.
    const size_t needed = static_cast<size_t>((position + length - 1) / kBlockSize + 1);
    if (needed > m_Blocks.size())
        ResizeBlocks(needed);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (int64_t done = 0; done < length;)
    {
        const int64_t at = position + done;
        const size_t block = static_cast<size_t>(at / kBlockSize);
        if (block >= m_Blocks.size())
            return;
        const int64_t offset = at % kBlockSize;
        const int64_t piece = std::min(kBlockSize - offset, length - done);
        std::memcpy(m_Blocks[block] + offset, in + done, static_cast<size_t>(piece));
        done += piece;
    }
}
