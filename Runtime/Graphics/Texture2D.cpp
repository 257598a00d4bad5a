// Texture2D: pixels and their device copies, upload and reload, the serialized form, the
// loading-thread upload queue and CPU pixel access.
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Keeps a texture's pixels in memory, derives device-sized copies and uploads them. m_Image holds
// the original mip chain; when a side is not a power of two, m_Scaled gets a stretched copy and
// m_Padded one with repeated edges, otherwise both alias m_Image. Pixels come from InitTexture or
// Transfer, and UploadTexture sends them to the device, then drops them if the texture is not
// readable. The CPU writers change m_Image without uploading, so UpdateImageData must follow them.
// Textures read on the loading thread wait in a mutex-guarded queue for UploadQueuedTextures.
constexpr int kMaxTextureDimension = 10000;
// Queued batches above this many bytes upload while the queue stays locked.
constexpr int kUploadBatchLockBytes = 0x80000;
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr const char* kUnsupportedFormat =
    "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8";
constexpr const char* kNoImageReference = "Unable to retrieve image reference";

// Textures read on the loading thread, waiting for their upload on the main thread.
struct UploadQueue
{
    Mutex mutex;
    // Plain pointers without ownership, which is why the destructor of a texture erases its own
    // entry under the mutex.
    std::vector<Texture2D*> textures;
};

UploadQueue& GetUploadQueue()
{
    static UploadQueue queue;
    return queue;
}

// Zero and negative sizes count as not a power of two, so the power-of-two path of
// SetupUploadImages divides by sizes of at least 1. For 64, 64 & 63 is 0; for 96, 96 & 95 leaves
// 64.
bool IsPowerOfTwoSize(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// One extra pixel for uncompressed formats. It also keeps the total of an empty uncompressed image
// above zero, so StorageBytes can use 0 to mean a refused size.
int SlackBytes(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

// Zeroed memory from the C allocator (at least one byte, so an empty image still has a pointer).
uint8_t* AllocatePixels(size_t bytes)
{
    // The memory comes from calloc, so the storage that takes the pointer must release it with
    // free.
    return static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1));
}

uint8_t ColorChannelToByte(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 128.0 and so 128, while 1.0
    // gives 255.5 and so 255. A byte read as value / 255 is therefore written back unchanged.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Turns one stored pixel into a float color. Formats without a case return false and leave the
// color as it was, and the callers report that as an unsupported format.
bool ReadPixelColor(const uint8_t* pixel, TextureFormat format, ColorRGBAf& color)
{
    switch (format)
    {
    case kTexFormatARGB32:
        // ARGB32 stores alpha in the first byte, so red, green and blue come from bytes 1 to 3.
        color = ColorRGBAf(pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f, pixel[0] / 255.0f);
        return true;
    case kTexFormatRGB24:
        color = ColorRGBAf(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, 1.0f);
        return true;
    case kTexFormatAlpha8:
        // An alpha-only pixel reads as white with the stored alpha.
        color = ColorRGBAf(1.0f, 1.0f, 1.0f, pixel[0] / 255.0f);
        return true;
    default:
        return false;
    }
}

// The inverse of ReadPixelColor with the same byte order. RGB24 drops the alpha and Alpha8 drops
// the color, so reading back gives 1 for what was dropped.
bool WritePixelColor(uint8_t* pixel, TextureFormat format, const ColorRGBAf& color)
{
    switch (format)
    {
    case kTexFormatARGB32:
        pixel[0] = ColorChannelToByte(color.a);
        pixel[1] = ColorChannelToByte(color.r);
        pixel[2] = ColorChannelToByte(color.g);
        pixel[3] = ColorChannelToByte(color.b);
        return true;
    case kTexFormatRGB24:
        pixel[0] = ColorChannelToByte(color.r);
        pixel[1] = ColorChannelToByte(color.g);
        pixel[2] = ColorChannelToByte(color.b);
        return true;
    case kTexFormatAlpha8:
        pixel[0] = ColorChannelToByte(color.a);
        return true;
    default:
        return false;
    }
}

uint8_t* PixelAddress(const ImageReference& image, int x, int y)
{
    // Neither coordinate is checked here, so callers must wrap or reject them first. The offset is
    // whole bytes per pixel (x = 3 in RGB24 is byte 9 of the row), which has no meaning for
    // block-compressed formats.
    return image.GetRowPtr(y) + x * GetBytesFromTextureFormat(image.GetFormat());
}

// Integer part of the sample position, rounding negative values down.
int FloorToInt(float f)
{
    return f >= 0.0f ? static_cast<int>(f) : static_cast<int>(f - 0.99999994f);
}

// Copies the 4x4 blocks of a compressed level into a larger level and zeroes the rest. A level
// whose stored size is smaller than the blocks that cover it (ETC1 and PVRTC levels whose sides
// are not multiples of 4) is read through a zero-padded copy, so no byte past it is read.
void CopyCompressedLevelBlocks(TextureFormat format, const uint8_t* source, int width, int height, uint8_t* destination,
                               int destinationWidth, int destinationHeight)
{
    // Bytes of one 4x4 block: 8 for DXT1 and ETC1, 16 for the other formats passed in.
    const size_t blockBytes = (format == kTexFormatDXT1 || format == kTexFormatETC_RGB4) ? 8 : 16;
    // Sides are rounded up to whole blocks: a 10x6 level with 8-byte blocks needs 3 * 2 * 8 = 48
    // bytes.
    const size_t coveringBytes = static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
    const size_t storedBytes = CalculateImageSize(width, height, format, 1);
    // Declared outside the branch because source may point into it until the block copy below has
    // finished.
    std::vector<uint8_t> padded;
    if (coveringBytes > storedBytes)
    {
        padded.assign(coveringBytes, 0);
        std::memcpy(padded.data(), source, storedBytes);
        source = padded.data();
    }
    CopyCompressedImageBlocks(format, source, width, height, destination, destinationWidth, destinationHeight, true);
}

int MipSize(int size, int level)
{
    // The level is clamped because shifting an int by 32 or more, or by a negative count, is
    // undefined, and GetPixels calls this before it validates its level. A side stops at 1: 100
    // gives 12 at level 3 and 1 at level 7.
    return std::max(size >> std::clamp(level, 0, 31), 1);
}
} // namespace

