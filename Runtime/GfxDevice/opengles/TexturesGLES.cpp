// Texture uploads and framebuffer read-back on OpenGL ES 1.1.
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Whether the device takes the texture format as it is.
bool IsTextureFormatSupported(int format)
{
    return format > 0 && format < kTexFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
}

struct FormatGLES
{
    int internalFormat;
    int format;
    int type;
    int fallback;
};

// One row per texture format number; rows without an entry are all zero.
constexpr int kFormatTableSize = 35;
constexpr FormatGLES kNone = {0, 0, 0, 0};
constexpr FormatGLES kFormatTable[kFormatTableSize] = {
    kNone,
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},        // 1 Alpha8
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0}, // 2 ARGB4444
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0},            // 3 RGB24
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},          // 4 RGBA32
    {-1, -1, -1, kTexFormatRGBA32},                   // 5 ARGB32
    {0, 0, 0, kTexFormatRGBA32},                      // 6 ARGBFloat
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0},     // 7 RGB565
    {-1, -1, -1, kTexFormatRGB24},                    // 8 RGB24Alt
    {-1, -1, -1, kTexFormatAlpha8},                   // 9 Alpha16
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, -1, -1, 0},     // 10 DXT1
    {0x83F2, -1, -1, 0},                              // 11 DXT3
    {0x83F3, -1, -1, 0},                              // 12 DXT5
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0},  // 30 PVRTC_RGB2
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0}, // 31 PVRTC_RGBA2
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0},  // 32 PVRTC_RGB4
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0}, // 33 PVRTC_RGBA4
    // ETC1 goes to the device compressed when it has the extension.
    {GL_ETC1_RGB8_OES, -1, -1, 0}, // 34 ETC_RGB4
};

const FormatGLES& FormatRow(TextureFormat format)
{
    if (format < 0 || format >= kFormatTableSize)
        return kFormatTable[0];
    return kFormatTable[format];
}

bool IsDXTFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

bool IsPVRTCFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

void WarnSoftwareDecompression(TextureFormat format)
{
    const char* kind = IsPVRTCFormat(format) ? "PVRTC" : IsDXTFormat(format) ? "DXTn" : "ETC";
    LogMessageString(std::string("WARNING: compression format is not supported on the platform, decompressing ") + kind,
                     0, __FILE__, __LINE__, kLogEngineWarning, 0, 0);
}

// Swaps bytes 0 and 3 and bytes 1 and 2 of every 32-bit pixel.
void ReverseBytesOfPixels(uint8_t* pixels, int count)
{
    for (int i = 0; i < count; ++i, pixels += 4)
    {
        std::swap(pixels[0], pixels[3]);
        std::swap(pixels[1], pixels[2]);
    }
}

// OpenGL wants ARGB4444's nibbles as red, green, blue, alpha.
void RotateARGB4444(const uint8_t* source, uint8_t* destination, int count)
{
    for (int i = 0; i < count; ++i)
    {
        uint16_t v;
        std::memcpy(&v, source + i * 2, 2);
        v = static_cast<uint16_t>((v << 4) | (v >> 12));
        std::memcpy(destination + i * 2, &v, 2);
    }
}

// How one chain is uploaded: the format GL receives and whether it must be made first.
struct UploadPlan
{
    TextureFormat uploadFormat;
    bool compressed;
    bool decode;
};

UploadPlan ChooseUploadFormat(TextureFormat format)
{
    if (FormatRow(format).internalFormat > 0 && IsTextureFormatSupported(format))
        return {format, IsCompressedTextureFormat(format), false};
    const int fallback = FormatRow(format).fallback;
    return {fallback > 0 ? static_cast<TextureFormat>(fallback) : kTexFormatRGBA32, false,
            IsCompressedTextureFormat(format)};
}

// The scratch buffer of one upload: made at the first (largest) level that needs it, and
// zeroed, so formats without a decoder or converter upload black instead of stale memory.
class ScratchBuffer
{
public:
    uint8_t* Get(size_t bytes)
    {
        if (!m_Buffer)
            m_Buffer = std::make_unique<uint8_t[]>(bytes);
        return m_Buffer.get();
    }

private:
    std::unique_ptr<uint8_t[]> m_Buffer;
};

// Pixels of one level in the upload format: the level itself, or the scratch buffer.
const uint8_t* PrepareLevel(const UploadPlan& plan, TextureFormat format, const uint8_t* level, int w, int h,
                            ScratchBuffer& scratch)
{
    if (plan.decode)
    {
        const size_t bytes = static_cast<size_t>(std::max(w, 4)) * std::max(h, 4) * 4;
        uint8_t* out = scratch.Get(bytes);
        // The decoder writes only the level's w x h pixels, packed, with no row padding.
        DecompressTextureBlocks(format, w, h, level, CalculateImageSize(w, h, format, 1), w, h,
                                reinterpret_cast<uint32_t*>(out));
        if (format == kTexFormatDXT3 || format == kTexFormatDXT5)
        {
            PrintConsole("swapping DXT channels\n");
            ReverseBytesOfPixels(out, w * h);
        }
        return out;
    }
    if (plan.uploadFormat != format)
    {
        const int pixelBytes = GetBytesFromTextureFormat(plan.uploadFormat);
        uint8_t* out = scratch.Get(static_cast<size_t>(w) * h * pixelBytes);
        const ImageReference destination(w, h, w * pixelBytes, plan.uploadFormat, out);
        const ImageReference source(w, h, GetRowBytesFromWidthAndFormat(w, format), format,
                                    const_cast<uint8_t*>(level));
        ImageBlit(destination, source, kImageBlitConvert);
        return out;
    }
    if (format == kTexFormatARGB4444)
    {
        uint8_t* out = scratch.Get(static_cast<size_t>(w) * h * 2);
        RotateARGB4444(level, out, w * h);
        return out;
    }
    return level;
}

