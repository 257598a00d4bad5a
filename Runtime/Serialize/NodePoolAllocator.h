// A standard-container allocator whose single-node allocations come from a pool that one
// owner keeps (the remapper's maps share one). The pool's block size is taken from the first
// node allocated, so it fits the container's real node on any host width.
#pragma once

#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <memory>
#include <new>

// Created empty; the pool itself is made on the first node allocation. Not thread-safe: the
// owner serialises every use.
class LazyNodePool
{
public:
    LazyNodePool(const char* name, size_t chunkSize) : m_Name(name), m_ChunkSize(chunkSize) {}
    LazyNodePool(const LazyNodePool&) = delete;
    LazyNodePool& operator=(const LazyNodePool&) = delete;

    // Blocks of the pool for nodes that fit, the heap for anything larger.
    void* Allocate(size_t size)
    {
        if (!m_Pool)
            m_Pool = std::make_unique<MemoryPool>(false, m_Name, size, m_ChunkSize);
        if (size <= m_Pool->GetBlockSize())
        {
            if (void* block = m_Pool->Allocate(size))
                return block;
            throw std::bad_alloc();
        }
        return ::operator new(size);
    }
    void Deallocate(void* pointer, size_t size)
    {
        if (m_Pool && size <= m_Pool->GetBlockSize())
            m_Pool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    // 0 until the first node was allocated.
    size_t GetBlockSize() const { return m_Pool ? m_Pool->GetBlockSize() : 0; }
    const char* GetName() const { return m_Name; }

private:
    const char* m_Name;
    size_t m_ChunkSize;
    std::unique_ptr<MemoryPool> m_Pool;
};

template <class T> class NodePoolAllocator
{
public:
    using value_type = T;

    explicit NodePoolAllocator(LazyNodePool& pool) noexcept : m_Pool(&pool) {}
    template <class U> NodePoolAllocator(const NodePoolAllocator<U>& other) noexcept : m_Pool(other.GetPool()) {}

    T* allocate(size_t count)
    {
        if (count == 1)
            return static_cast<T*>(m_Pool->Allocate(sizeof(T)));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1)
            m_Pool->Deallocate(pointer, sizeof(T));
        else
            ::operator delete(pointer);
    }

    LazyNodePool* GetPool() const noexcept { return m_Pool; }
    template <class U> bool operator==(const NodePoolAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }

private:
    LazyNodePool* m_Pool;
};