// Brings a coordinate into 0..size-1: by repetition for the repeat mode, by clamping for other
// modes. A size of zero or less gives 0, which also avoids a division by zero.
int TextureWrapCoordinate(int coordinate, int size, int wrapMode)
{
    if (wrapMode != kTexWrapRepeat)
    {
        if (size <= 0 || coordinate < 0)
            return 0;
        return coordinate > size - 1 ? size - 1 : coordinate;
    }
    if (size <= 0)
        return 0;
    // C++ division truncates toward zero, so a negative coordinate is first lifted by enough whole
    // sizes to be non-negative. With size 4, -5 becomes -5 + 4 * 2 = 3, and -4 becomes 4, which
    // the remainder turns into 0.
    if (coordinate < 0)
        coordinate += size * (1 - coordinate / size);
    return coordinate % size;
}

// Blends per channel: t = 0 gives a and t = 1 gives b. t is not clamped, so values outside that
// range extrapolate.
ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    const float s = 1.0f - t;
    return ColorRGBAf(a.r * s + b.r * t, a.g * s + b.g * t, a.b * s + b.b * t, a.a * s + b.a * t);
}

// Picks the mip level to read for a target size by comparing sizes rounded up to powers of two.
// The smaller of the two reductions wins, so neither side is reduced too far: 256x256 for a 64x128
// target gives min(2, 1) = 1. A target larger than the image gives a negative difference and so
// level 0. The result can exceed the last level of the chain, so callers clamp it.
int ChooseMipForSize(int width, int height, int targetWidth, int targetHeight)
{
    const int byWidth = HighestBit(NextPowerOfTwo(width)) - HighestBit(NextPowerOfTwo(targetWidth));
    const int byHeight = HighestBit(NextPowerOfTwo(height)) - HighestBit(NextPowerOfTwo(targetHeight));
    return std::max(0, std::min(byWidth, byHeight));
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Texture2D::Texture2D(BaseAllocator* allocator, ObjectCreationMode mode) : Texture(allocator, mode)
{
    // The second id belongs to the padded copy and receives an upload only when the size is not a
    // power of two.
    if (IsGfxDevice())
        m_PaddedTexID = static_cast<unsigned>(GetGfxDevice().CreateTextureID());
}

Texture2D::~Texture2D()
{
    // A texture destroyed before the main thread took the queue must not be uploaded.
    UploadQueue& queue = GetUploadQueue();
    {
        Mutex::AutoLock lock(queue.mutex);
        std::erase(queue.textures, this);
    }
    // Runs after the queue entry is gone, so the main thread cannot pick the texture out of the
    // queue while its pixels are being released.
    DestroyTexture();
}

// Restores the default settings but leaves pixels and device copies alone.
void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
    m_LightmapFormat = 0;
}

void Texture2D::DeleteImageData()
{
    m_ImageStorage.reset();
    m_ScaledStorage.reset();
    m_PaddedStorage.reset();
    // The records hold plain pointers into the storages, and for a power-of-two texture the three
    // point at the same block. They must be cleared together with the storage, since a null
    // pointer is how the other methods learn that no pixels exist.
    m_Image.pixels = nullptr;
    m_Scaled.pixels = nullptr;
    m_Padded.pixels = nullptr;
}

// Drops the pixels and the device contents but keeps both device ids, so a later upload uses the
// same ids again. Size, format and image count stay in m_Image and m_ImageCount, which the reading
// path relies on.
void Texture2D::DestroyTexture()
{
    DeleteImageData();
    if (IsGfxDevice())
    {
        // Only ids that received an upload have device contents to delete.
        if (m_Uploaded)
            GetGfxDevice().DeleteTexture(m_TexID);
        if (m_PaddedUploaded)
            GetGfxDevice().DeleteTexture(m_PaddedTexID);
    }
    m_Uploaded = false;
    m_PaddedUploaded = false;
}

void Texture2D::KeepStoredImages(int32_t byteCount)
{
    // Only the last image may be short (it is padded with zeros); an image of no bytes is kept
    // once. The count then cannot size the pixels or the upload loops beyond the stored data.
    const int64_t bytesPerImage = m_Image.bytesPerImage;
    // Rounds up so that a partly stored last image counts: 2500 bytes at 1000 per image keep 3
    // images. No bytes at all still keep 1.
    const int64_t stored =
        bytesPerImage > 0 ? std::max<int64_t>((byteCount + bytesPerImage - 1) / bytesPerImage, 1) : 1;
    if (m_ImageCount <= stored)
        return;
    ErrorString(FormatToString("Texture data holds %d bytes, too few for its %d images; it keeps %d", byteCount,
                               m_ImageCount, static_cast<int>(stored)),
                GetInstanceID());
    m_ImageCount = static_cast<int32_t>(stored);
}

