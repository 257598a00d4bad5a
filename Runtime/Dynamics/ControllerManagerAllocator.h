// The allocator the character controllers' manager is created with: the C library's heap.
#pragma once

#include "Platform/PhysicsKit/UserAllocator.h"

class ControllerManagerAllocator : public PhysicsKit::UserAllocator
{
public:
    void* malloc(size_t size) override;
    void* mallocDebug(size_t size, const char* fileName, int line) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
};
