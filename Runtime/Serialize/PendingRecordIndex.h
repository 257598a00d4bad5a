// The index of the records that wait for integration, by instance ID: a flat array of
// (instance ID, record) in insertion order, searched by binary search while the IDs came in
// ascending order (a file loaded in table order, a block of arithmetic IDs) and sorted once
// when they did not. Removed entries stay as holes until the index empties, which clears it in
// bulk, so a load neither allocates nor erases per record.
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
        if (!m_Entries.empty() && instanceID < m_Entries.back().instanceID)
            m_Sorted = false;
        m_Entries.push_back(Entry{instanceID, record});
        ++m_Live;
    }

    Record* Find(int32_t instanceID)
    {
        Entry* newest = FindNewest(instanceID);
        return newest != nullptr ? newest->record : nullptr;
    }

    // Unindexes the ID when record is its newest entry; nothing otherwise.
    void Remove(int32_t instanceID, const Record* record)
    {
        // Records are mostly removed in the order they were added.
        size_t newest = m_RemoveHint;
        if (!m_Sorted || newest >= m_Entries.size() || m_Entries[newest].instanceID != instanceID ||
            (newest + 1 < m_Entries.size() && m_Entries[newest + 1].instanceID == instanceID))
        {
            Entry* found = FindNewest(instanceID);
            newest = found != nullptr ? static_cast<size_t>(found - m_Entries.data()) : m_Entries.size();
        }
        if (newest >= m_Entries.size() || m_Entries[newest].record != record)
            return;
        // Older entries of the ID are shadowed by the newest and go with it.
        for (size_t i = newest + 1; i-- > 0 && m_Entries[i].instanceID == instanceID;)
        {
            if (m_Entries[i].record != nullptr)
                Unindex(m_Entries[i]);
        }
        m_RemoveHint = newest + 1;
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
        m_Sorted = true;
        m_Live = 0;
        m_RemoveHint = 0;
    }

private:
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

    // Drops the holes and orders by ID, equal IDs in insertion order.
    void Sort()
    {
        std::erase_if(m_Entries, [](const Entry& entry) { return entry.record == nullptr; });
        std::stable_sort(m_Entries.begin(), m_Entries.end(),
                         [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
        m_Sorted = true;
        m_RemoveHint = 0;
    }

    // The last live entry of the ID.
    Entry* FindNewest(int32_t instanceID)
    {
        if (!m_Sorted)
            Sort();
        auto end = std::upper_bound(m_Entries.begin(), m_Entries.end(), instanceID,
                                    [](int32_t id, const Entry& entry) { return id < entry.instanceID; });
        for (auto it = end; it != m_Entries.begin() && (it - 1)->instanceID == instanceID; --it)
        {
            if ((it - 1)->record != nullptr)
                return &*(it - 1);
        }
        return nullptr;
    }

    std::vector<Entry> m_Entries;
    bool m_Sorted = true;
    size_t m_Live = 0;
    size_t m_RemoveHint = 0;
};
