// The default allocator over the thread-safe C heap.
#include "Runtime/Utilities/BaseAllocator.h"

#include <cstdlib>

void* VorixDefaultAllocator::Allocate(size_t size)
{
    return std::malloc(size);
}

void VorixDefaultAllocator::Deallocate(void* pointer)
{
    std::free(pointer);
}

VorixDefaultAllocator& GetDefaultAllocator()
{
    static VorixDefaultAllocator allocator;
    return allocator;
}
