// Damage for copies of the built data files: bytes or bits changed, or a 32-bit value set to an
// extreme, inside a range of the file (usually one object's data, where the read transfers meet
// it: the counts and lengths that drive allocation and indexing are little-endian 32-bit values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace DataFileDamage
{
// bytes: a byte container (std::string, std::vector<uint8_t>); [begin, end) lies within it.
template <class Bytes> void PutInt32(Bytes& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<typename Bytes::value_type>(value >> (8 * i));
}

template <class Bytes> void DamageRange(Bytes& bytes, size_t begin, size_t end, std::mt19937& random)
{
    if (end <= begin)
        return;
    auto anyOffset = [&] { return std::uniform_int_distribution<size_t>(begin, end - 1)(random); };
    switch (random() % 3)
    {
    case 0:
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[anyOffset()] = static_cast<typename Bytes::value_type>(random());
        break;
    case 1:
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[anyOffset()] ^= static_cast<typename Bytes::value_type>(1u << (random() % 8));
        break;
    default: {
        static const uint32_t kExtremes[] = {0u,          1u,          2u,      4u,       0xFFFFFFFFu, 0x7FFFFFFFu,
                                             0x80000000u, 0x40000000u, 0xFFFFu, 0x10000u, 1000u,       100000u};
        // Values sit at multiples of 4 from the range's start.
        const size_t at = begin + (anyOffset() - begin) / 4 * 4;
        PutInt32(bytes, at, kExtremes[random() % (sizeof(kExtremes) / sizeof(kExtremes[0]))]);
        break;
    }
    }
}
} // namespace DataFileDamage
