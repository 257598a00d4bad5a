// Image loading front: decoder order, the placeholder and the shared target checks.
#include "Runtime/Graphics/ImageDecoding.h"

#include "Runtime/Graphics/JPEGCodec.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstring>

namespace
{
// Loads an image from memory by trying the JPEG decoder, then the PNG decoder, then a built-in
// placeholder. The size check and PrepareDecodeTarget are the shared steps for decoders: refuse a
// bad size, resize the texture if needed, and get a checked view to write into. After success the
// texture rebuilds and passes on its pixels through UpdateImageData.
constexpr int kPlaceholderSize = 8;
constexpr size_t kPlaceholderRowBytes = kPlaceholderSize * 3;

// A red question mark on white, rows as stored (row 0 is the bottom of the picture).
constexpr const char* kPlaceholderRows[kPlaceholderSize] = {
    "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
};

// Expands the character rows into tightly packed RGB24: 8 rows of 24 bytes, 192 in all.
struct PlaceholderPixels
{
    uint8_t bytes[kPlaceholderSize * kPlaceholderRowBytes];

    PlaceholderPixels()
    {
        for (int y = 0; y < kPlaceholderSize; ++y)
        {
            for (int x = 0; x < kPlaceholderSize; ++x)
            {
                uint8_t* pixel = bytes + y * kPlaceholderRowBytes + x * 3;
                const bool red = kPlaceholderRows[y][x] == 'R';
                pixel[0] = 255;
                pixel[1] = red ? 0 : 255;
                pixel[2] = red ? 0 : 255;
            }
        }
    }
};

// Row bytes may exceed the minimum, so writers must step with GetRowPtr rather than assume packed
// rows.
bool IsUsableImage(const ImageReference& image, int width, int height, TextureFormat format)
{
    return image.GetImageData() != nullptr && image.GetWidth() == width && image.GetHeight() == height &&
           image.GetFormat() == format && image.GetRowBytes() >= GetRowBytesFromWidthAndFormat(width, format);
}

bool IsDXTFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// Passing 0 as flags drops any mip maps the texture had.
bool LoadPlaceholder(ImageDecodeTarget& texture)
{
    if (!texture.InitTexture(kPlaceholderSize, kPlaceholderSize, kTexFormatRGB24, 0, 1))
        return false;
    ImageReference image;
    if (!texture.GetImageReference(&image, 0, 0) ||
        !IsUsableImage(image, kPlaceholderSize, kPlaceholderSize, kTexFormatRGB24))
        return false;
    const uint8_t* pixels = GetPlaceholderImagePixels();
    for (int y = 0; y < kPlaceholderSize; ++y)
        std::memcpy(image.GetRowPtr(y), pixels + y * kPlaceholderRowBytes, kPlaceholderRowBytes);
    return true;
}
} // namespace

const uint8_t* GetPlaceholderImagePixels()
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid.
    static const PlaceholderPixels pixels;
    return pixels.bytes;
}

// The 64-bit parameters let a decoder pass a declared size unnarrowed, so a huge value cannot wrap
// into the accepted range.
bool CheckDecodedImageSize(const char* codec, uint64_t width, uint64_t height)
{
    if (width > 0 && height > 0 && width <= kMaxDecodedImageSize && height <= kMaxDecodedImageSize)
        return true;
    ErrorString(FormatToString("%s image of %llu x %llu pixels refused: the size must be 1 to %d on each side", codec,
                               static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                               kMaxDecodedImageSize));
    return false;
}

bool PrepareDecodeTarget(ImageDecodeTarget& texture, int width, int height, TextureFormat format, ImageReference& image)
{
    // A texture that already matches keeps its storage and skips InitTexture.
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height || texture.GetTextureFormat() != format)
    {
        if (!texture.InitTexture(width, height, format, texture.HasMipMap() ? 1 : 0, 1))
            return false;
    }
    return texture.GetImageReference(&image, 0, 0) && IsUsableImage(image, width, height, format);
}

bool LoadImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size, bool /*compress*/)
{
    if (!DecodeJPEGIntoTexture(texture, bytes, size) && !DecodePNGIntoTexture(texture, bytes, size))
    {
        if (!LoadPlaceholder(texture))
            return false;
    }
    // A texture that is in a DXT format at this point reports failure, and UpdateImageData is not
    // called.
    if (IsDXTFormat(texture.GetTextureFormat()))
        return false;
    texture.UpdateImageData();
    return true;
}
