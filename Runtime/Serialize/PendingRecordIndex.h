// The index of the records that wait for integration, by instance ID: a flat array of
// (instance ID, record) whose front is sorted by ID and searched by binary search, and whose
// short tail holds, in insertion order, the entries from the first ID that came below the
// front's last on (an object is read ahead of its place in the file when another names it,
// and the file's later objects then come below it). A search scans the tail, and
// the tail is merged into the front once it grows past a few dozen entries, so a load that
// mixes its order never sorts the whole index for one search. Removed entries stay as holes
// until the index empties, which clears it in bulk, so a load neither allocates nor erases
// per record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Record> class PendingRecordIndex
{
public:
    // The newest record of an ID is the one found; an older one of the same ID is found no
    // more once the newest is removed.
    void Insert(int32_t instanceID, Record* record)
    {
        const bool extendsFront =
            m_SortedCount == m_Entries.size() && (m_Entries.empty() || instanceID >= m_Entries.back().instanceID);
        m_Entries.push_back(Entry{instanceID, record});
        ++m_Live;
        if (extendsFront)
            ++m_SortedCount;
        else if (m_Entries.size() - m_SortedCount > kTailLimit)
            MergeTail();
    }

    Record* Find(int32_t instanceID)
    {
        Entry* newest = FindNewest(instanceID);
        return newest != nullptr ? newest->record : nullptr;
    }

    // Unindexes the ID when record is its newest entry; nothing otherwise.
    void Remove(int32_t instanceID, const Record* record)
    {
        const size_t front = FrontEntryOf(instanceID);
        const size_t frontEnd = EndOfRun(front, instanceID);
        Entry* newest = FindNewestInTail(instanceID);
        if (newest == nullptr)
            newest = LastLiveIn(front, frontEnd);
        if (newest == nullptr || newest->record != record)
            return;
        // Older entries of the ID are shadowed by the newest and go with it.
        for (size_t i = m_SortedCount; i < m_Entries.size(); ++i)
        {
            if (m_Entries[i].instanceID == instanceID && m_Entries[i].record != nullptr)
                Unindex(m_Entries[i]);
        }
        for (size_t i = front; i < frontEnd; ++i)
        {
            if (m_Entries[i].record != nullptr)
                Unindex(m_Entries[i]);
        }
        m_RemoveHint = frontEnd;
        if (m_Live == 0)
            Clear();
    }

    // Distinct IDs that a search finds, at most.
    size_t GetLiveCount() const { return m_Live; }
    void Reserve(size_t count) { m_Entries.reserve(m_Entries.size() + count); }

    // Forgets every record at once, for a caller that takes them all.
    void Clear()
    {
        m_Entries.clear();
        m_SortedCount = 0;
        m_Live = 0;
        m_RemoveHint = 0;
    }

private:
    // Entries below the front's last ID that a search scans before they are merged.
    static constexpr size_t kTailLimit = 32;

    struct Entry
    {
        int32_t instanceID;
        // Null once removed.
        Record* record;
    };

    void Unindex(Entry& entry)
    {
        entry.record = nullptr;
        --m_Live;
    }

    // Sorts the tail by ID, equal IDs in insertion order, and merges it behind the front's
    // entries of the same IDs, which are older.
    void MergeTail()
    {
        const auto front = m_Entries.begin() + static_cast<std::ptrdiff_t>(m_SortedCount);
        const auto byID = [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; };
        std::stable_sort(front, m_Entries.end(), byID);
        std::inplace_merge(m_Entries.begin(), front, m_Entries.end(), byID);
        m_SortedCount = m_Entries.size();
        m_RemoveHint = 0;
    }

    // The first front entry of the ID, or where it would be. Records are mostly removed in
    // the order they were added, so the entry after the last removal is tried first.
    size_t FrontEntryOf(int32_t instanceID) const
    {
        const size_t hint = m_RemoveHint;
        if (hint < m_SortedCount && m_Entries[hint].instanceID == instanceID &&
            (hint == 0 || m_Entries[hint - 1].instanceID != instanceID))
            return hint;
        const auto begin = m_Entries.begin();
        const auto found = std::lower_bound(begin, begin + static_cast<std::ptrdiff_t>(m_SortedCount), instanceID,
                                            [](const Entry& entry, int32_t id) { return entry.instanceID < id; });
        return static_cast<size_t>(found - begin);
    }

    // The last live entry of the ID: the tail's entries are newer than the front's.
    Entry* FindNewest(int32_t instanceID)
    {
        if (Entry* inTail = FindNewestInTail(instanceID))
            return inTail;
        return FindNewestInFront(instanceID);
    }

    Entry* FindNewestInTail(int32_t instanceID)
    {
        for (size_t i = m_Entries.size(); i > m_SortedCount; --i)
        {
            if (m_Entries[i - 1].instanceID == instanceID && m_Entries[i - 1].record != nullptr)
                return &m_Entries[i - 1];
        }
        return nullptr;
    }

    Entry* FindNewestInFront(int32_t instanceID)
    {
        const size_t front = FrontEntryOf(instanceID);
        return LastLiveIn(front, EndOfRun(front, instanceID));
    }

    // Past the front's entries of the ID that start at first.
    size_t EndOfRun(size_t first, int32_t instanceID) const
    {
        size_t end = first;
        while (end < m_SortedCount && m_Entries[end].instanceID == instanceID)
            ++end;
        return end;
    }

    Entry* LastLiveIn(size_t begin, size_t end)
    {
        for (size_t i = end; i > begin; --i)
        {
            if (m_Entries[i - 1].record != nullptr)
                return &m_Entries[i - 1];
        }
        return nullptr;
    }

    std::vector<Entry> m_Entries;
    // The sorted front's length; the tail follows it.
    size_t m_SortedCount = 0;
    size_t m_Live = 0;
    size_t m_RemoveHint = 0;
};
