// A standard-container allocator whose single-node allocations come from a
// process-wide pool shared by every node type of the same (rounded) size.
// Main thread only, like the pools themselves.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Utilities/MemoryPool.h"

// The shared pool for nodes of this size; created on first use and kept for the run.
MemoryPool& GetSharedNodePool(size_t nodeSize);

template <typename T> class PoolAllocator
{
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count == 1)
        {
            void* block = Pool().AllocateBlock();
            if (block == nullptr)
                throw std::bad_alloc();
            return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1)
            Pool().Deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    static MemoryPool& Pool()
    {
        static MemoryPool& pool = GetSharedNodePool(sizeof(T));
        return pool;
    }

    template <typename U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};
