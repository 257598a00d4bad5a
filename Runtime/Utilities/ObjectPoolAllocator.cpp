// Cache-line aligned slots handed out in address order, with reuse of freed slots.
#include "Runtime/Utilities/ObjectPoolAllocator.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// Free slots are poisoned under the address sanitizer, so a use after destruction is caught
// as it would be for an object of the heap.
void PoisonSlots(void* address, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

void UnpoisonSlots(void* address, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}
} // namespace

// Rounds the size up to a multiple of 64, so each slot starts on its own cache line: 65 bytes take
// a slot of 128. At least one slot per chunk keeps the advance in Allocate valid.
ObjectPoolAllocator::ObjectPoolAllocator(size_t objectSize, size_t slotsPerChunk)
    : m_SlotSize((objectSize + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment),
      m_SlotsPerChunk(slotsPerChunk > 0 ? slotsPerChunk : 1)
{
}

ObjectPoolAllocator::~ObjectPoolAllocator()
{
    if (m_Live != 0)
        return;
    for (char* chunk : m_Chunks)
    {
        // Lifts the pool's own poisoning before the heap gets the memory back.
        UnpoisonSlots(chunk, m_SlotSize * m_SlotsPerChunk);
        std::free(chunk);
    }
}

bool ObjectPoolAllocator::AddChunk()
{
    const size_t bytes = m_SlotSize * m_SlotsPerChunk;
    char* chunk = static_cast<char*>(std::aligned_alloc(kSlotAlignment, bytes));
    if (chunk == nullptr)
        return false;
    PoisonSlots(chunk, bytes);
    m_Chunks.push_back(chunk);
    return true;
}

void* ObjectPoolAllocator::Allocate(size_t size)
{
    if (size > m_SlotSize)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    void* slot = nullptr;
    if (!m_FreeSlots.empty())
    {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        // The current chunk is used up, so move on to the next one.
        if (m_NextSlot == m_SlotsPerChunk)
        {
            ++m_CurrentChunk;
            m_NextSlot = 0;
        }
        // After a rewind the index may point at a chunk that already exists, so a new one is added
        // only past the last. If that fails, the index and slot 0 stay set and the next call tries
        // again.
        if (m_CurrentChunk == m_Chunks.size() && !AddChunk())
            return nullptr;
        slot = m_Chunks[m_CurrentChunk] + m_NextSlot * m_SlotSize;
        ++m_NextSlot;
    }
    UnpoisonSlots(slot, m_SlotSize);
    ++m_Live;
    return slot;
}

void ObjectPoolAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The whole slot can be poisoned because the free list lives in its own vector, not inside the
    // slots.
    PoisonSlots(pointer, m_SlotSize);
    --m_Live;
    if (m_Live != 0)
    {
        m_FreeSlots.push_back(pointer);
        return;
    }
    // Every slot is free: the next objects fill the chunks from the start again.
    m_FreeSlots.clear();
    // This goes together with clearing the free list: a slot left there would be handed out a
    // second time by the rewound walk.
    m_CurrentChunk = 0;
    m_NextSlot = 0;
}

bool ObjectPoolAllocator::Contains(const void* pointer) const
{
    const char* address = static_cast<const char*>(pointer);
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const char* chunk : m_Chunks)
    {
        // Tests the address range only, so a free slot and a pointer into the middle of an object
        // also count.
        if (address >= chunk && address < chunk + m_SlotSize * m_SlotsPerChunk)
            return true;
    }
    return false;
}

size_t ObjectPoolAllocator::GetLiveCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live;
}