int FirstLevelThatFits(int width, int height, int mipCount, int maxSize)
{
    int level = 0;
    while (level < mipCount - 1 && (std::max(width >> level, 1) > maxSize || std::max(height >> level, 1) > maxSize))
        ++level;
    return level;
}

// False when the chain must stop ("Format not supported").
bool UploadLevel(const UploadPlan& plan, TextureFormat format, int level, int w, int h, const uint8_t* pixels)
{
    const FormatGLES& row = FormatRow(plan.uploadFormat);
    if (row.internalFormat <= 0)
    {
        ErrorString(FormatToString("Format not supported: %d!", static_cast<int>(plan.uploadFormat)));
        return false;
    }
    if (plan.compressed)
        glCompressedTexImage2D(GL_TEXTURE_2D, level, row.internalFormat, w, h, 0,
                               static_cast<GLsizei>(CalculateImageSize(w, h, format, 1)), pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, level, row.internalFormat, w, h, 0, row.format, row.type, pixels);
    return true;
}
} // namespace

void GetTextureFormatGLES(TextureFormat format, int& internalFormat, int& glFormat, int& glType)
{
    const FormatGLES& row = FormatRow(format);
    internalFormat = row.internalFormat;
    glFormat = row.format;
    glType = row.type;
}

TextureFormat GetFallbackTextureFormatGLES(TextureFormat format)
{
    const int fallback = FormatRow(format).fallback;
    return fallback > 0 ? static_cast<TextureFormat>(fallback) : kTexFormatRGBA32;
}

void UploadTextureGLES(unsigned textureID, int dimension, const uint8_t* pixels, int width, int height,
                       TextureFormat format, int mipCount, bool /*uploadFlag*/, int masterTextureLimit)
{
    if (dimension != kTexDim2D)
    {
        ErrorString(FormatToString("Incorrect texture dimension! (dimension = %d)", dimension));
        return;
    }
    if (pixels == nullptr || mipCount <= 0)
        return;
    const UploadPlan plan = ChooseUploadFormat(format);
    if (plan.decode)
        WarnSoftwareDecompression(format);

    GetGfxDevice().SetTexture(0, textureID, kTexDim2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // Levels larger than the device takes are left out like the master limit's: the first
    // level uploaded is always GL level 0, so the texture stays complete.
    const int base = std::max(FirstLevelThatFits(width, height, mipCount, maxSize),
                              std::max(0, std::min(mipCount - 1, masterTextureLimit)));
    const int highestLevel = static_cast<int>(std::log(static_cast<float>(maxSize)) / std::log(2.0f));
    ScratchBuffer scratch;
    int w = width;
    int h = height;
    for (int j = 0; j < mipCount; ++j)
    {
        const int level = j - base;
        const bool skip = j < base || w > maxSize || h > maxSize || level > highestLevel;
        if (!skip)
        {
            const uint8_t* levelPixels = PrepareLevel(plan, format, pixels, w, h, scratch);
            if (!UploadLevel(plan, format, level, w, h, levelPixels))
                return;
        }
        pixels += CalculateImageSize(w, h, format, 1);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

bool ReadPixelsIntoImageGLES(const ImageReference& image, int x, int y, int width, int height, int destinationX,
                             int destinationY)
{
    const TextureFormat format = image.GetFormat();
    const bool direct = format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatARGB32;
    if (!direct && format != kTexFormatRGBA32)
        return false;
    if (image.GetImageData() == nullptr || width <= 0 || height <= 0)
        return true;
    // The rectangle must lie inside the image: the read writes straight into its memory.
    if (destinationX < 0 || destinationY < 0 || destinationX + width > image.GetWidth() ||
        destinationY + height > image.GetHeight())
        return false;

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int pixelBytes = GetBytesFromTextureFormat(format);
    uint8_t* destination = image.GetRowPtr(destinationY) + destinationX * pixelBytes;
    // GL writes rows packed: a straight read needs the image's rows to be packed the same way.
    const bool contiguous = height == 1 || (destinationX == 0 && width * pixelBytes == image.GetRowBytes());

    int glFormat = 0;
    int glType = 0;
    int internalFormat = 0;
    GetTextureFormatGLES(format, internalFormat, glFormat, glType);
    bool readStraight = format == kTexFormatRGBA32;
    if (direct)
    {
        GLint readFormat = 0;
        GLint readType = 0;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
        readStraight = readFormat == glFormat && readType == glType;
    }
    std::unique_ptr<uint8_t[]> scratch;
    if (readStraight)
    {
        if (contiguous)
        {
            glReadPixels(x, y, width, height, glFormat, glType, destination);
            return true;
        }
        // The image's rows are not packed as GL writes them: read packed, then copy row by row.
        scratch = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * pixelBytes);
        glReadPixels(x, y, width, height, glFormat, glType, scratch.get());
        for (int row = 0; row < height; ++row)
            std::memcpy(image.GetRowPtr(destinationY + row) + destinationX * pixelBytes,
                        scratch.get() + static_cast<size_t>(row) * width * pixelBytes,
                        static_cast<size_t>(width) * pixelBytes);
        return true;
    }

    scratch = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.get());
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32, scratch.get());
    const ImageReference target = image.ClipImage(destinationX, destinationY, width, height);
    ImageBlit(target, source, kImageBlitConvert);
    return true;
}

void UploadTextureSubData2DGLES(unsigned, const uint8_t*, int, int, int, int, int, TextureFormat)
{
}
