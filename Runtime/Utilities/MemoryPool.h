// Fixed-size block pools for small records that come and go in large numbers.
// Blocks are handed out from a free list and never returned to the heap while the
// pool lives; the pool takes no lock and serves one thread.
#pragma once

#include <cstddef>
#include <vector>

class MemoryPool
{
public:
    MemoryPool(bool threadSafe, const char* name, size_t blockSize, size_t chunkSize);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void Init(size_t blockSize, size_t chunkSize);

    // Null when size exceeds the block size or the heap is exhausted.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }
    void Deallocate(void* block);
    void DeallocateAll();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }
    const char* GetName() const { return m_Name; }

    // A free block holds the next-free link, so blocks are at least pointer sized, and
    // sizes round up to 8 so every block stays aligned; SIMD payloads ask for a multiple of 16.
    static size_t BlockSizeFor(size_t requested);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    void AddChunk();

    size_t m_BlockSize = 0;
    size_t m_ChunkSize = 0;
    size_t m_BlocksPerChunk = 0;
    std::vector<void*> m_Chunks;
    FreeBlock* m_FreeList = nullptr;
    const char* m_Name;
};