// Bytes of one image with its mip chain if m_MipMap is set, so that flag must be up to date before
// the call. The -1 for a refused size makes StorageBytes return 0.
int Texture2D::BytesPerImage(int width, int height, TextureFormat format) const
{
    // A chain is at most twice its top level: refuse (-1) what could not be counted in an int.
    const int64_t topLevel = int64_t{width} * height * std::max(GetBytesFromTextureFormat(format), 1);
    if (topLevel * 2 > std::numeric_limits<int32_t>::max())
        return -1;
    return m_MipMap ? CalculateImageMipMapSize(width, height, format)
                    : static_cast<int>(CalculateImageSize(width, height, format, 1));
}

// Bytes to allocate for m_ImageCount images in a row plus the slack, or 0 when the total is
// refused. Six images of 10000x10000 at 4 bytes per pixel need 2,400,000,000 bytes, more than an
// int holds, and give 0.
size_t Texture2D::StorageBytes(const ImageRecord& record) const
{
    const int64_t bytes = int64_t{m_ImageCount} * record.bytesPerImage + SlackBytes(record.format);
    if (m_ImageCount < 0 || record.bytesPerImage < 0 || bytes > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<size_t>(bytes);
}

// Gives the texture a new size and zeroed pixels without uploading anything. Bad arguments are
// refused before the old pixels are touched, but a total size refused later has already cost the
// texture its old contents.
bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount)
{
    if (width < 0 || width > kMaxTextureDimension || height < 0 || height > kMaxTextureDimension)
    {
        ErrorString("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    DestroyTexture();
    SetDirty();
    m_TextureDimension = kTexDim2D;
    // The mip flag and the image count must be set before the sizes are computed, because
    // BytesPerImage reads the first and StorageBytes the second.
    m_MipMap = (flags & kMipMapFlag) != 0;
    m_ImageCount = imageCount;
    m_Image = ImageRecord{nullptr, width, height, format, BytesPerImage(width, height, format)};
    const size_t bytes = StorageBytes(m_Image);
    if (bytes == 0)
    {
        // Clears a possible -1, so the upload queue and the serialized size do not pick up a
        // negative count.
        m_Image.bytesPerImage = 0;
        return false;
    }
    m_ImageStorage.reset(AllocatePixels(bytes));
    m_Image.pixels = m_ImageStorage.get();
    m_PowerOfTwo = IsPowerOfTwoSize(width) && IsPowerOfTwoSize(height);
    SetupUploadImages();
    return true;
}

// Describes the two upload copies and allocates them if needed, leaving them zeroed until
// RebuildUploadImages fills them. m_PowerOfTwo and m_Image must already be set.
void Texture2D::SetupUploadImages()
{
    if (m_TextureDimension == kTexDim1D)
        m_TextureDimension = kTexDim2D;
    if (m_PowerOfTwo)
    {
        // No copies are needed here: both records share the pixels of m_Image, so a write to
        // m_Image shows in them at once.
        m_Scaled = m_Image;
        m_Padded = m_Image;
        SetTexelSize(1.0f / m_Image.width, 1.0f / m_Image.height);
        return;
    }
    // Each side is rounded up on its own: 100x60 gets copies of 128x64.
    const int width = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(m_Image.width)));
    const int height = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(m_Image.height)));
    const TextureFormat format = m_Image.format;
    // Stretching needs single pixels, so the scaled copy of a compressed texture is decoded to
    // RGBA32. The padded copy keeps the compressed format, since its blocks can be moved whole.
    const TextureFormat scaledFormat = IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format;
    m_Scaled = ImageRecord{nullptr, width, height, scaledFormat, BytesPerImage(width, height, scaledFormat)};
    m_Padded = ImageRecord{nullptr, width, height, format, BytesPerImage(width, height, format)};
    SetTexelSize(1.0f / width, 1.0f / height);
    // Without pixels the records still describe the sizes, but there is nothing to copy.
    if (m_Image.pixels == nullptr)
        return;
    const size_t scaledBytes = StorageBytes(m_Scaled);
    const size_t paddedBytes = StorageBytes(m_Padded);
    // Copies too large to count stay empty: nothing is rebuilt or uploaded from them.
    if (scaledBytes == 0 || paddedBytes == 0)
        return;
    m_ScaledStorage.reset(AllocatePixels(scaledBytes));
    m_PaddedStorage.reset(AllocatePixels(paddedBytes));
    m_Scaled.pixels = m_ScaledStorage.get();
    m_Padded.pixels = m_PaddedStorage.get();
}

