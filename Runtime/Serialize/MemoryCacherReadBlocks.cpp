// Read cache over a web stream's memory blocks: nothing to load, nothing to release.
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

// Serves reads straight from the caller's block array, so windows point into those blocks and
// locking takes no count.
MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, int64_t length) : m_Blocks(blocks), m_Length(length)
{
}

void MemoryCacherReadBlocks::LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool)
{
    const int64_t valid = ValidBytesInBlock(block, kBlockSize, m_Length);
    if (block < 0 || valid == 0)
    {
        SetEmptyWindow(start, readEnd, writeEnd);
        return;
    }
    start = m_Blocks[block];
    // With a length of 250000, block 2 starts at 204800: 45200 bytes are readable, though the
    // window spans the full 102400.
    readEnd = start + valid;
    writeEnd = start + kBlockSize;
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, int64_t position, int64_t length)
{
    return ReadFromCache(*this, destination, position, length);
}
