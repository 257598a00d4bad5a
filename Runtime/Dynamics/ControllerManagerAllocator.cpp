// Controller allocations go straight to the C library.
#include "Runtime/Dynamics/ControllerManagerAllocator.h"

#include <cstdlib>

void* ControllerManagerAllocator::malloc(size_t size)
{
    return std::malloc(size);
}

void* ControllerManagerAllocator::mallocDebug(size_t size, const char* /*fileName*/, int /*line*/)
{
    return std::malloc(size);
}

void* ControllerManagerAllocator::realloc(void* memory, size_t size)
{
    return std::realloc(memory, size);
}

void ControllerManagerAllocator::free(void* memory)
{
    std::free(memory);
}
