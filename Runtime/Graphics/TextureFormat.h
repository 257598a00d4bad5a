// Texture format numbers, the byte layout of each format, compressed level sizes and
// the arithmetic of mip-map chains shared by textures, the upload and the image codecs.
#pragma once

#include "Runtime/Math/Color.h"

#include <cstdint>

// Stored in serialized textures and passed through the script API: never renumber.
enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Alt = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
};

// Bytes per pixel of formats 0..12; 0 for the block-compressed ones. Callers test for a
// compressed format first, so formats 30..34 never reach the table (they give 0 here too).
int GetBytesFromTextureFormat(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);

// Bytes of one level; depth multiplies the DXT sizes only.
uint32_t CalculateImageSize(int width, int height, TextureFormat format, int depth = 1);
int CalculateMipMapCount(int width, int height, int depth = 1);
// Bytes of levels 0 .. level-1, that is where level `level` starts.
int CalculateMipMapOffset(int width, int height, TextureFormat format, int level);
// Bytes of a complete mip chain.
int CalculateImageMipMapSize(int width, int height, TextureFormat format);

// Index of the highest set bit (floor of log2); -1 for 0.
int HighestBit(uint32_t n);
// Smallest power of two not below n; 0 for 0.
uint32_t NextPowerOfTwo(uint32_t n);

// Bytes red, green, blue, alpha, each divided by 255.
ColorRGBAf ConvertRGBA32ToColor(const ColorRGBA32& color);
