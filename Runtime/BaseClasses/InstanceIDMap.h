// The global map from instance ID to live object: an open-addressing table, since every
// dereference of an object reference looks it up. An ID's first bucket is its place in ID
// order, so the runs of consecutive IDs that a load or a batch of new objects takes fill
// consecutive buckets, and entering or looking them up in turn streams through memory
// instead of missing the cache on every one. An ID whose first bucket holds another goes on
// along a probe path of its own, from a scrambled bucket, so IDs sharing a first bucket part
// ways at once instead of queueing behind one another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

class InstanceIDMap
{
public:
    // Keys that no instance ID takes: instance IDs are even.
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kErasedKey = -2;
    static constexpr size_t kMinBucketCount = 32;

    // bucketCount is rounded up to a power of two, at least 32.
    explicit InstanceIDMap(size_t bucketCount = kMinBucketCount);

    Object* Find(int32_t instanceID) const;
    bool Contains(int32_t instanceID) const { return FindBucket(instanceID) != kNotFound; }
    // An ID already present keeps its existing entry.
    void Insert(int32_t instanceID, Object* object);
    // Answers whether the ID was present.
    bool Erase(int32_t instanceID);
    // Makes room for count more entries in one rebuild, so that a batch of inserts neither
    // shrinks the table first (after erases) nor regrows it one doubling at a time. The
    // bucket count it leaves is the one the inserts would have grown it to.
    void Reserve(size_t count);

    // Live entries (entries minus erased ones).
    size_t GetSize() const { return m_UsedBuckets - m_ErasedBuckets; }
    size_t GetBucketCount() const { return m_Buckets.size(); }

    // Visits the live entries in bucket order.
    template <class Visitor> void ForEach(Visitor&& visit) const
    {
        for (const Bucket& bucket : m_Buckets)
        {
            if (bucket.key != kEmptyKey && bucket.key != kErasedKey)
                visit(bucket.key, bucket.object);
        }
    }

    // Starts loading the bucket where a look-up of the ID begins, for a batch whose IDs are
    // scattered. Always inlined: out of line, the compiler takes the function for one without
    // effects (a prefetch has none it can see) and drops every call to it.
    [[gnu::always_inline]] void Prefetch(int32_t instanceID) const
    {
        __builtin_prefetch(&m_Buckets[HomeBucket(instanceID, m_Buckets.size() - 1)]);
    }

    // The first bucket of the ID: instance IDs are even, so halved they number the buckets in
    // ID order.
    static size_t HomeBucket(int32_t instanceID, size_t mask)
    {
        return (static_cast<uint32_t>(instanceID) >> 1) & mask;
    }

    // Robert Jenkins' 32-bit integer hash: where the probe path goes on when an ID's first
    // bucket holds another.
    static uint32_t HashInt32(uint32_t x)
    {
        x = x * 4097u + 0x7ED55D16u;
        x = x ^ 0xC761C23Cu ^ (x >> 19);
        x = x * 33u + 0x165667B1u;
        x = (x + 0xD3A2646Cu) ^ (x << 9);
        x = x * 9u + 0xFD7046C5u;
        x = x ^ 0xB55A4F09u ^ (x >> 16);
        return x;
    }

private:
    struct Bucket
    {
        int32_t key;
        Object* object;
    };

    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    size_t FindBucket(int32_t instanceID) const;
    void ShrinkIfDue();
    size_t ShrunkBucketCount() const;
    void GrowIfFull();
    void Rebuild(size_t bucketCount);
    void PlaceUnique(int32_t instanceID, Object* object);

    std::vector<Bucket> m_Buckets;
    // Buckets holding a live or erased entry.
    size_t m_UsedBuckets = 0;
    size_t m_ErasedBuckets = 0;
    // Live entries in a bucket other than their first one, placed along a probe path.
    size_t m_EntriesAwayFromHome = 0;
    size_t m_GrowThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    bool m_ShrinkPending = false;
};
