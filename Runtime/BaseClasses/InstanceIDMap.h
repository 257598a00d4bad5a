// The global map from instance ID to live object: an open-addressing table, since every
// dereference of an object reference looks it up. Its bucket order is the order of the
// engine's class searches (FindObjectsOfClassID) and so of a closed scene's teardown, so
// where an entry lies is part of its contract: the home bucket is the ID's integer hash,
// collisions probe 1, 2, 3 ... buckets further on, erased entries stay as markers until the
// next rebuild, and the table shrinks and grows by the same steps whatever the batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Makes sure that count more entries fit without allocating: the memory for the bucket
    // counts that inserting them may grow the table to. Where the entries lie is left to the
    // inserts, which shrink and grow the table by their usual steps.
    void Reserve(size_t count);

    // Live entries (entries minus erased ones).
    size_t GetSize() const { return m_UsedBuckets - m_ErasedBuckets; }
    // Counts every entry ever erased: while it stands still, every object found under an ID
    // is still there, at the same address, for whoever kept the pointer.
    uint64_t GetEraseCount() const { return m_EraseCount; }
    size_t GetBucketCount() const { return m_Mask + 1; }

    // Visits the live entries in bucket order.
    template <class Visitor> void ForEach(Visitor&& visit) const
    {
        const int32_t* keys = m_Table.keys.get();
        for (size_t base = 0; base <= m_Mask; base += kMaskWidth)
        {
            for (uint32_t live = LiveMask(keys + base); live != 0; live &= live - 1)
            {
                const size_t index = base + static_cast<size_t>(__builtin_ctz(live));
                visit(keys[index], m_Table.objects[index]);
            }
        }
    }

    // Starts loading the bucket where a look-up of the ID begins, for a batch whose IDs are
    // scattered. Always inlined: out of line, the compiler takes the function for one without
    // effects (a prefetch has none it can see) and drops every call to it.
    [[gnu::always_inline]] void Prefetch(int32_t instanceID) const
    {
        const size_t home = HomeBucket(instanceID, m_Mask);
        __builtin_prefetch(&m_Table.keys[home]);
        __builtin_prefetch(&m_Table.objects[home]);
    }

    // The first bucket of the ID: its hash masked to the bucket count.
    static size_t HomeBucket(int32_t instanceID, size_t mask)
    {
        return HashInt32(static_cast<uint32_t>(instanceID)) & mask;
    }

    // Robert Jenkins' 32-bit integer hash.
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
    // Keys and objects lie in separate arrays: probing reads only the keys, four bytes a
    // bucket, and a rebuild clears only them (an object slot is read only beside a live key).
    struct Table
    {
        std::unique_ptr<int32_t[]> keys;
        std::unique_ptr<Object*[]> objects;
        size_t capacity = 0;
    };

    static constexpr size_t kNotFound = static_cast<size_t>(-1);
    // Buckets whose keys one LiveMask covers; every bucket count is a multiple of it.
    static constexpr size_t kMaskWidth = 32;
    static_assert(kMinBucketCount % kMaskWidth == 0);

    // The empty and erased keys are the only ones that halve (arithmetic shift) to -1.
    static bool IsLiveKey(int32_t key) { return (key >> 1) != -1; }
    static void EnsureCapacity(Table& table, size_t bucketCount);

    // Bit i is set when keys[i] is live, for 32 keys: walks of the table test the keys 32 at a
    // time and visit the live ones, instead of branching on every bucket, which mispredicts
    // about as often as not in a table that is half full.
    static uint32_t LiveMask(const int32_t* keys)
    {
        uint32_t vacant = 0;
#if defined(__SSE2__)
        const __m128i allOnes = _mm_set1_epi32(-1);
        for (int group = 0; group < 8; ++group)
        {
            const __m128i halved =
                _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 4 * group)), 1);
            const int lanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(halved, allOnes)));
            vacant |= static_cast<uint32_t>(lanes) << (4 * group);
        }
#else
        for (int i = 0; i < 32; ++i)
            vacant |= static_cast<uint32_t>(!IsLiveKey(keys[i])) << i;
#endif
        return ~vacant;
    }

    size_t FindBucket(int32_t instanceID) const;
    void ShrinkIfDue();
    size_t ShrunkBucketCount() const;
    void GrowIfFull();
    void Rebuild(size_t bucketCount);

    Table m_Table;
    // The memory of the table before the last rebuild, which the next rebuild fills: a table
    // shrunk after a scene's objects went grows back as the next scene loads, and new memory
    // would be faulted in page by page at every doubling.
    Table m_Spare;
    size_t m_Mask = 0;
    // Buckets holding a live or erased entry.
    size_t m_UsedBuckets = 0;
    size_t m_ErasedBuckets = 0;
    size_t m_GrowThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    uint64_t m_EraseCount = 0;
    bool m_ShrinkPending = false;
};
