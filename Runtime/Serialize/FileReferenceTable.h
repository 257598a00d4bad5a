// One of a file's reference tables in the persistent manager: a sorted vector map between
// external reference numbers ("m_FileID") and file indices, looked up on every stored
// reference read or written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class FileReferenceTable
{
public:
    // A key that is present keeps its value.
    void Insert(int32_t key, int32_t value)
    {
        auto at = LowerBound(key);
        if (at == m_Entries.end() || at->first != key)
            m_Entries.insert(at, std::make_pair(key, value));
    }
    bool Find(int32_t key, int32_t& value) const
    {
        auto at = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                   [](const Entry& entry, int32_t k) { return entry.first < k; });
        if (at == m_Entries.end() || at->first != key)
            return false;
        value = at->second;
        return true;
    }
    void Clear() { m_Entries.clear(); }
    bool IsEmpty() const { return m_Entries.empty(); }
    size_t GetSize() const { return m_Entries.size(); }

private:
    using Entry = std::pair<int32_t, int32_t>;

    std::vector<Entry>::iterator LowerBound(int32_t key)
    {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                [](const Entry& entry, int32_t k) { return entry.first < k; });
    }

    std::vector<Entry> m_Entries;
};