// Fills every level of both copies for every image from m_Image. It must run after m_Image or its
// mip chain changes and before the upload; power-of-two textures skip it because their records
// alias m_Image.
void Texture2D::RebuildUploadImages()
{
    if (m_PowerOfTwo || m_Image.pixels == nullptr || m_Scaled.pixels == nullptr || m_Padded.pixels == nullptr)
        return;
    // An image of no width or no height has no pixel to scale or to repeat into the padding:
    // its copies stay transparent black.
    if (m_Image.width <= 0 || m_Image.height <= 0)
        return;
    const TextureFormat format = m_Image.format;
    // The loop follows the chain of the enlarged size, which can be longer than the texture's own.
    const int levels = CountUploadMipmaps();
    for (int image = 0; image < m_ImageCount; ++image)
    {
        for (int level = 0; level < levels; ++level)
        {
            const int w = MipSize(m_Scaled.width, level);
            const int h = MipSize(m_Scaled.height, level);
            uint8_t* scaled = m_Scaled.pixels + static_cast<size_t>(image) * m_Scaled.bytesPerImage +
                              CalculateMipMapOffset(m_Scaled.width, m_Scaled.height, m_Scaled.format, level);
            ImageReference scaledLevel(w, h, GetRowBytesFromWidthAndFormat(w, m_Scaled.format), m_Scaled.format,
                                       scaled);
            // Stretches a source level over the whole target level, while the padded copy below
            // keeps the source size and fills the remainder.
            ExtractImage(scaledLevel, true, image);

            uint8_t* padded = m_Padded.pixels + static_cast<size_t>(image) * m_Padded.bytesPerImage +
                              CalculateMipMapOffset(m_Padded.width, m_Padded.height, format, level);
            if (IsCompressedTextureFormat(format))
            {
                // For a 100x60 image and a 64x32 target this picks level 1, 50x30, whose blocks go
                // into the larger level. The clamp matters at the small end, where the upload
                // chain can ask for a level the image does not have.
                const int sourceLevel =
                    std::min(ChooseMipForSize(m_Image.width, m_Image.height, w, h), CountMipmaps() - 1);
                const uint8_t* source = m_Image.pixels + static_cast<size_t>(image) * m_Image.bytesPerImage +
                                        CalculateMipMapOffset(m_Image.width, m_Image.height, format, sourceLevel);
                CopyCompressedLevelBlocks(format, source, MipSize(m_Image.width, sourceLevel),
                                          MipSize(m_Image.height, sourceLevel), padded, w, h);
            }
            else
            {
                ImageReference paddedLevel(w, h, GetRowBytesFromWidthAndFormat(w, format), format, padded);
                ExtractImage(paddedLevel, false, image);
            }
        }
    }
}

// Levels of the texture's own chain, which bounds access to m_Image. Use CountUploadMipmaps for
// the upload copies; the two can differ when the size is not a power of two.
int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Image.width, m_Image.height, 1) : 1;
}

int Texture2D::CountUploadMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Scaled.width, m_Scaled.height, 1) : 1;
}

// Points at the top level of one image; its smaller levels follow within the same bytesPerImage
// bytes. Null means no pixels or an index out of range.
uint8_t* Texture2D::GetRawImageData(int imageIndex) const
{
    if (m_Image.pixels == nullptr || imageIndex < 0 || imageIndex >= m_ImageCount)
        return nullptr;
    return m_Image.pixels + static_cast<size_t>(imageIndex) * m_Image.bytesPerImage;
}

// Describes one level of one image as a view of the texture's own memory, not a copy. SetPixel and
// ReadPixels write through it although this method is const, and the view dies with the pixels.
// Compressed formats are refused because rows of single pixels do not exist in them.
bool Texture2D::GetImageReference(ImageReference* destination, int imageIndex, int mipLevel) const
{
    const TextureFormat format = m_Image.format;
    // The level must exist in the texture's own chain (the upload chain of a texture whose
    // size is not a power of two can have one level more).
    if (m_Image.pixels == nullptr || IsCompressedTextureFormat(format) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const int w = MipSize(m_Image.width, mipLevel);
    const int h = MipSize(m_Image.height, mipLevel);
    uint8_t* pixels = m_Image.pixels + static_cast<size_t>(imageIndex) * m_Image.bytesPerImage +
                      CalculateMipMapOffset(m_Image.width, m_Image.height, format, mipLevel);
    *destination = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, format), format, pixels);
    return destination->GetImageData() != nullptr;
}

// Regenerates the smaller levels of each image from its top level. When the size is not a power of
// two, the upload copies stay stale until RebuildUploadImages runs.
void Texture2D::RebuildMipMap()
{
    if (m_Image.pixels == nullptr || !m_MipMap)
        return;
    const TextureFormat format = m_Image.format;
    if (IsCompressedTextureFormat(format))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMaps(m_Image.pixels + static_cast<size_t>(image) * m_Image.bytesPerImage, m_Image.width,
                      m_Image.height, 1, GetBytesFromTextureFormat(format), format);
}

