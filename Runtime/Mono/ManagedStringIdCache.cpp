// The managed-string id cache: one slot per text, chosen by a hash of its units.
#include "Runtime/Mono/ManagedStringIdCache.h"

#include <algorithm>

size_t ManagedStringIdCache::SlotIndex(const uint16_t* units, int length)
{
    // FNV-1a over the units.
    uint32_t hash = 2166136261u;
    // Each step mixes in a whole 16-bit unit, and the unsigned product wraps by design.
    for (int i = 0; i < length; ++i)
        hash = (hash ^ units[i]) * 16777619u;
    // An empty text leaves the start value, and 2166136261 % 64 puts it in slot 5.
    return hash % kSlotCount;
}

bool ManagedStringIdCache::Find(const uint16_t* units, int length, int32_t& id) const
{
    if (length < 0 || length > kMaxLength)
        return false;
    const Slot& slot = m_Slots[SlotIndex(units, length)];
    // An empty slot's length of -1 equals no accepted length. Comparing the units tells apart
    // texts that share a slot.
    if (slot.length != length || !std::equal(units, units + length, slot.units.begin()))
        return false;
    id = slot.id;
    return true;
}

void ManagedStringIdCache::Store(const uint16_t* units, int length, int32_t id)
{
    if (length < 0 || length > kMaxLength)
        return;
    Slot& slot = m_Slots[SlotIndex(units, length)];
    // Units left from a longer earlier text may stay behind, as Find compares only up to the
    // length.
    slot.length = length;
    slot.id = id;
    std::copy(units, units + length, slot.units.begin());
}

void ManagedStringIdCache::Clear()
{
    for (Slot& slot : m_Slots)
        slot.length = -1;
}
