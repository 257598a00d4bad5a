// Contiguous memory cache over a caller's byte vector.
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

// Gives block and direct access to bytes held in one vector, with no loading or eviction. Locking
// for writing can grow the storage, and so can SetSize and DirectWrite; growth may move the bytes,
// so window pointers taken earlier must not be used afterwards.
MemoryCacher::MemoryCacher(std::vector<uint8_t>& bytes)
    : CacheBase(Kind::kMemory), m_Bytes(bytes), m_Size(static_cast<int64_t>(bytes.size()))
{
}

void MemoryCacher::LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading)
{
    ++m_LockCount;
    if (!reading && block >= 0)
        GrowToHoldBlock(block);
    GetWindow(block, start, readEnd, writeEnd);
}

void MemoryCacher::SetSize(int64_t size)
{
    m_Size = std::max<int64_t>(size, 0);
    m_Bytes.resize(static_cast<size_t>(m_Size));
}

bool MemoryCacher::DirectRead(void* destination, int64_t position, int64_t length)
{
    if (length <= 0)
        return length == 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const int64_t stored = std::min<int64_t>(m_Size, static_cast<int64_t>(m_Bytes.size()));
    // With 10 bytes stored, reading 4 at position 8 copies 2, zeroes the other 2 and returns
    // false. A position past the end clamps to 0.
    const int64_t available = position < 0 ? 0 : std::clamp<int64_t>(stored - position, 0, length);
    if (available > 0)
        std::memcpy(out, m_Bytes.data() + position, static_cast<size_t>(available));
    if (available == length)
        return true;
    std::memset(out + available, 0, static_cast<size_t>(length - available));
    return false;
}

void MemoryCacher::DirectWrite(const void* source, int64_t position, int64_t length)
{
    if (position < 0 || length <= 0)
        return;
    const size_t end = static_cast<size_t>(position + length);
    // Writing 2 bytes at position 6 of a 4-byte vector resizes it to 8, and bytes 4 and 5 become
    // zero.
    if (m_Bytes.size() < end)
        m_Bytes.resize(end);
    std::memcpy(m_Bytes.data() + position, source, static_cast<size_t>(length));
}
