// Allocator interface that the engine supplies to the kit and to the controller manager.
#pragma once

#include <cstddef>

namespace PhysicsKit
{

class UserAllocator
{
public:
    virtual ~UserAllocator() = default;
    virtual void* malloc(size_t size) = 0;
    virtual void* mallocDebug(size_t size, const char* fileName, int line) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
};

} // namespace PhysicsKit
