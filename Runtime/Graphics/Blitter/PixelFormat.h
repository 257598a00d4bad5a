// The blitter's description of a pixel layout (bits per pixel, channel masks, channel
// sizes and top bits), the canonical layouts that have fixed row kernels, and the
// mapping from texture formats.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <bit>
#include <cstdint>

// Bits of the type word above the bits-per-pixel field.
constexpr uint32_t kPixelFormatIntensity = 1u << 27;
constexpr uint32_t kPixelFormatMask = 1u << 28;
constexpr uint32_t kPixelFormatFloat32 = 1u << 29;
constexpr uint32_t kPixelFormatFloat16 = 1u << 30;
constexpr uint32_t kPixelFormatInteger = 1u << 31;

class PixelFormat
{
public:
    // Not an integer layout: blits that would convert it are refused.
    constexpr PixelFormat() = default;

    // Mask form: every channel's size and top bit are derived from its mask.
    constexpr PixelFormat(uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                          uint32_t alphaMask, uint32_t flags)
        : m_Type(bitsPerPixel | kPixelFormatMask | flags), m_RedMask(redMask), m_GreenMask(greenMask),
          m_BlueMask(blueMask), m_AlphaMask(alphaMask),
          m_ChannelSizes(
              Pack(ChannelSize(blueMask), ChannelSize(greenMask), ChannelSize(redMask), ChannelSize(alphaMask))),
          m_ChannelTopBits(
              Pack(ChannelTopBit(blueMask), ChannelTopBit(greenMask), ChannelTopBit(redMask), ChannelTopBit(alphaMask)))
    {
    }

    // Intensity form: the intensity channel lives in the blue slot; only its byte and the
    // alpha byte of the size and top-bit words are computed (red and green read 0).
    constexpr PixelFormat(uint32_t bitsPerPixel, uint32_t intensityMask, uint32_t alphaMask, uint32_t flags)
        : m_Type(bitsPerPixel | kPixelFormatIntensity | flags), m_BlueMask(intensityMask), m_AlphaMask(alphaMask),
          m_ChannelSizes(Pack(ChannelSize(intensityMask), 0, 0, ChannelSize(alphaMask))),
          m_ChannelTopBits(Pack(ChannelTopBit(intensityMask), 0, 0, ChannelTopBit(alphaMask)))
    {
    }

    // Type words and masks; the derived size and top-bit words take no part.
    constexpr bool operator==(const PixelFormat& other) const
    {
        return m_Type == other.m_Type && m_RedMask == other.m_RedMask && m_GreenMask == other.m_GreenMask &&
               m_BlueMask == other.m_BlueMask && m_AlphaMask == other.m_AlphaMask;
    }

    constexpr uint32_t GetType() const { return m_Type; }
    constexpr uint32_t GetRedMask() const { return m_RedMask; }
    constexpr uint32_t GetGreenMask() const { return m_GreenMask; }
    constexpr uint32_t GetBlueMask() const { return m_BlueMask; }
    constexpr uint32_t GetIntensityMask() const { return m_BlueMask; }
    constexpr uint32_t GetAlphaMask() const { return m_AlphaMask; }
    constexpr uint32_t GetChannelSizes() const { return m_ChannelSizes; }
    constexpr uint32_t GetChannelTopBits() const { return m_ChannelTopBits; }

    constexpr int GetBytesPerPixel() const { return static_cast<int>((m_Type & 0xFFFF) / 8); }
    constexpr bool IsInteger() const { return (m_Type & kPixelFormatInteger) != 0; }
    constexpr bool IsIntensity() const { return (m_Type & kPixelFormatIntensity) != 0; }
    constexpr bool HasAlpha() const { return m_AlphaMask != 0; }

    // Index of the highest bit of a mask, 255 for an empty mask.
    static constexpr uint32_t ChannelTopBit(uint32_t mask) { return mask == 0 ? 255 : 31 - std::countl_zero(mask); }

private:
    static constexpr uint32_t ChannelSize(uint32_t mask)
    {
        return mask == 0 ? 0 : ChannelTopBit(mask) - std::countr_zero(mask) + 1;
    }
    static constexpr uint32_t Pack(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3)
    {
        return (b0 & 0xFF) | (b1 & 0xFF) << 8 | (b2 & 0xFF) << 16 | (b3 & 0xFF) << 24;
    }

    uint32_t m_Type = 0;
    uint32_t m_RedMask = 0;
    uint32_t m_GreenMask = 0;
    uint32_t m_BlueMask = 0;
    uint32_t m_AlphaMask = 0;
    uint32_t m_ChannelSizes = 0;
    uint32_t m_ChannelTopBits = 0;
};

// The layouts with fixed row kernels, in lookup order.
enum CanonicalLayout : int
{
    kLayoutIntensity8,
    kLayoutRGB332,
    kLayoutRGB565,
    kLayoutRGB888,
    kLayoutARGB1555,
    kLayoutARGB4444,
    kLayoutARGB8888,
    kCanonicalLayoutCount,
    kLayoutNotCanonical = -1,
};

constexpr PixelFormat GetCanonicalPixelFormat(CanonicalLayout layout)
{
    switch (layout)
    {
    case kLayoutIntensity8:
        return PixelFormat(8, 0xFF, 0, kPixelFormatInteger);
    case kLayoutRGB332:
        return PixelFormat(8, 0xE0, 0x1C, 0x03, 0, kPixelFormatInteger);
    case kLayoutRGB565:
        return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    case kLayoutRGB888:
        return PixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelFormatInteger);
    case kLayoutARGB1555:
        return PixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger);
    case kLayoutARGB4444:
        return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
    case kLayoutARGB8888:
        return PixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, kPixelFormatInteger);
    default:
        return PixelFormat();
    }
}

// The first canonical layout equal to the format, or kLayoutNotCanonical.
CanonicalLayout FindCanonicalLayout(const PixelFormat& format);

// The colour given to Blitter::Clear is one 0xAARRGGBB word in this layout.
constexpr PixelFormat kClearColorPixelFormat = GetCanonicalPixelFormat(kLayoutARGB8888);

// The blitter's layout of a texture format; all seven words 0 for formats it cannot convert.
PixelFormat GetPixelFormatForTextureFormat(TextureFormat format);
