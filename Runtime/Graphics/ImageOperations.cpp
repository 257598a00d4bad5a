// Image buffer operations over the blitter and plain block copies.
#include "Runtime/Graphics/ImageOperations.h"

#include "Runtime/Graphics/Blitter/Blitter.h"

#include <algorithm>
#include <cstring>

namespace
{
// Works on image buffers in two ways. Blits, flips and clears wrap an ImageReference as a
// BlitterSurface and leave the work to the blitter, while edge padding and the compressed formats
// use plain memory copies, the latter in 4 x 4 blocks. CreateMipMaps builds its chain by repeated
// blits within one buffer. The block copies and CreateMipMaps do not check buffer sizes, so
// callers must provide enough room.
BlitterSurface SurfaceFor(const ImageReference& image)
{
    return BlitterSurface(image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
                          GetPixelFormatForTextureFormat(image.GetFormat()), image.GetImageData());
}

int BlockBytes(TextureFormat format)
{
    return (format == kTexFormatDXT1 || format == kTexFormatETC_RGB4) ? 8 : 16;
}

// Rounds up to whole blocks: 4 pixels need 1 block and 5 need 2, while a size of 0 or less gives
// 0.
int BlocksAcross(int size)
{
    return size > 0 ? (size + 3) / 4 : 0;
}
} // namespace

void ImageBlit(const ImageReference& destination, const ImageReference& source, int mode)
{
    if (destination.GetImageData() == nullptr || source.GetImageData() == nullptr)
        return;
    Blitter::Blit(SurfaceFor(destination), SurfaceFor(source), mode);
}

void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight)
{
    if (image.GetImageData() == nullptr)
        return;
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    if (usedWidth <= 0 || usedHeight <= 0)
        return;
    const size_t pixelBytes = static_cast<size_t>(GetBytesFromTextureFormat(image.GetFormat()));
    // Columns are padded before rows, so copying the last used row also fills the corner. In a 4 x
    // 4 image with 3 x 3 used, column 3 takes column 2 in rows 0 to 2, then row 3 repeats the
    // whole of row 2.
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + (usedWidth - 1) * pixelBytes;
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + x * pixelBytes, last, pixelBytes);
    }
    const size_t rowBytes = pixelBytes * static_cast<size_t>(image.GetWidth());
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRowPtr(y), lastRow, rowBytes);
}

void FlipImageY(const ImageReference& image)
{
    if (image.GetImageData() == nullptr)
        return;
    Blitter::FlipVertical(SurfaceFor(image));
}

void ClearImage(const ImageReference& image, const ColorRGBA32& color, uint32_t channelFlags)
{
    if (image.GetImageData() == nullptr)
        return;
    // Bytes red, green, blue, alpha as the blitter's 0xAARRGGBB word.
    const uint32_t word = static_cast<uint32_t>(color.GetA()) << 24 | static_cast<uint32_t>(color.GetR()) << 16 |
                          static_cast<uint32_t>(color.GetG()) << 8 | static_cast<uint32_t>(color.GetB());
    Blitter::Clear(SurfaceFor(image), word, channelFlags);
}

// Each level is filtered from the one before it and written directly behind it, so the order
// matters and the buffer must hold the whole chain. At depth 1 and 4 bytes per pixel, a 4 x 2
// image puts its 2 x 1 level at byte 32 and its 1 x 1 level at byte 40.
void CreateMipMaps(uint8_t* pixels, int width, int height, int depth, int bytesPerPixel, TextureFormat format)
{
    const int levels = CalculateMipMapCount(width, height, depth);
    uint8_t* level = pixels;
    for (int i = 1; i < levels; ++i)
    {
        // A side stops at 1 while the other goes on halving.
        const int nextWidth = std::max(width / 2, 1);
        const int nextHeight = std::max(height / 2, 1);
        uint8_t* nextLevel = level + static_cast<size_t>(bytesPerPixel) * width * height * depth;
        const ImageReference source(width, height, width * bytesPerPixel, format, level);
        const ImageReference destination(nextWidth, nextHeight, nextWidth * bytesPerPixel, format, nextLevel);
        ImageBlit(destination, source, kImageBlitBilinearScale);
        level = nextLevel;
        width = nextWidth;
        height = nextHeight;
    }
}

void CopyCompressedImageBlocks(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool clear)
{
    const size_t blockBytes = static_cast<size_t>(BlockBytes(format));
    const size_t sourceRowBytes = BlocksAcross(sourceWidth) * blockBytes;
    const size_t destinationRowBytes = BlocksAcross(destinationWidth) * blockBytes;
    // A destination smaller than the source takes what fits.
    const size_t copyBytes = std::min(sourceRowBytes, destinationRowBytes);
    const int destinationRows = BlocksAcross(destinationHeight);
    const int copyRows = std::min(BlocksAcross(sourceHeight), destinationRows);
    // For an 8-byte block format, a source 8 pixels wide has 16 bytes per block row and a
    // destination 16 wide has 32: 16 are copied, and the other 16 are zeroed only if clear is set.
    for (int row = 0; row < copyRows; ++row)
    {
        uint8_t* destinationRow = destination + row * destinationRowBytes;
        std::memcpy(destinationRow, source + row * sourceRowBytes, copyBytes);
        if (clear)
            std::memset(destinationRow + copyBytes, 0, destinationRowBytes - copyBytes);
    }
    if (clear && destinationRows > copyRows)
        std::memset(destination + copyRows * destinationRowBytes, 0,
                    (destinationRows - copyRows) * destinationRowBytes);
}

// There is no destination height: the destination must have room for as many block rows as the
// source has.
void CopyDXT1BlocksAsDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                          int destinationWidth)
{
    const size_t sourceRowBytes = BlocksAcross(sourceWidth) * size_t{8};
    const size_t destinationRowBytes = BlocksAcross(destinationWidth) * size_t{16};
    const int blocks = std::min(BlocksAcross(sourceWidth), BlocksAcross(destinationWidth));
    for (int row = 0; row < BlocksAcross(sourceHeight); ++row)
    {
        const uint8_t* sourceBlock = source + row * sourceRowBytes;
        uint8_t* destinationBlock = destination + row * destinationRowBytes;
        for (int block = 0; block < blocks; ++block, sourceBlock += 8, destinationBlock += 16)
        {
            // A DXT5 block is 8 bytes of alpha followed by 8 of colour. All ones in the alpha half
            // means both end points are 255 and each index is 7, which decodes to opaque.
            std::memset(destinationBlock, 0xFF, 8);
            std::memcpy(destinationBlock + 8, sourceBlock, 8);
        }
    }
}

bool IsImageSizeSafe(uint32_t width, uint32_t height)
{
    // Leaves room for rounding up to blocks: 0xFFFFFFFC + 3 still fits in 32 bits, but 0xFFFFFFFD
    // + 3 would wrap to 0.
    if (width >= 0xFFFFFFFDu || height >= 0xFFFFFFFDu)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixels > 0xFFFFFFFFu)
        return false;
    // Allows 16 bytes per pixel and keeps the total below 2^31: 8192 x 8192 gives 2^30 and passes,
    // while 16384 x 8192 gives exactly 2^31 and is refused. A zero side passes.
    return pixels * 16 < (uint64_t{1} << 31);
}
