// The allocator handed to the physics kit: plain C library allocation.
#pragma once

#include "Platform/PhysicsKit/UserAllocator.h"

class NovodexAllocator : public PhysicsKit::UserAllocator
{
public:
    void* malloc(size_t size) override;
    void* mallocDebug(size_t size, const char* fileName, int line) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
};
