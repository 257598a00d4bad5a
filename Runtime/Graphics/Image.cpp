// Owning images: checked allocation, moves and reformatting through the blitter.
#include "Runtime/Graphics/Image.h"

#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <limits>
#include <new>
#include <utility>

namespace
{
// Bytes of an image with one pixel of slack, or 0 when that does not fit in a signed
// 32-bit count (row offsets and image sizes are int everywhere images are used).
size_t CheckedImageBytes(int width, int height, int bytesPerPixel)
{
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 1;
    const uint64_t bytes = pixels * static_cast<uint64_t>(bytesPerPixel);
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<size_t>(bytes);
}
} // namespace

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    const int64_t rowBytes = int64_t{width} * GetBytesFromTextureFormat(format);
    m_RowBytes = rowBytes <= std::numeric_limits<int32_t>::max() ? static_cast<int>(rowBytes) : 0;
    if (!IsValidLayout(width, height, format))
        return;
    const size_t bytes = CheckedImageBytes(width, height, GetBytesFromTextureFormat(format));
    if (bytes == 0)
    {
        ErrorString(FormatToString("Image of %d x %d pixels is too large", width, height));
        return;
    }
    m_Storage.reset(new (std::nothrow) uint8_t[bytes]);
    if (m_Storage == nullptr)
    {
        ErrorString(FormatToString("Out of memory for an image of %d x %d pixels", width, height));
        return;
    }
    m_Image = m_Storage.get();
}

Image::Image(Image&& other) noexcept
{
    *this = std::move(other);
}

Image& Image::operator=(Image&& other) noexcept
{
    if (this == &other)
        return *this;
    static_cast<ImageReference&>(*this) = static_cast<const ImageReference&>(other);
    m_Storage = std::move(other.m_Storage);
    static_cast<ImageReference&>(other) = ImageReference();
    return *this;
}

void Image::Reformat(int width, int height, TextureFormat format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    Image converted(width, height, format);
    ImageBlit(converted, *this, mode);
    *this = std::move(converted);
}