// Writes one image into the destination, converting the format as needed. It starts from the mip
// level closest to the wanted size, decodes it if compressed, then either stretches it over the
// destination or copies it at its own size and pads the edges.
bool Texture2D::ExtractImage(ImageReference& destination, bool scale, int imageIndex) const
{
    if (m_Image.pixels == nullptr || imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString("Texture is not accessible.", GetInstanceID());
        return false;
    }
    const TextureFormat format = m_Image.format;
    const int level =
        std::min(ChooseMipForSize(m_Image.width, m_Image.height, destination.GetWidth(), destination.GetHeight()),
                 CountMipmaps() - 1);
    const int lw = MipSize(m_Image.width, level);
    const int lh = MipSize(m_Image.height, level);
    uint8_t* levelPixels = m_Image.pixels + static_cast<size_t>(imageIndex) * m_Image.bytesPerImage +
                           CalculateMipMapOffset(m_Image.width, m_Image.height, format, level);

    // Lives at method scope because source refers to its pixels until the blit is done.
    Image decoded;
    ImageReference source;
    if (IsCompressedTextureFormat(format))
    {
        // The decoder writes whole 4x4 blocks, so the buffer is rounded up: a 50x30 level decodes
        // into 52x32. The clip below cuts the extra columns and rows off again.
        decoded = Image((lw + 3) / 4 * 4, (lh + 3) / 4 * 4, kTexFormatRGBA32);
        if (decoded.GetImageData() == nullptr)
            return false;
        // Formats without a decoder extract as transparent black.
        std::memset(decoded.GetImageData(), 0, static_cast<size_t>(decoded.GetRowBytes()) * decoded.GetHeight());
        DecompressTextureBlocks(format, lw, lh, levelPixels, CalculateImageSize(lw, lh, format, 1), decoded.GetWidth(),
                                decoded.GetHeight(), reinterpret_cast<uint32_t*>(decoded.GetImageData()));
        source = decoded.ClipImage(0, 0, lw, lh);
    }
    else
    {
        source = ImageReference(lw, lh, GetRowBytesFromWidthAndFormat(lw, format), format, levelPixels);
    }

    if (scale)
    {
        ImageBlit(destination, source, kImageBlitBilinearScale);
    }
    else
    {
        ImageBlit(destination, source, kImageBlitConvert);
        // Must follow the copy, since it fills the area beyond lw and lh from the pixels just
        // written.
        PadImageEdges(destination, lw, lh);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Upload

void Texture2D::UploadImageRecord(const ImageRecord& record, unsigned textureID, bool uploadFlag)
{
    UploadTextureGLES(textureID, GetDimension(), record.pixels, record.width, record.height, record.format,
                      CountUploadMipmaps(), uploadFlag, GetMasterTextureLimit());
    TextureSettings::Apply(m_TextureSettings, textureID, GetDimension(), m_MipMap);
}

// Sends one image to the device: the scaled copy under the main id and, if the size is not a power
// of two, the padded copy under the second id. After a successful pass a texture that is not
// readable loses its pixels, so a second call would report missing memory.
void Texture2D::UploadTexture(int imageIndex, bool force)
{
    if (m_Image.pixels == nullptr)
    {
        ErrorString("No Texture memory available to upload", GetInstanceID());
        return;
    }
    // Without a device (data building) nothing can be uploaded.
    if (!IsGfxDevice() || imageIndex < 0 || imageIndex >= m_ImageCount || m_Scaled.pixels == nullptr ||
        m_Padded.pixels == nullptr)
        return;
    ImageRecord scaled = m_Scaled;
    // Moves the pointer in a local copy of the record, so m_Scaled still points at image 0.
    scaled.pixels += static_cast<size_t>(imageIndex) * m_Scaled.bytesPerImage;
    // The flag is true for the first upload under this id or when the caller forces it, and false
    // for later updates.
    UploadImageRecord(scaled, m_TexID, force || !m_Uploaded);
    m_Uploaded = true;

    if (!m_PowerOfTwo)
    {
        const bool uploadFlag = force || !m_PaddedUploaded;
        m_PaddedUploaded = true;
        ImageRecord padded = m_Padded;
        padded.pixels += static_cast<size_t>(imageIndex) * m_Padded.bytesPerImage;
        UploadImageRecord(padded, m_PaddedTexID, uploadFlag);
    }

    // Must come after both uploads, since the padded copy lives in the storage released here. The
    // byte count goes to 0 along with the pixels, so a dropped texture adds nothing to the size of
    // an upload batch.
    if (!m_IsReadable)
    {
        DeleteImageData();
        m_Image.bytesPerImage = 0;
    }
}

// Replaces the base version so that the padded copy gets the same sampling. Before its first
// upload the second id is left alone; UploadImageRecord applies the settings then.
void Texture2D::ApplySettings()
{
    TextureSettings::Apply(m_TextureSettings, m_TexID, GetDimension(), m_MipMap);
    if (m_PaddedUploaded)
        TextureSettings::Apply(m_TextureSettings, m_PaddedTexID, GetDimension(), m_MipMap);
    NotifyMipBiasChanged();
}

void Texture2D::UpdateImageData()
{
    // Mipmaps come first because the upload copies are extracted from the levels of m_Image. For a
    // compressed texture this step logs an error and the stored levels are uploaded as they are.
    RebuildMipMap();
    UpdateImageDataKeepMipMaps();
}

void Texture2D::UpdateImageDataKeepMipMaps()
{
    RebuildUploadImages();
    // Image 0 is the one uploaded, although the rebuild before it covers all images.
    UploadTexture(0, false);
    SetDirty();
}

void Texture2D::ReloadToDevice()
{
    if (m_NotReloadable)
        return;
    if (IsGfxDevice())
    {
        if (m_Uploaded)
            GetGfxDevice().DeleteTexture(m_TexID);
        if (m_PaddedUploaded)
            GetGfxDevice().DeleteTexture(GetTextureID());
    }
    if (m_Image.pixels != nullptr || m_IsReadable)
    {
        // Forced, because the uploaded flags are still set although the device contents were just
        // deleted.
        UploadTexture(0, true);
        return;
    }
    // The pixels were dropped after the upload: read them again from the file, keeping what
    // scripts set on the sampling.
    const GLTextureSettings kept = m_TextureSettings;
    if (PersistentManager* persistent = GetPersistentManagerIfExists())
        persistent->ReloadObjectFromDisk(*this);
    m_TextureSettings = kept;
    // Restoring the member does not reach the device, so the kept settings are applied once more.
    ApplySettings();
}

void Texture2D::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // In these two modes a texture without pixels is normal and stays quiet; UploadTexture would
    // log an error for it.
    if ((mode == kAwakeDefault || mode == kAwakeCreatedFromCode) && m_Image.pixels == nullptr)
        return;
    if ((mode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(0, false);
}

// Queues the texture for the main thread instead of uploading it here. The sleep comes after the
// unlock, so the queue is free during the wait.
void Texture2D::ThreadAwake()
{
    UploadQueue& queue = GetUploadQueue();
    queue.mutex.Lock();
    queue.textures.push_back(this);
    queue.mutex.Unlock();
    Thread::Sleep(0.001);
}

// Uploads image 0 of each queued texture. The whole queue is swapped into a local vector, so
// textures queued during the upload wait for the next call.
void Texture2D::UploadQueuedTextures()
{
    UploadQueue& queue = GetUploadQueue();
    queue.mutex.Lock();
    std::vector<Texture2D*> textures;
    textures.swap(queue.textures);
    // Counted in 64 bits, since the sum over a batch can exceed an int. One image per texture is
    // counted because one image is uploaded.
    int64_t bytes = 0;
    for (const Texture2D* texture : textures)
        bytes += texture->m_Image.bytesPerImage;
    // A large batch keeps the loading thread from queueing more while it uploads.
    bool locked = true;
    // The limit is 524288 bytes: two 256x256 ARGB32 textures without mipmaps reach it exactly and
    // still unlock early, while one of 512x512 takes 1048576 bytes and keeps the lock.
    if (bytes <= kUploadBatchLockBytes)
    {
        queue.mutex.Unlock();
        locked = false;
    }
    for (Texture2D* texture : textures)
    {
        // Textures without pixels are skipped here because UploadTexture would report them as
        // errors.
        if (texture->HasPixels())
            texture->UploadTexture(0, false);
    }
    if (locked)
        queue.mutex.Unlock();
}

// ---------------------------------------------------------------------------------------------
// Serialized form

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Size and format travel through int32_t locals and enter m_Image only when reading, so a
    // writing pass leaves the record untouched.
    int32_t width = m_Image.width;
    int32_t height = m_Image.height;
    int32_t completeImageSize = m_Image.bytesPerImage;
    int32_t format = m_Image.format;
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(format, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 0);
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat", 0);

    // The record must be filled before TransferImageData, which derives the expected byte count
    // from it together with m_MipMap and m_ImageCount read above.
    if constexpr (TransferFunction::IsReading())
    {
        m_Image.width = width;
        m_Image.height = height;
        m_Image.format = static_cast<TextureFormat>(format);
        m_Image.bytesPerImage = completeImageSize;
    }
    TransferImageData(transfer);
}

// Moves the pixel block in one of three ways: writing stores the images, reading rebuilds the
// storage and the upload copies, and other transfers just describe an empty block. Reading does
// not upload; PostLoadAwake or the queue does that later.
template <class TransferFunction> void Texture2D::TransferImageData(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
    {
        // A texture whose pixels were dropped after upload stores no bytes.
        int32_t byteCount = m_Image.pixels != nullptr ? m_Image.bytesPerImage * m_ImageCount : 0;
        transfer.TransferTypelessData(byteCount, "image data", 1);
        transfer.WriteTypelessData(byteCount, m_Image.pixels);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        int32_t byteCount = 0;
        transfer.TransferTypelessData(byteCount, "image data", 1);
        // Frees old pixels and device contents before the new ones arrive; the size and format
        // just read stay in m_Image.
        DestroyTexture();
        const ImageRecord stored = m_Image;
        const bool sizeValid = stored.width >= 0 && stored.width <= kMaxTextureDimension && stored.height >= 0 &&
                               stored.height <= kMaxTextureDimension && m_ImageCount >= 0;
        const bool formatValid = IsValidTextureFormat(stored.format);
        // The count is computed again from size and format, so the size stored in the file never
        // decides how much memory later code assumes.
        m_Image.bytesPerImage =
            formatValid && sizeValid ? BytesPerImage(stored.width, stored.height, stored.format) : 0;
        // Needs the new bytesPerImage and must run before StorageBytes, which multiplies by the
        // reduced image count.
        if (formatValid && sizeValid)
            KeepStoredImages(byteCount);
        const size_t expected = formatValid && sizeValid ? StorageBytes(m_Image) : 0;
        if (expected == 0)
        {
            // Nothing sensible can be made of these pixels: consume them and keep none.
            std::vector<uint8_t> discarded(static_cast<size_t>(byteCount));
            // The bytes are read even though they are thrown away, so the stream stands behind the
            // block for whatever follows.
            transfer.ReadTypelessData(byteCount, discarded.data());
            ErrorString(formatValid ? "Texture has out of range widht / height" : "TextureFormat is invalid!",
                        GetInstanceID());
            // An empty record with no images makes the index checks of the pixel methods fail from
            // here on.
            m_Image = ImageRecord{};
            m_ImageCount = 0;
        }
        else
        {
            // Every operation assumes the whole chain is present: a shorter stored block is
            // padded with zeros, a longer one is read and its excess ignored.
            const size_t allocation = std::max(expected, static_cast<size_t>(byteCount));
            m_ImageStorage.reset(AllocatePixels(allocation));
            m_Image.pixels = m_ImageStorage.get();
            transfer.ReadTypelessData(byteCount, m_Image.pixels);
            if (static_cast<int64_t>(byteCount) != int64_t{m_Image.bytesPerImage} * m_ImageCount)
                ErrorString(FormatToString("Texture data holds %d bytes where its size and format need %d", byteCount,
                                           m_Image.bytesPerImage * m_ImageCount),
                            GetInstanceID());
        }
        // The order matters: the power-of-two flag decides whether the copies are aliases or own
        // storage, and the copies must exist before they can be filled.
        m_PowerOfTwo = IsPowerOfTwoSize(m_Image.width) && IsPowerOfTwoSize(m_Image.height);
        SetupUploadImages();
        RebuildUploadImages();
    }
    else
    {
        int32_t byteCount = 0;
        transfer.TransferTypelessData(byteCount, "image data", 1);
    }
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

// ---------------------------------------------------------------------------------------------
// Pixel access

ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString(FormatToString("GetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1));
        return kWhite;
    }
    const int width = m_Image.width;
    const int height = m_Image.height;
    if (x < 0 || x >= width || y < 0 || y >= height)
    {
        x = TextureWrapCoordinate(x, width, m_TextureSettings.m_WrapMode);
        y = TextureWrapCoordinate(y, height, m_TextureSettings.m_WrapMode);
    }
    // No block decoder reads single pixels: compressed textures are refused here.
    if (IsCompressedTextureFormat(m_Image.format))
    {
        ErrorString(kUnsupportedFormat, GetInstanceID());
        return kWhite;
    }
    ImageReference level;
    if (!GetImageReference(&level, imageIndex, 0))
    {
        ErrorString(kNoImageReference, GetInstanceID());
        return kWhite;
    }
    ColorRGBAf color;
    if (!ReadPixelColor(PixelAddress(level, x, y), level.GetFormat(), color))
    {
        ErrorString(kUnsupportedFormat, GetInstanceID());
        return kWhite;
    }
    return color;
}

// Blends the four pixels around a position in the top level of image 0. Pixel i sits at u = i /
// width: at width 4, u = 0.375 gives 1.5 and mixes columns 1 and 2 equally.
ColorRGBAf Texture2D::GetPixelBilinear(float u, float v) const
{
    if (IsCompressedTextureFormat(m_Image.format))
    {
        ErrorString(kUnsupportedFormat, GetInstanceID());
        return kWhite;
    }
    ImageReference level;
    if (!GetImageReference(&level, 0, 0))
    {
        ErrorString(kNoImageReference, GetInstanceID());
        return kWhite;
    }
    const int width = level.GetWidth();
    const int height = level.GetHeight();
    const float fx = width * u;
    const float fy = height * v;
    const int ix = FloorToInt(fx);
    const int iy = FloorToInt(fy);
    const int wrap = m_TextureSettings.m_WrapMode;

    ColorRGBAf corners[4];
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 of i steps one column and bit 1 one row, so corners 0 and 1 share the first row
        // and 2 and 3 the next. At the border the neighbor wraps: with width 4 and u = 1, column 4
        // becomes 0 when repeating and 3 when clamping.
        int x = ix + (i & 1);
        int y = iy + (i >> 1);
        if (x < 0 || x >= width || y < 0 || y >= height)
        {
            x = TextureWrapCoordinate(x, width, wrap);
            y = TextureWrapCoordinate(y, height, wrap);
        }
        if (!ReadPixelColor(PixelAddress(level, x, y), level.GetFormat(), corners[i]))
        {
            ErrorString(kUnsupportedFormat, GetInstanceID());
            return kWhite;
        }
    }
    // The fractions use the unwrapped positions, so wrapping a corner does not change its weight.
    const float tx = fx - ix;
    const float ty = fy - iy;
    return LerpColor(LerpColor(corners[0], corners[1], tx), LerpColor(corners[2], corners[3], tx), ty);
}

// Copies a rectangle of one level into colors, row after row without gaps, so the array must hold
// width * height entries. Unlike GetPixel it never wraps: a rectangle that leaves the level is
// refused as a whole.
bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex) const
{
    if (width == 0 || height == 0)
        return true;
    if (width < 0 || height < 0)
    {
        ErrorString("Width and height must be positive", GetInstanceID());
        return false;
    }
    // The level is not validated yet, so MipSize clamps it. A bad level combined with a rectangle
    // that does not fit is therefore reported as out of bounds.
    const int levelWidth = MipSize(m_Image.width, mipLevel);
    const int levelHeight = MipSize(m_Image.height, mipLevel);
    // Each failing test replaces the text: the last one is reported.
    std::string outOfBounds;
    if (x < 0)
        outOfBounds = FormatToString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        outOfBounds = FormatToString("Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is taken in 64 bits, because x + width could overflow an int and slip past the test.
    if (int64_t{x} + width > levelWidth)
        outOfBounds = FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", x, width, levelWidth);
    if (int64_t{y} + height > levelHeight)
        outOfBounds = FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", y, height, levelHeight);
    if (!outOfBounds.empty())
    {
        ErrorString(outOfBounds, GetInstanceID());
        return false;
    }
    // This tests against the upload chain. A level that exists there but not in the texture's own
    // chain passes here and fails in GetImageReference below.
    if (mipLevel < 0 || mipLevel >= CountUploadMipmaps())
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return false;
    }
    if (m_Image.pixels == nullptr)
    {
        if (!m_IsReadable)
            ErrorString(FormatToString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                       "scripts. You can make the texture readable in the Texture Import Settings.",
                                       GetName()),
                        GetInstanceID());
        else
            ErrorString(kNoImageReference, GetInstanceID());
        return false;
    }
    ImageReference level;
    if (!GetImageReference(&level, imageIndex, mipLevel))
    {
        ErrorString(kNoImageReference, GetInstanceID());
        return false;
    }
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            if (!ReadPixelColor(PixelAddress(level, x + column, y + row), level.GetFormat(),
                                colors[static_cast<size_t>(row) * width + column]))
            {
                ErrorString(kUnsupportedFormat, GetInstanceID());
                return false;
            }
        }
    }
    return true;
}

