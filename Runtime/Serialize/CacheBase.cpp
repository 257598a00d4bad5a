// Shared helpers of the block caches and the block-by-block range read.
#include "Runtime/Serialize/CacheBase.h"

#include <algorithm>
#include <cstring>

void CacheBase::SetEmptyWindow(uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd)
{
    // A real address that is never read or written through: every window over it is empty.
    static uint8_t noData[1];
    start = noData;
    readEnd = noData;
    writeEnd = noData;
}

bool ReadFromCache(CacheBase& cache, void* destination, int64_t position, int64_t length)
{
    if (length <= 0)
        return length == 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const int64_t blockSize = cache.GetBlockSize();
    int64_t done = 0;
    while (position >= 0 && done < length)
    {
        const int64_t at = position + done;
        const int64_t block = at / blockSize;
        uint8_t* start;
        uint8_t* readEnd;
        uint8_t* writeEnd;
        cache.LockBlock(block, start, readEnd, writeEnd, true);
        const int64_t offset = at - block * blockSize;
        const int64_t available = std::min(readEnd - start - offset, length - done);
        if (available > 0)
            std::memcpy(out + done, start + offset, static_cast<size_t>(available));
        cache.UnlockBlock(block);
        if (available <= 0)
            break;
        done += available;
    }
    if (done == length)
        return true;
    std::memset(out + done, 0, static_cast<size_t>(length - done));
    return false;
}
