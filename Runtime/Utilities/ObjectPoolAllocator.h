// An engine-object allocator of equal, cache-line aligned slots carved from large chunks:
// objects created one after the other lie next to each other, so a walk over many small
// objects of one class in creation order streams through memory instead of hopping between
// heap blocks of other classes. Safe from every thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "Runtime/Utilities/BaseAllocator.h"

class ObjectPoolAllocator final : public BaseAllocator
{
public:
    static constexpr size_t kSlotAlignment = 64;

    ObjectPoolAllocator(size_t objectSize, size_t slotsPerChunk);
    // Frees the chunks when no slot is in use; otherwise they are left to the leak check,
    // which then reports the objects never destroyed.
    ~ObjectPoolAllocator() override;
    ObjectPoolAllocator(const ObjectPoolAllocator&) = delete;
    ObjectPoolAllocator& operator=(const ObjectPoolAllocator&) = delete;

    // Null for a size larger than the slot, or when the heap is exhausted.
    void* Allocate(size_t size) override;
    void Deallocate(void* pointer) override;
    bool NeedsFallback(size_t) const override { return false; }
    bool Contains(const void* pointer) const override;

    size_t GetSlotSize() const { return m_SlotSize; }
    size_t GetLiveCount() const;

private:
    bool AddChunk();

    size_t m_SlotSize;
    size_t m_SlotsPerChunk;
    std::vector<char*> m_Chunks;
    // Freed slots, reused last freed first; once every slot is free the chunks are handed
    // out again from their start, in address order.
    std::vector<void*> m_FreeSlots;
    // The next never-used slot of the newest chunk, and the index of that chunk.
    size_t m_NextSlot = 0;
    size_t m_CurrentChunk = 0;
    size_t m_Live = 0;
    mutable std::mutex m_Mutex;
};