// Writes one pixel of the top level, wrapping coordinates as GetPixel does. Smaller mip levels and
// the device copy keep their old contents until UpdateImageData runs.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString(FormatToString("SetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1));
        return;
    }
    ImageReference level;
    if (!GetImageReference(&level, imageIndex, 0))
    {
        // GetImageReference fails for both compressed formats and missing pixels, so the format
        // decides which message fits.
        ErrorString(IsCompressedTextureFormat(m_Image.format) ? kUnsupportedFormat : kNoImageReference,
                    GetInstanceID());
        return;
    }
    if (x < 0 || x >= level.GetWidth() || y < 0 || y >= level.GetHeight())
    {
        x = TextureWrapCoordinate(x, level.GetWidth(), m_TextureSettings.m_WrapMode);
        y = TextureWrapCoordinate(y, level.GetHeight(), m_TextureSettings.m_WrapMode);
    }
    if (!WritePixelColor(PixelAddress(level, x, y), level.GetFormat(), color))
        ErrorString(kUnsupportedFormat, GetInstanceID());
}

void Texture2D::SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                          int imageIndex)
{
    // An empty rectangle returns before the array is checked, so a null colors pointer raises no
    // error then.
    if (width == 0 || height == 0)
        return;
    if (width < 0 || height < 0)
    {
        ErrorString("Width and height must be positive", GetInstanceID());
        return;
    }
    // The product needs 64 bits: 65536 * 65536 would wrap to 0 in 32 bits and pass for an array of
    // any length.
    if (int64_t{width} * height > colorCount || colors == nullptr)
    {
        ErrorString("Array size must be at least width*height", GetInstanceID());
        return;
    }
    if (mipLevel < 0 || mipLevel >= CountUploadMipmaps())
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetImageReference(&level, imageIndex, mipLevel))
    {
        ErrorString(IsCompressedTextureFormat(m_Image.format) ? kUnsupportedFormat : kNoImageReference,
                    GetInstanceID());
        return;
    }
    if (x < 0 || y < 0 || int64_t{x} + width > level.GetWidth() || int64_t{y} + height > level.GetHeight())
    {
        ErrorString("Texture rectangle is out of bounds", GetInstanceID());
        return;
    }
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            // The format is the same for every pixel, so an unsupported one fails on the first
            // write and leaves the level unchanged.
            if (!WritePixelColor(PixelAddress(level, x + column, y + row), level.GetFormat(),
                                 colors[static_cast<size_t>(row) * width + column]))
            {
                ErrorString(kUnsupportedFormat, GetInstanceID());
                return;
            }
        }
    }
}

