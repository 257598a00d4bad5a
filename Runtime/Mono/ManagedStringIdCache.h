// A small cache of ids by the text of managed strings, for internal calls that turn the same few
// names into ids on every call: a hit reads the string's UTF-16 units where they are, without a
// conversion to UTF-8 and without a look-up in the ids' own table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ManagedStringIdCache
{
public:
    // Longer texts are never kept; a slot with its text is one cache line.
    static constexpr int kMaxLength = 28;
    static constexpr int kSlotCount = 64;

    // True, with the id, when the text was stored and not replaced or cleared since.
    bool Find(const uint16_t* units, int length, int32_t& id) const;
    // Keeps the id for the text in the text's slot, in place of the text there before.
    void Store(const uint16_t* units, int length, int32_t id);
    void Clear();

private:
    struct alignas(64) Slot
    {
        // -1 for an empty slot.
        int32_t length = -1;
        int32_t id = 0;
        std::array<uint16_t, kMaxLength> units{};
    };

    static size_t SlotIndex(const uint16_t* units, int length);

    std::array<Slot, kSlotCount> m_Slots;
};
