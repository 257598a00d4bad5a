// The values of one kind in a property sheet, keyed by property name id. Name ids sit in one
// sorted array, so a lookup is a binary search over contiguous integers; each value has its own
// storage, so pointers to values stay valid while others are inserted (texel-size vectors and the
// fast matrix slots point into their sheet). Iteration is in ascending name id order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class Value> class PropertyValueMap
{
public:
    class ConstIterator
    {
    public:
        ConstIterator(const PropertyValueMap& map, size_t index) : m_Map(&map), m_Index(index) {}
        std::pair<int32_t, const Value&> operator*() const
        {
            return {m_Map->m_NameIds[m_Index], *m_Map->m_Values[m_Index]};
        }
        ConstIterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator==(const ConstIterator& other) const { return m_Index == other.m_Index; }
        bool operator!=(const ConstIterator& other) const { return m_Index != other.m_Index; }

    private:
        const PropertyValueMap* m_Map;
        size_t m_Index;
    };

    PropertyValueMap() = default;
    PropertyValueMap(const PropertyValueMap& other) : m_NameIds(other.m_NameIds)
    {
        m_Values.reserve(other.m_Values.size());
        for (const std::unique_ptr<Value>& value : other.m_Values)
            m_Values.push_back(std::make_unique<Value>(*value));
    }
    PropertyValueMap& operator=(const PropertyValueMap&) = delete;

    // Null when the name has no value.
    Value* Find(int32_t nameId) const
    {
        const auto found = std::lower_bound(m_NameIds.begin(), m_NameIds.end(), nameId);
        if (found == m_NameIds.end() || *found != nameId)
            return nullptr;
        return m_Values[static_cast<size_t>(found - m_NameIds.begin())].get();
    }
    bool Contains(int32_t nameId) const { return Find(nameId) != nullptr; }

    // The value of the name, made from args when missing; second tells whether it was made.
    template <class... Args> std::pair<Value*, bool> TryEmplace(int32_t nameId, Args&&... args)
    {
        const auto found = std::lower_bound(m_NameIds.begin(), m_NameIds.end(), nameId);
        const size_t index = static_cast<size_t>(found - m_NameIds.begin());
        if (found != m_NameIds.end() && *found == nameId)
            return {m_Values[index].get(), false};
        auto value = std::make_unique<Value>(std::forward<Args>(args)...);
        Value* stored = value.get();
        m_NameIds.insert(found, nameId);
        m_Values.insert(m_Values.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
        return {stored, true};
    }
    // Inserts or overwrites the value; true when inserted.
    bool InsertOrAssign(int32_t nameId, const Value& value)
    {
        auto [stored, inserted] = TryEmplace(nameId, value);
        if (!inserted)
            *stored = value;
        return inserted;
    }

    size_t Size() const { return m_NameIds.size(); }
    bool Empty() const { return m_NameIds.empty(); }
    ConstIterator begin() const { return ConstIterator(*this, 0); }
    ConstIterator end() const { return ConstIterator(*this, m_NameIds.size()); }

private:
    std::vector<int32_t> m_NameIds;
    // Parallel to m_NameIds.
    std::vector<std::unique_ptr<Value>> m_Values;
};
