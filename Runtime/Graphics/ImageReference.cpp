// Image views: construction with the validity test and clipping.
#include "Runtime/Graphics/ImageReference.h"

#include <algorithm>

// Builds views over pixel memory and cuts smaller views out of them without copying. Clipping ends
// in this constructor too, so a clip with no area left gets null pixels from the same layout test.
ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes),
      m_Image(pixels != nullptr && IsValidLayout(width, height, format) ? static_cast<uint8_t*>(pixels) : nullptr)
{
}

bool ImageReference::IsValidLayout(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && format >= kTexFormatAlpha8 && format <= kTexFormatRGB24Alt;
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
    {
        ImageReference empty;
        empty.m_Format = m_Format;
        return empty;
    }
    // Wide arithmetic so that a huge requested size cannot wrap.
    const int64_t left = std::clamp<int64_t>(x, 0, m_Width);
    const int64_t bottom = std::clamp<int64_t>(y, 0, m_Height);
    // Right edge minus left edge, never below 0. With an image 100 wide, x = -10 and width = 30
    // give 20 - 0 = 20; x = 120 gives 100 - 100 = 0.
    const int64_t clippedWidth = std::max<int64_t>(std::min<int64_t>(int64_t{x} + width, m_Width) - left, 0);
    const int64_t clippedHeight = std::max<int64_t>(std::min<int64_t>(int64_t{y} + height, m_Height) - bottom, 0);
    // The row stride stays that of the full image, so only the start moves.
    uint8_t* origin = m_Image + bottom * m_RowBytes + left * GetBytesFromTextureFormat(m_Format);
    return ImageReference(static_cast<int>(clippedWidth), static_cast<int>(clippedHeight), m_RowBytes, m_Format,
                          origin);
}
