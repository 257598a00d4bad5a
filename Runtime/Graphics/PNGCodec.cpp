// libpng from memory buffers: a byte source that fails on short reads, a growable sink,
// the transformations that turn every PNG into ARGB32 rows, and the RGB/RGBA encoder.
#include "Runtime/Graphics/PNGCodec.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Utilities/LogAssert.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace
{
// Decodes PNG bytes into a bottom-up image and encodes images as PNG, with libpng reading and
// writing through memory callbacks. Both directions create a pair of libpng structs, install the
// callbacks and do the header and pixel work inside RunGuarded, because a libpng error jumps back
// there instead of returning. Decoding depends on its order: signature, header, size check,
// transformations, row size check, target, pixels. Encoding first converts the image into a
// scratch copy whose channel order libpng can write directly.
constexpr size_t kSignatureBytes = 8;
constexpr size_t kEncodeReserveBytes = 4096;

// Read cursor over the caller's bytes. libpng holds a pointer to it, so it must outlive the last
// read.
struct PNGByteSource
{
    const uint8_t* data;
    size_t remaining;
};

// A read the data cannot satisfy is a truncated file: fail instead of decoding what is there.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PNGByteSource* source = static_cast<PNGByteSource*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when enough bytes remain: a request
    // for 13 with 10 left copies nothing.
    if (length > source->remaining)
        png_error(png, "PNG data is truncated");
    std::memcpy(out, source->data, length);
    source->data += length;
    source->remaining -= length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* sink = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // The flag carries the failure out of the catch block, so that the exception is finished
    // before png_error leaves this function by a long jump.
    bool stored = true;
    try
    {
        sink->insert(sink->end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        stored = false;
    }
    if (!stored)
        png_error(png, "Out of memory for the encoded PNG");
}

// The vector already holds the bytes, so there is nothing to flush. Passing a function keeps
// libpng from using its default flush, which expects a FILE.
void FlushNothing(png_structp)
{
}

void IgnoreWarning(png_structp, png_const_charp)
{
}

// libpng's message goes to the engine log; the jump back to the guarded call follows.
void ReportErrorAndJump(png_structp png, png_const_charp message)
{
    // The joined string is a temporary that is gone by the end of this statement; the jump below
    // would not run its destructor.
    LogString(std::string("libpng error: ") + message);
    png_longjmp(png, 1);
}

// Runs body with libpng's error jump pointing here: false when libpng reported an error.
// Nothing between this frame and libpng's jump owns a resource.
template <class Body> bool RunGuarded(png_structp png, const Body& body)
{
    // Gives 0 when the target is set and nonzero when libpng jumps back. Each call sets it again,
    // because a target is usable only while its frame is alive.
    if (setjmp(png_jmpbuf(png)))
        return false;
    return body();
}

// Owns libpng's read struct and info struct. Creation can stop halfway, so callers check IsValid
// first, and the destructor also handles a read struct without info.
class PNGReadStructs
{
public:
    PNGReadStructs()
    {
        m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportErrorAndJump, IgnoreWarning);
        if (m_Png != nullptr)
            m_Info = png_create_info_struct(m_Png);
    }
    ~PNGReadStructs()
    {
        if (m_Png != nullptr)
            png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
    }
    // A copy would destroy the same structs twice.
    PNGReadStructs(const PNGReadStructs&) = delete;
    PNGReadStructs& operator=(const PNGReadStructs&) = delete;

    bool IsValid() const { return m_Png != nullptr && m_Info != nullptr; }
    png_structp GetPng() const { return m_Png; }
    png_infop GetInfo() const { return m_Info; }

private:
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
};

// The same ownership for encoding; write structs need their own create and destroy calls.
class PNGWriteStructs
{
public:
    PNGWriteStructs()
    {
        m_Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportErrorAndJump, IgnoreWarning);
        if (m_Png != nullptr)
            m_Info = png_create_info_struct(m_Png);
    }
    ~PNGWriteStructs()
    {
        if (m_Png != nullptr)
            png_destroy_write_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr);
    }
    PNGWriteStructs(const PNGWriteStructs&) = delete;
    PNGWriteStructs& operator=(const PNGWriteStructs&) = delete;

    bool IsValid() const { return m_Png != nullptr && m_Info != nullptr; }
    png_structp GetPng() const { return m_Png; }
    png_infop GetInfo() const { return m_Info; }

private:
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
};

