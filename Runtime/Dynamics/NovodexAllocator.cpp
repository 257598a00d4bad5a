// The kit's allocations go straight to the C library.
#include "Runtime/Dynamics/NovodexAllocator.h"

#include <cstdlib>

void* NovodexAllocator::malloc(size_t size)
{
    return std::malloc(size);
}

void* NovodexAllocator::mallocDebug(size_t size, const char* /*fileName*/, int /*line*/)
{
    return std::malloc(size);
}

void* NovodexAllocator::realloc(void* memory, size_t size)
{
    return std::realloc(memory, size);
}

void NovodexAllocator::free(void* memory)
{
    std::free(memory);
}
