// Reading and writing pixels of 1 to 4 bytes inside row kernels. Pixels of 1, 2 and 4
// bytes are unsigned integers in the machine's byte order (little-endian here); a 3-byte
// pixel is byte 0 + 256 x byte 1 + 65536 x byte 2. Every access goes through memcpy or
// bytes, so rows need no alignment and the compiler sees no aliasing between types.
#pragma once

#include "Runtime/Graphics/Blitter/Blitter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Row kernels process pixels in runs of this many, which the compiler turns into vector code
// at -O2; the remaining pixels of a row take the same per-pixel code one at a time.
constexpr int kBlitterKernelRun = 16;

template <int Bytes> inline uint32_t LoadPixel(const uint8_t* row, size_t index)
{
    const uint8_t* p = row + index * Bytes;
    if constexpr (Bytes == 1)
    {
        return p[0];
    }
    else if constexpr (Bytes == 2)
    {
        uint16_t value;
        std::memcpy(&value, p, 2);
        return value;
    }
    else if constexpr (Bytes == 3)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    }
    else
    {
        static_assert(Bytes == 4);
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
}

// Stores the low 8, 16, 24 or 32 bits of the value.
template <int Bytes> inline void StorePixel(uint8_t* row, size_t index, uint32_t value)
{
    uint8_t* p = row + index * Bytes;
    if constexpr (Bytes == 1)
    {
        p[0] = static_cast<uint8_t>(value);
    }
    else if constexpr (Bytes == 2)
    {
        const uint16_t narrow = static_cast<uint16_t>(value);
        std::memcpy(p, &narrow, 2);
    }
    else if constexpr (Bytes == 3)
    {
        Blitter::Write24(p, value);
    }
    else
    {
        static_assert(Bytes == 4);
        std::memcpy(p, &value, 4);
    }
}

// A channel descriptor with its shifts brought below 32 (a descriptor that shifts by 32 or
// more moves nothing, which an empty mask expresses), so kernels shift without a test.
struct ChannelMove
{
    uint32_t rightShift = 0;
    uint32_t leftShift = 0;
    uint32_t mask = 0;

    uint32_t operator()(uint32_t value) const { return ((value >> rightShift) << leftShift) & mask; }
};