// Every colour type and depth becomes 8-bit A, R, G, B.
void SetUpTransformations(png_structp png, png_infop info)
{
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // 16-bit channels drop to 8 bits, and packed 1, 2 or 4-bit pixels get a byte each.
    png_set_strip_16(png);
    png_set_packing(png);
    // Expansion turns palette indices into RGB, scales low-depth gray to 8 bits and turns tRNS
    // transparency into a real alpha channel.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Files with alpha go from RGBA to ARGB here; those without get an opaque byte in front from
    // the filler. An RGB pixel 10, 20, 30 becomes 255, 10, 20, 30.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    // Only files that state a gamma are corrected, for a display gamma of 2.0. A file gamma of 0.5
    // gives a product of 1, which needs no change.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    // Must come before the update below; it lets png_read_image merge the passes of an interlaced
    // file into full rows.
    png_set_interlace_handling(png);
    // Applies the requests to the info struct, so the row size the decoder checks next is that of
    // converted rows.
    png_read_update_info(png, info);
}
} // namespace

bool DecodePNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size)
{
    // The null and length tests come first because the comparison reads 8 bytes.
    if (bytes == nullptr || size < kSignatureBytes || png_sig_cmp(bytes, 0, kSignatureBytes) != 0)
        return false;
    PNGReadStructs structs;
    if (!structs.IsValid())
        return false;
    png_structp png = structs.GetPng();
    png_infop info = structs.GetInfo();
    // Starts at byte 0: the comparison above consumed nothing, and libpng reads the signature
    // again itself.
    PNGByteSource source{bytes, size};
    png_set_read_fn(png, &source, ReadFromMemory);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!RunGuarded(png, [&] {
            png_read_info(png, info);
            width = png_get_image_width(png, info);
            height = png_get_image_height(png, info);
            return true;
        }))
        return false;
    if (!CheckDecodedImageSize("PNG", width, height))
        return false;
    if (!RunGuarded(png, [&] {
            SetUpTransformations(png, info);
            return true;
        }))
        return false;
    // The transformations promise 4 bytes per pixel; rows are written into the texture on that promise.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        return false;

    ImageReference image;
    if (!PrepareDecodeTarget(texture, static_cast<int>(width), static_cast<int>(height), kTexFormatARGB32, image))
        return false;
    // Declared outside the guarded body so that its destructor runs on the failure path too. PNG
    // rows run top-down: with height 4, PNG row 0 goes to image row 3.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = image.GetRowPtr(static_cast<int>(height - 1 - i));
    return RunGuarded(png, [&] {
        png_read_image(png, rows.data());
        // Reads the chunks after the pixels. An error here still fails the decode, although the
        // rows are already written.
        png_read_end(png, nullptr);
        return true;
    });
}

bool EncodePNG(const ImageReference& image, std::vector<uint8_t>& bytes)
{
    // Cleared before the first test, so each false return leaves the output empty.
    bytes.clear();
    const TextureFormat format = image.GetFormat();
    if (image.GetImageData() == nullptr || format == kTexFormatARGBFloat)
        return false;
    // These two formats carry no alpha, so three channels are enough.
    const bool opaque = format == kTexFormatRGB24 || format == kTexFormatRGB565;
    Image scratch(image.GetWidth(), image.GetHeight(), opaque ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (scratch.GetImageData() == nullptr)
        return false;
    ImageBlit(scratch, image, kImageBlitConvert);

    PNGWriteStructs structs;
    if (!structs.IsValid())
        return false;
    png_structp png = structs.GetPng();
    png_infop info = structs.GetInfo();
    bytes.reserve(kEncodeReserveBytes);
    png_set_write_fn(png, &bytes, WriteToMemory, FlushNothing);
    // Level 1 is zlib's fastest compression, at the price of larger output.
    png_set_compression_level(png, 1);
    const bool written = RunGuarded(png, [&] {
        png_set_IHDR(png, info, static_cast<png_uint_32>(scratch.GetWidth()),
                     static_cast<png_uint_32>(scratch.GetHeight()), 8,
                     opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Counts down because the last image row is the top of the picture.
        for (int row = scratch.GetHeight() - 1; row >= 0; --row)
            png_write_row(png, scratch.GetRowPtr(row));
        png_write_end(png, info);
        return true;
    });
    // An error midway leaves the bytes written so far in the sink; drop them.
    if (!written)
        bytes.clear();
    return written && !bytes.empty();
}
