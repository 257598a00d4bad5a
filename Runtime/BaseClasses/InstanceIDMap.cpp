// Open addressing over a power-of-two bucket count: an ID's first bucket, then triangular
// probing from its scrambled bucket, which visits every bucket (at most half of them are
// used, so a path always ends). While any entry lies away from its first bucket, erased
// entries stay as markers (a probe path may run through them) until the next rebuild, which
// happens on growth or shrinking; while none does, an erased bucket is simply empty again.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>

namespace
{
size_t RoundUpToPowerOfTwo(size_t count)
{
    size_t result = InstanceIDMap::kMinBucketCount;
    while (result < count)
        result *= 2;
    return result;
}

// The buckets a search for an ID visits, in order: its first bucket, then its scrambled
// bucket and triangular steps from there.
class ProbePath
{
public:
    ProbePath(int32_t instanceID, size_t mask)
        : m_Index(InstanceIDMap::HomeBucket(instanceID, mask)), m_Mask(mask), m_InstanceID(instanceID)
    {
    }

    size_t GetIndex() const { return m_Index; }
    void Advance()
    {
        m_Index = m_Step == 0 ? InstanceIDMap::HashInt32(static_cast<uint32_t>(m_InstanceID)) & m_Mask
                              : (m_Index + m_Step) & m_Mask;
        ++m_Step;
    }

private:
    size_t m_Index;
    size_t m_Mask;
    size_t m_Step = 0;
    int32_t m_InstanceID;
};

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
    if (instanceID == kEmptyKey || instanceID == kErasedKey)
        return kNotFound;
    for (ProbePath path(instanceID, m_Buckets.size() - 1);; path.Advance())
    {
        const int32_t key = m_Buckets[path.GetIndex()].key;
        if (key == instanceID)
            return path.GetIndex();
        if (key == kEmptyKey)
            return kNotFound;
    }
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    const size_t index = FindBucket(instanceID);
    return index == kNotFound ? nullptr : m_Buckets[index].object;
}

void InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (instanceID == kEmptyKey || instanceID == kErasedKey)
        return;
    // Checked here first: in a batch of inserts neither is due after the first.
    if (m_ShrinkPending)
        ShrinkIfDue();
    if (m_UsedBuckets + 1 > m_GrowThreshold)
        GrowIfFull();

    const size_t mask = m_Buckets.size() - 1;
    // An empty first bucket ends every search for the ID there: it is not present, and the
    // entry goes in at home. The usual case for a batch of consecutive IDs.
    Bucket& home = m_Buckets[HomeBucket(instanceID, mask)];
    if (home.key == kEmptyKey)
    {
        home = {instanceID, object};
        ++m_UsedBuckets;
        return;
    }
    size_t firstErased = kNotFound;
    ProbePath path(instanceID, mask);
    for (;; path.Advance())
    {
        const int32_t key = m_Buckets[path.GetIndex()].key;
        if (key == instanceID)
            return;
        if (key == kErasedKey && firstErased == kNotFound)
            firstErased = path.GetIndex();
        if (key == kEmptyKey)
            break;
    }
    size_t index = path.GetIndex();
    if (firstErased != kNotFound)
    {
        index = firstErased;
        --m_ErasedBuckets;
    }
    else
    {
        ++m_UsedBuckets;
    }
    m_Buckets[index] = {instanceID, object};
    if (index != HomeBucket(instanceID, mask))
        ++m_EntriesAwayFromHome;
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    const size_t index = FindBucket(instanceID);
    if (index == kNotFound)
        return false;
    m_ShrinkPending = true;
    if (index != HomeBucket(instanceID, m_Buckets.size() - 1))
        --m_EntriesAwayFromHome;
    else if (m_EntriesAwayFromHome == 0)
    {
        // Every entry is in its first bucket, where its look-up ends: no probe path needs this
        // bucket to be taken, so it is free again, and a batch erased and entered again (the
        // objects of a level, unloaded and reloaded) neither fills the table with markers nor
        // needs a rebuild to clear them.
        m_Buckets[index] = {kEmptyKey, nullptr};
        --m_UsedBuckets;
        return true;
    }
    m_Buckets[index] = {kErasedKey, nullptr};
    ++m_ErasedBuckets;
    return true;
}

// The bucket count a due shrink goes down to; the current one when no shrink is due.
size_t InstanceIDMap::ShrunkBucketCount() const
{
    const size_t live = GetSize();
    size_t count = m_Buckets.size();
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
    if (count != m_Buckets.size())
        Rebuild(count);
}

void InstanceIDMap::Reserve(size_t count)
{
    const size_t shrunk = ShrunkBucketCount();
    // Growth lets the entries fill half the buckets: the count whose half holds them all.
    const size_t entries = GetSize() + count;
    const size_t wanted = std::max(shrunk, entries == 0 ? kMinBucketCount : BucketCountHolding(entries - 1));
    m_ShrinkPending = false;
    // Erased markers count against the growth threshold until a rebuild drops them.
    if (wanted != m_Buckets.size() || m_UsedBuckets + count > m_GrowThreshold)
        Rebuild(wanted);
}

void InstanceIDMap::GrowIfFull()
{
    if (m_UsedBuckets + 1 <= m_GrowThreshold)
        return;
    if (BucketCountHolding(m_UsedBuckets + 1) > m_Buckets.size())
        Rebuild(BucketCountHolding(GetSize() + 1));
}

void InstanceIDMap::Rebuild(size_t bucketCount)
{
    // The live entries, in bucket order, are placed again in that order.
    std::vector<Bucket> live;
    live.reserve(GetSize());
    for (const Bucket& bucket : m_Buckets)
    {
        if (bucket.key != kEmptyKey && bucket.key != kErasedKey)
            live.push_back(bucket);
    }
    // A rebuild that only drops erased markers (after a batch of objects went) clears the
    // table where it is: new memory would be faulted in page by page on every such rebuild.
    if (bucketCount == m_Buckets.size())
        std::fill(m_Buckets.begin(), m_Buckets.end(), Bucket{kEmptyKey, nullptr});
    else
        std::vector<Bucket>(bucketCount, Bucket{kEmptyKey, nullptr}).swap(m_Buckets);
    m_UsedBuckets = 0;
    m_ErasedBuckets = 0;
    m_EntriesAwayFromHome = 0;
    m_GrowThreshold = bucketCount / 2;
    m_ShrinkThreshold = ShrinkThresholdOf(bucketCount);
    for (const Bucket& bucket : live)
        PlaceUnique(bucket.key, bucket.object);
}

// Re-inserts a key known to be absent into a table without erased buckets.
void InstanceIDMap::PlaceUnique(int32_t instanceID, Object* object)
{
    const size_t mask = m_Buckets.size() - 1;
    ProbePath path(instanceID, mask);
    while (m_Buckets[path.GetIndex()].key != kEmptyKey)
        path.Advance();
    const size_t index = path.GetIndex();
    if (index != HomeBucket(instanceID, mask))
        ++m_EntriesAwayFromHome;
    m_Buckets[index] = {instanceID, object};
    ++m_UsedBuckets;
}
