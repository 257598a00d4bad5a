// Shared node pools, one per rounded node size.
#include "Runtime/Utilities/PoolAllocator.h"

#include <map>
#include <memory>

MemoryPool& GetSharedNodePool(size_t nodeSize)
{
    static std::map<size_t, std::unique_ptr<MemoryPool>> pools;
    const size_t blockSize = MemoryPool::BlockSizeFor(nodeSize);
    // Node sizes that round to the same block size share one entry; operator[] inserts an empty
    // pointer for a new size, filled just below.
    std::unique_ptr<MemoryPool>& pool = pools[blockSize];
    if (!pool)
        pool = std::make_unique<MemoryPool>(false, "mempoolalloc", blockSize, 32768);
    return *pool;
}
