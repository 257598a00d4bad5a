// Open addressing over a power-of-two bucket count: the hash's bucket, then steps of 1, 2, 3
// ... buckets (offsets 1, 3, 6, ...), which visit every bucket of a power-of-two table; at most
// half of the buckets are used, so a path always ends. Erased entries stay as markers (a probe
// path may run through them) until the next rebuild, on growth or shrinking.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
size_t RoundUpToPowerOfTwo(size_t count)
{
    size_t result = InstanceIDMap::kMinBucketCount;
    while (result < count)
        result *= 2;
    return result;
}

// The smallest power of two, at least 32, whose half exceeds the entry count.
size_t BucketCountHolding(size_t entryCount)
{
    size_t result = InstanceIDMap::kMinBucketCount;
    while (result / 2 <= entryCount)
        result *= 2;
    return result;
}

size_t ShrinkThresholdOf(size_t bucketCount)
{
    return static_cast<size_t>(bucketCount * 0.2);
}
} // namespace

InstanceIDMap::InstanceIDMap(size_t bucketCount)
{
    Rebuild(RoundUpToPowerOfTwo(bucketCount));
}

size_t InstanceIDMap::FindBucket(int32_t instanceID) const
{
    if (!IsLiveKey(instanceID))
        return kNotFound;
    const int32_t* keys = m_Table.keys.get();
    size_t index = HomeBucket(instanceID, m_Mask);
    for (size_t step = 1;; ++step)
    {
        const int32_t key = keys[index];
        if (key == instanceID)
            return index;
        if (key == kEmptyKey)
            return kNotFound;
        index = (index + step) & m_Mask;
    }
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    const size_t index = FindBucket(instanceID);
    return index == kNotFound ? nullptr : m_Table.objects[index];
}

void InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (!IsLiveKey(instanceID))
        return;
    // Checked here first: in a batch of inserts neither is due after the first.
    if (m_ShrinkPending)
        ShrinkIfDue();
    if (m_UsedBuckets + 1 > m_GrowThreshold)
        GrowIfFull();

    int32_t* keys = m_Table.keys.get();
    size_t index = HomeBucket(instanceID, m_Mask);
    size_t firstErased = kNotFound;
    for (size_t step = 1;; ++step)
    {
        const int32_t key = keys[index];
        if (key == instanceID)
            return;
        if (key == kEmptyKey)
            break;
        if (key == kErasedKey && firstErased == kNotFound)
            firstErased = index;
        index = (index + step) & m_Mask;
    }
    if (firstErased != kNotFound)
    {
        index = firstErased;
        --m_ErasedBuckets;
    }
    else
    {
        ++m_UsedBuckets;
    }
    keys[index] = instanceID;
    m_Table.objects[index] = object;
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    const size_t index = FindBucket(instanceID);
    if (index == kNotFound)
        return false;
    m_ShrinkPending = true;
    m_Table.keys[index] = kErasedKey;
    ++m_ErasedBuckets;
    ++m_EraseCount;
    return true;
}

// The bucket count a due shrink goes down to; the current one when no shrink is due.
size_t InstanceIDMap::ShrunkBucketCount() const
{
    const size_t live = GetSize();
    size_t count = GetBucketCount();
    if (!m_ShrinkPending || live >= m_ShrinkThreshold || count <= kMinBucketCount)
        return count;
    count /= 2;
    while (count > kMinBucketCount && live < ShrinkThresholdOf(count))
        count /= 2;
    return count;
}

void InstanceIDMap::ShrinkIfDue()
{
    const size_t count = ShrunkBucketCount();
    m_ShrinkPending = false;
    if (count != GetBucketCount())
        Rebuild(count);
}

void InstanceIDMap::GrowIfFull()
{
    if (m_UsedBuckets + 1 <= m_GrowThreshold)
        return;
    if (BucketCountHolding(m_UsedBuckets + 1) > GetBucketCount())
        Rebuild(BucketCountHolding(GetSize() + 1));
}

void InstanceIDMap::Reserve(size_t count)
{
    // Erased entries count toward growth until a rebuild drops them: the table may grow to
    // the count that holds every used bucket and the new entries.
    const size_t bucketCount = std::max(GetBucketCount(), BucketCountHolding(m_UsedBuckets + count));
    EnsureCapacity(m_Spare, bucketCount);
    if (m_Table.capacity >= bucketCount)
        return;
    Table grown;
    EnsureCapacity(grown, bucketCount);
    std::memcpy(grown.keys.get(), m_Table.keys.get(), GetBucketCount() * sizeof(int32_t));
    std::memcpy(grown.objects.get(), m_Table.objects.get(), GetBucketCount() * sizeof(Object*));
    std::swap(m_Table, grown);
}

// Gives the table memory for bucketCount buckets, losing what it held when it had less.
void InstanceIDMap::EnsureCapacity(Table& table, size_t bucketCount)
{
    if (table.capacity >= bucketCount)
        return;
    table.keys = std::make_unique_for_overwrite<int32_t[]>(bucketCount);
    table.objects = std::make_unique_for_overwrite<Object*[]>(bucketCount);
    table.capacity = bucketCount;
}

// Places the live entries again, in the order of their buckets, into the spare memory, which
// then becomes the table. The new table has no erased buckets, so each entry goes into the
// first empty bucket of its path.
void InstanceIDMap::Rebuild(size_t bucketCount)
{
    EnsureCapacity(m_Spare, bucketCount);
    const size_t mask = bucketCount - 1;
    int32_t* keys = m_Spare.keys.get();
    Object** objects = m_Spare.objects.get();
    static_assert(kEmptyKey == -1, "an empty table is all one bits");
    std::memset(keys, 0xFF, bucketCount * sizeof(int32_t));
    const int32_t* oldKeys = m_Table.keys.get();
    const size_t oldCount = m_Table.capacity == 0 ? 0 : GetBucketCount();
    for (size_t base = 0; base < oldCount; base += kMaskWidth)
    {
        for (uint32_t live = LiveMask(oldKeys + base); live != 0; live &= live - 1)
        {
            const size_t oldIndex = base + static_cast<size_t>(__builtin_ctz(live));
            const int32_t key = oldKeys[oldIndex];
            size_t index = HomeBucket(key, mask);
            for (size_t step = 1; keys[index] != kEmptyKey; ++step)
                index = (index + step) & mask;
            keys[index] = key;
            objects[index] = m_Table.objects[oldIndex];
        }
    }
    std::swap(m_Table, m_Spare);
    m_Mask = mask;
    m_UsedBuckets -= m_ErasedBuckets;
    m_ErasedBuckets = 0;
    m_GrowThreshold = bucketCount / 2;
    m_ShrinkThreshold = ShrinkThresholdOf(bucketCount);
}
