// Routes Bullet's allocations through the engine's allocator while an SDK lives. Bullet
// keeps its allocation hooks process-wide, so the allocator sits in one process-wide slot.
#pragma once

#include <cstddef>

namespace PhysicsKit
{

class UserAllocator;

class BulletAllocatorHook
{
public:
    static void Install(UserAllocator* allocator);
    static void Uninstall();

private:
    static UserAllocator*& Slot();
    static void* Allocate(size_t size);
    static void Free(void* memory);
};

} // namespace PhysicsKit
