// The allocator interface through which engine objects and some containers are
// created, and the process-wide default allocator over the C heap.
#pragma once

#include <cstddef>

class BaseAllocator
{
public:
    virtual ~BaseAllocator() = default;
    virtual void* Allocate(size_t size) = 0;
    virtual void Deallocate(void* pointer) = 0;
    // Whether a container should take a request of this many elements from the heap instead.
    virtual bool NeedsFallback(size_t elementCount) const = 0;
    // Whether the pointer was allocated by this allocator.
    virtual bool Contains(const void* pointer) const = 0;
};

class VorixDefaultAllocator final : public BaseAllocator
{
public:
    void* Allocate(size_t size) override;
    void Deallocate(void* pointer) override;
    bool NeedsFallback(size_t) const override { return false; }
    bool Contains(const void*) const override { return true; }
};

// The one default allocator, used from every thread.
VorixDefaultAllocator& GetDefaultAllocator();
