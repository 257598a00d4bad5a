// Format tables, level sizes and mip-chain arithmetic.
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <iterator>

namespace
{
// Indexed by the format number, so the order must follow the enum values; entry 0 belongs to no
// format.
constexpr int kBytesPerPixel[13] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0};

int MipLevelSize(int size, int level)
{
    // The shift is capped because shifting a 32-bit int by 32 or more is undefined. A side stops
    // at 1: 5, 2, 1, 1.
    return std::max(size >> std::min(level, 31), 1);
}
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    if (format < 0 || format >= static_cast<int>(std::size(kBytesPerPixel)))
        return 0;
    return kBytesPerPixel[format];
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(TextureFormat format)
{
    // Two ranges, because the numbers between DXT5 and the first PVRTC format are not assigned.
    return (format >= kTexFormatAlpha8 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatETC_RGB4);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatETC_RGB4);
}

uint32_t CalculateImageSize(int width, int height, TextureFormat format, int depth)
{
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    switch (format)
    {
    case kTexFormatDXT1:
        // A partly covered block counts as a whole one: 5x5 pixels take 2x2 blocks, which is 32
        // bytes here and 64 for DXT3 and DXT5.
        return ((w + 3) / 4) * ((h + 3) / 4) * 8 * static_cast<uint32_t>(depth);
    case kTexFormatDXT3:
    case kTexFormatDXT5:
        return ((w + 3) / 4) * ((h + 3) / 4) * 16 * static_cast<uint32_t>(depth);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        // Smaller levels are charged as 8x8 pixels, so the last levels of a chain take 32 bytes
        // each. The two-bit formats reach the same 32 bytes from their 16x8 minimum.
        return (std::max(w, 8u) * std::max(h, 8u) * 4 + 7) / 8;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max(w, 16u) * std::max(h, 8u) * 2 + 7) / 8;
    case kTexFormatETC_RGB4:
        return (std::max(w, 4u) * std::max(h, 4u) * 4 + 7) / 8;
    default:
        return w * static_cast<uint32_t>(GetBytesFromTextureFormat(format)) * h;
    }
}

int CalculateMipMapCount(int width, int height, int depth)
{
    // The largest side decides: 256x64 has highest bit 8 and so 9 levels. If all sizes are 0 the
    // count is 0.
    const int highest = std::max({HighestBit(static_cast<uint32_t>(width)), HighestBit(static_cast<uint32_t>(height)),
                                  HighestBit(static_cast<uint32_t>(depth))});
    return 1 + highest;
}

int CalculateMipMapOffset(int width, int height, TextureFormat format, int level)
{
    uint32_t offset = 0;
    // For 4x4 RGBA32, level 2 starts at 64 + 16 = 80.
    for (int i = 0; i < level; ++i)
        offset += CalculateImageSize(MipLevelSize(width, i), MipLevelSize(height, i), format, 1);
    return static_cast<int>(offset);
}

int CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    // The offset of the level just past the last one is the size of the chain: 64 + 16 + 4 = 84
    // for 4x4 RGBA32.
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height, 1));
}

// Narrows the value to the nibble with the highest set bit, adding up the shifts. 0x500 adds 8,
// leaves 5, and the table adds 2, giving 10.
int HighestBit(uint32_t n)
{
    static constexpr int kNibbleHighestBit[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int bit = 0;
    if (n & 0xFFFF0000u)
    {
        bit += 16;
        n >>= 16;
    }
    if (n & 0xFF00u)
    {
        bit += 8;
        n >>= 8;
    }
    if (n & 0xF0u)
    {
        bit += 4;
        n >>= 4;
    }
    return bit + kNibbleHighestBit[n];
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    // Subtracting first keeps an exact power as it is: 8 becomes 7 and returns to 8, while 5
    // becomes 4, fills to 7 and gives 8. For 0 the value wraps to all ones, and the final addition
    // wraps back to 0.
    n -= 1;
    n |= n >> 16;
    n |= n >> 8;
    n |= n >> 4;
    n |= n >> 2;
    n |= n >> 1;
    return n + 1;
}

ColorRGBAf ConvertRGBA32ToColor(const ColorRGBA32& color)
{
    return ColorRGBAf(color);
}
