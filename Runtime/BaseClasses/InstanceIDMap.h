// The global map from instance ID to live object: an open-addressing hash table with
// a cheap integer hash, since every dereference of an object reference looks it up.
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

    // Robert Jenkins' 32-bit integer hash.
    static uint32_t HashInt32(uint32_t x);

private:
    struct Bucket
    {
        int32_t key;
        Object* object;
    };

    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    size_t FindBucket(int32_t instanceID) const;
    void ShrinkIfDue();
    void GrowIfFull();
    void Rebuild(size_t bucketCount);
    void PlaceUnique(int32_t instanceID, Object* object);

    std::vector<Bucket> m_Buckets;
    // Buckets holding a live or erased entry.
    size_t m_UsedBuckets = 0;
    size_t m_ErasedBuckets = 0;
    size_t m_GrowThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    bool m_ShrinkPending = false;
};
