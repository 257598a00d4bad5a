// The two-way table between the instance IDs of file objects and their place in the data
// files (file index of the persistent manager, local ID in that file), with the counter that
// hands out their positive IDs and the preallocated block of a file loaded whole.
#pragma once

#include "Runtime/Serialize/NodePoolAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct SerializedObjectKey
{
    int32_t serializedFileIndex = -1;
    int32_t localID = 0;

    friend bool operator<(const SerializedObjectKey& a, const SerializedObjectKey& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localID < b.localID;
    }
    friend bool operator==(const SerializedObjectKey& a, const SerializedObjectKey& b) = default;
};

// Invariants: every ID of the key map is in the ID map with the same key and conversely; IDs
// from the counter are even and positive; IDs of a preallocated block are in neither map.
// No lock of its own: the persistent manager calls it under its manager lock.
class Remapper
{
public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // Never fails while IDs are left; once the positive range is used up it reports and gives 0.
    // A local ID of the open block's file that the block covers is arithmetic, inline: a file
    // loaded whole asks this for every object and every reference.
    int32_t GetOrCreateInstanceID(const SerializedObjectKey& key)
    {
        if (m_Block.fileIndex == key.serializedFileIndex && m_Block.CoversLocalID(key.localID))
            return m_Block.base + 2 * key.localID;
        return GetOrCreateMappedInstanceID(key);
    }
    // Not found: false, key (-1, 0).
    bool InstanceIDToKey(int32_t instanceID, SerializedObjectKey& key) const;
    bool IsInstanceIDMapped(int32_t instanceID) const { return m_IDToKey.count(instanceID) != 0; }
    // Enters a known pairing, for objects made in memory that are written to a file. False
    // when the ID or the key is already mapped to something else.
    bool SetInstanceIDKey(int32_t instanceID, const SerializedObjectKey& key);
    void RemoveInstanceID(int32_t instanceID);
    // Forgets every mapped ID of the file and appends them in local-ID order.
    void RemoveCompleteFile(int32_t fileIndex, std::vector<int32_t>& removed);
    // The mapped IDs of the file whose objects are in the instance-ID map.
    void GetLoadedInstanceIDsOfFile(int32_t fileIndex, std::set<int32_t>& out) const;
    // Every mapped ID of the file, in local-ID order.
    void GetMappedInstanceIDsOfFile(int32_t fileIndex, std::vector<int32_t>& out) const;

    // The block of a file loaded whole: base = highest + 2, end = base + 2 x highestLocalID,
    // highest = end; local IDs 1 .. highestLocalID of the file get base + 2 x local ID with no
    // map entry. False, and no block, when the range would pass the largest instance ID.
    bool OpenPreallocatedBlock(int32_t fileIndex, int32_t highestLocalID);
    // With keepArithmetic (the block covered the whole file) the block's arithmetic stays in
    // force for that file's references afterwards, so a later reference finds the object that
    // was loaded with the block instead of reading a second copy.
    void ClosePreallocatedBlock(bool keepArithmetic);
    bool IsBlockOpen() const { return m_Block.fileIndex != -1; }
    // An ID that a block gives to one of its local IDs while it is open.
    bool IsInPreallocatedBlock(int32_t instanceID) const
    {
        return IsBlockOpen() && instanceID > m_Block.base && instanceID <= m_Block.end &&
               ((instanceID - m_Block.base) & 1) == 0;
    }
    int32_t GetBlockBase() const { return m_Block.base; }
    int32_t GetBlockEnd() const { return m_Block.end; }
    int32_t GetBlockFileIndex() const { return m_Block.fileIndex; }

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    // Raises the counter (start-up floors); it never goes down.
    void RaiseHighestInstanceID(int32_t floor);

    size_t GetMappedCount() const { return m_IDToKey.size(); }
    // The pool of both maps' nodes.
    const LazyNodePool& GetPool() const { return m_Pool; }

private:
    // GetOrCreateInstanceID for every key the open block does not give arithmetically.
    int32_t GetOrCreateMappedInstanceID(const SerializedObjectKey& key);

    struct BlockRange
    {
        int32_t base = 0;
        int32_t end = 0;
        int32_t fileIndex = -1;

        int32_t HighestLocalID() const { return (end - base) / 2; }
        bool CoversLocalID(int32_t localID) const { return localID >= 1 && localID <= HighestLocalID(); }
    };

    using KeyToIDMap = std::map<SerializedObjectKey, int32_t, std::less<SerializedObjectKey>,
                                NodePoolAllocator<std::pair<const SerializedObjectKey, int32_t>>>;
    using IDToKeyMap = std::map<int32_t, SerializedObjectKey, std::less<int32_t>,
                                NodePoolAllocator<std::pair<const int32_t, SerializedObjectKey>>>;

    // The block arithmetic that answers for the key: the open block, else the last closed
    // block of the key's file. Null when neither covers it.
    const BlockRange* FindBlockFor(const SerializedObjectKey& key) const;
    KeyToIDMap::const_iterator FileBegin(int32_t fileIndex) const;
    KeyToIDMap::const_iterator FileEnd(int32_t fileIndex) const;

    // Declared first: the maps give their nodes back to it before it goes.
    LazyNodePool m_Pool;
    KeyToIDMap m_KeyToID;
    IDToKeyMap m_IDToKey;
    int32_t m_HighestInstanceID = 0;
    BlockRange m_Block;
    // The last closed block of each file loaded whole, by file index.
    std::map<int32_t, BlockRange> m_ClosedBlocks;
    bool m_ReportedExhaustion = false;
};
