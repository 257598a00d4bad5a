// A standard-container allocator over the per-frame block allocator, for containers that live
// for one operation on the main thread: allocation is a pointer bump, release waits for the
// end-of-frame reset.
#pragma once

#include <cstddef>

#include "Runtime/Utilities/TempBlockAllocator.h"

template <typename T> class TempBlockSTLAllocator
{
public:
    using value_type = T;

    TempBlockSTLAllocator() noexcept = default;
    template <typename U> TempBlockSTLAllocator(const TempBlockSTLAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        return static_cast<T*>(GetTempBlockAllocator().Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T*, size_t) noexcept {}

    template <typename U> bool operator==(const TempBlockSTLAllocator<U>&) const noexcept { return true; }
};
