// Byte-wise interpolation of packed colours with an 8-bit factor, shared by the particle
// animator and the particle, line and trail renderers.
#pragma once

#include "Runtime/Math/Color.h"

#include <cstdint>

// Each byte becomes a + floor((b - a) x t / 256), t in 0..255. Two bytes go through each
// multiply: red and blue in one 16-bit lane pair, green and alpha in the other; the lanes
// borrow from each other only below the byte that is kept, so the masks leave exact results.
inline ColorRGBA32 LerpColorRGBA32(ColorRGBA32 a, ColorRGBA32 b, uint32_t t)
{
    const uint32_t from = a.rgba;
    const uint32_t to = b.rgba;
    const uint32_t redBlue = from & 0x00FF00FFu;
    const uint32_t newRedBlue = (redBlue + ((((to & 0x00FF00FFu) - redBlue) * t) >> 8)) & 0x00FF00FFu;
    const uint32_t greenAlpha = (from >> 8) & 0x00FF00FFu;
    const uint32_t newGreenAlpha = ((greenAlpha << 8) + (((to >> 8) & 0x00FF00FFu) - greenAlpha) * t) & 0xFF00FF00u;
    return ColorRGBA32(newRedBlue | newGreenAlpha);
}
