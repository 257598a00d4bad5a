// Canonical layout lookup and the texture-format table.
#include "Runtime/Graphics/Blitter/PixelFormat.h"

// Describes texture formats as pixel layouts and matches layouts to canonical ones by comparing
// type words and masks in enum order. Of the texture formats below, only ARGB4444 and RGB565 give
// a canonical layout.
CanonicalLayout FindCanonicalLayout(const PixelFormat& format)
{
    for (int layout = 0; layout < kCanonicalLayoutCount; ++layout)
    {
        if (GetCanonicalPixelFormat(static_cast<CanonicalLayout>(layout)) == format)
            return static_cast<CanonicalLayout>(layout);
    }
    return kLayoutNotCanonical;
}

PixelFormat GetPixelFormatForTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        // The only channel is alpha, so the intensity mask is empty and this differs from
        // kLayoutIntensity8.
        return PixelFormat(8, 0, 0xFF, kPixelFormatInteger);
    case kTexFormatARGB4444:
        return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        // Red is byte 0 here but byte 2 in kLayoutRGB888.
        return PixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelFormatInteger);
    case kTexFormatRGBA32:
        return PixelFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelFormatInteger);
    case kTexFormatARGB32:
        return PixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelFormatInteger);
    case kTexFormatARGBFloat:
        // Without the integer flag, IsInteger is false.
        return PixelFormat(128, 2, 4, 8, 1, kPixelFormatFloat32);
    case kTexFormatRGB565:
        return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    default:
        return PixelFormat();
    }
}