// Copies a rectangle from the device into the top level of one image. The rectangle is clipped
// first, and the result stays in memory: showing it on the texture itself takes an upload
// afterwards.
void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destinationX, int destinationY,
                           bool flip, bool rebuildMipMaps)
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorString(FormatToString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                                   m_ImageCount - 1));
        return;
    }
    const TextureFormat format = m_Image.format;
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetImageReference(&level, imageIndex, 0))
    {
        ErrorString(kNoImageReference, GetInstanceID());
        return;
    }
    // Negative destination offsets move the source rectangle instead of writing before the image.
    if (destinationX < 0)
    {
        // With destinationX = -10, x = 5 and width = 100, the copy starts at source column 15, is
        // 90 wide and lands at column 0.
        width += destinationX;
        x -= destinationX;
        destinationX = 0;
    }
    if (destinationY < 0)
    {
        height += destinationY;
        y -= destinationY;
        destinationY = 0;
    }
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Limits the copy to the room right of and above the destination offset. An offset beyond the
    // image makes the size zero or negative, which the test below catches.
    width = std::min(width, GetDataWidth() - destinationX);
    height = std::min(height, GetDataHeight() - destinationY);
    if (width > 0 && height > 0 && IsGfxDevice())
        ReadPixelsIntoImageGLES(level, x, y, width, height, destinationX, destinationY);
    if (flip)
        FlipImageY(level);
    // Comes after the flip, so the smaller levels are built from the final top level.
    if (rebuildMipMaps && m_MipMap)
        RebuildMipMap();
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool mipMaps)
{
    // Pixels of a texture that is not readable are dropped after upload, so there would be nothing
    // for scripts to fill.
    if (!m_IsReadable)
    {
        ErrorString("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The old contents are not carried over: the texture restarts with one zeroed image. A size or
    // format that InitTexture refuses at its start leaves the old pixels in place.
    return InitTexture(width, height, format, mipMaps ? kMipMapFlag : 0, 1);
}
