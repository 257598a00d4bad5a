// Bullet allocation hooks forwarding to the engine's allocator.
#include "Platform/PhysicsKit/BulletAllocatorHook.h"

#include "Platform/PhysicsKit/UserAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

namespace PhysicsKit
{

// Bullet's hooks are plain functions without a context argument, so they find the allocator
// through one static slot. They use it without a null check, hence Install fills the slot before
// setting the hooks and Uninstall resets them before clearing it.
UserAllocator*& BulletAllocatorHook::Slot()
{
    static UserAllocator* allocator = nullptr;
    return allocator;
}

void* BulletAllocatorHook::Allocate(size_t size)
{
    return Slot()->malloc(size);
}

void BulletAllocatorHook::Free(void* memory)
{
    Slot()->free(memory);
}

void BulletAllocatorHook::Install(UserAllocator* allocator)
{
    Slot() = allocator;
    if (allocator != nullptr)
        btAlignedAllocSetCustom(&BulletAllocatorHook::Allocate, &BulletAllocatorHook::Free);
}

void BulletAllocatorHook::Uninstall()
{
    if (Slot() != nullptr)
        btAlignedAllocSetCustom(nullptr, nullptr);
    Slot() = nullptr;
}

} // namespace PhysicsKit
