// The interface of the block caches through which the binary serialization backends read
// and write: data cut into fixed-size blocks that are locked one at a time and used in place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

class CacheBase
{
public:
    // The caches a cursor may lock blocks of without a virtual call (the memory cache over a
    // byte vector, behind every in-memory read and write); all others are general.
    enum class Kind : uint8_t
    {
        kGeneral,
        kMemory,
    };

    virtual ~CacheBase() = default;
    Kind GetKind() const { return m_Kind; }

    // Makes block resident and returns its memory: start, start + the valid bytes of the block,
    // start + the block size. A block that lies outside the data of a cache that cannot grow
    // comes back as an empty window (all three equal).
    virtual void LockBlock(int64_t block, uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd, bool reading) = 0;
    virtual void UnlockBlock(int64_t block) = 0;
    virtual void SetSize(int64_t size) = 0;
    virtual int64_t GetSize() const = 0;
    // Bounds direct reads; the same as the size in every cache.
    virtual int64_t GetReadableSize() const { return GetSize(); }
    // Copies bytes out without locking blocks. Bytes that lie outside the data are zero-filled
    // and the result is false.
    virtual bool DirectRead(void* destination, int64_t position, int64_t length) = 0;
    virtual void DirectWrite(const void* source, int64_t position, int64_t length) = 0;
    virtual int64_t GetBlockSize() const = 0;
    // Names the data in corruption reports.
    virtual std::string GetSourceName() const = 0;

protected:
    explicit CacheBase(Kind kind = Kind::kGeneral) : m_Kind(kind) {}

    // min(block size, data length - block * block size), never negative.
    static int64_t ValidBytesInBlock(int64_t block, int64_t blockSize, int64_t dataLength)
    {
        return std::clamp<int64_t>(dataLength - block * blockSize, 0, blockSize);
    }
    static void SetEmptyWindow(uint8_t*& start, uint8_t*& readEnd, uint8_t*& writeEnd);

private:
    Kind m_Kind;
};

// Reads any range block by block through LockBlock and UnlockBlock. Bytes past the end of the
// data are zero-filled and the result is false.
bool ReadFromCache(CacheBase& cache, void* destination, int64_t position, int64_t length);
