// Fixed-size block pools.
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>

// Cuts heap chunks into equal blocks and keeps the free ones on a list linked through the blocks
// themselves. Init sizes the blocks and adds the first chunk, Allocate pops the list head and adds
// a chunk when the list is empty, and Deallocate pushes a block back. The name pointer is kept as
// given, so its text must outlive the pool.
MemoryPool::MemoryPool(bool /*threadSafe*/, const char* name, size_t blockSize, size_t chunkSize) : m_Name(name)
{
    Init(blockSize, chunkSize);
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

size_t MemoryPool::BlockSizeFor(size_t requested)
{
    // With 8-byte pointers, a request of 3 becomes 8 and one of 20 becomes 24.
    const size_t atLeastLink = requested < sizeof(FreeBlock) ? sizeof(FreeBlock) : requested;
    return (atLeastLink + 7) & ~size_t(7);
}

void MemoryPool::Init(size_t blockSize, size_t chunkSize)
{
    // Blocks handed out earlier become invalid here.
    DeallocateAll();
    m_BlockSize = BlockSizeFor(blockSize);
    m_ChunkSize = chunkSize < m_BlockSize ? m_BlockSize : chunkSize;
    // Blocks of 24 in a chunk of 100 give 4, and the remaining 4 bytes go unused.
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
    AddChunk();
}

void MemoryPool::AddChunk()
{
    // 16-byte alignment covers every block payload, SIMD types included.
    const size_t bytes = (m_ChunkSize + 15) & ~size_t(15);
    char* chunk = static_cast<char*>(std::aligned_alloc(16, bytes));
    if (chunk == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Chunks.push_back(chunk);

    // Thread the blocks in address order in front of the current free list, so a
    // fresh chunk hands its blocks out first to last.
    FreeBlock* next = m_FreeList;
    for (size_t i = m_BlocksPerChunk; i-- > 0;)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(chunk + i * m_BlockSize);
        block->next = next;
        next = block;
    }
    m_FreeList = next;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ErrorString("requested larger amount than block size!");
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddChunk();
    // Still empty means AddChunk failed.
    if (m_FreeList == nullptr)
        return nullptr;
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    // Overwrites the start of the block, so its contents must be finished with.
    freed->next = m_FreeList;
    m_FreeList = freed;
}

void MemoryPool::DeallocateAll()
{
    for (void* chunk : m_Chunks)
        std::free(chunk);
    m_Chunks.clear();
    m_FreeList = nullptr;
}
