// Per-channel luminance weights of 8-bit red, green and blue values, used when a blit
// or a clear writes an intensity layout.
#pragma once

#include <array>
#include <cstdint>

struct LuminanceEntry
{
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t unused;
};

using LuminanceTable = std::array<LuminanceEntry, 256>;

// Entry i holds trunc(i x 0.114), trunc(i x 0.587), trunc(i x 0.299). Built at compile
// time, so it exists before any blit on any thread.
constexpr LuminanceTable MakeLuminanceTable()
{
    LuminanceTable table{};
    for (int i = 0; i < 256; ++i)
    {
        table[i].blue = static_cast<uint8_t>(i * 0.114);
        table[i].green = static_cast<uint8_t>(i * 0.587);
        table[i].red = static_cast<uint8_t>(i * 0.299);
        table[i].unused = 0;
    }
    return table;
}

inline constexpr LuminanceTable kLuminanceTable = MakeLuminanceTable();

// At most 254 (white: 76 + 149 + 29).
constexpr uint32_t Luminance(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint32_t>(kLuminanceTable[red & 0xFF].red) + kLuminanceTable[green & 0xFF].green +
           kLuminanceTable[blue & 0xFF].blue;
}
