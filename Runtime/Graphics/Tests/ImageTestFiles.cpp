// Test image files written with the libraries' own encoders.
#include "Runtime/Graphics/Tests/ImageTestFiles.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Builds PNG and JPEG files in memory, so the tests need no image files on disk. MakePNG has
// libpng pass its output to AppendBytes, which finds the target vector through the I/O pointer,
// and MakeJPEG copies the result out of a buffer that libjpeg allocates. MakePNGWithDeclaredSize
// assembles its chunks by hand, which lets the header disagree with the data.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush in a vector, but libpng needs the callback: given null it falls back
// to a default that treats the I/O pointer as a FILE.
void NoFlush(png_structp)
{
}

// PNG stores integers with the highest byte first, so 20000 (0x4E20) becomes 00 00 4E 20.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes one chunk as length, four-letter type, data and CRC. The length counts the data alone,
// while the CRC covers type and data, which is why those two are joined first.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    AppendBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}
} // namespace

std::vector<uint8_t> MakePNG(const PNGTestImage& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back here. Aborting stops
    // the test run, so a half-written file is never returned.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Three bytes per entry; the bound leaves out an incomplete one at the end, so 7 bytes give
    // two entries.
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 key{};
    if (!image.transparency.empty())
    {
        if (image.colorType == PNG_COLOR_TYPE_PALETTE)
        {
            // For palette images the bytes are alphas, one per palette entry starting with the
            // first.
            png_set_tRNS(png, info, image.transparency.data(), static_cast<int>(image.transparency.size()), nullptr);
        }
        else
        {
            // The key is read as big-endian 16-bit values, so {1, 2} gives 258. Gray and red both
            // take the first value, which lets one path serve grayscale and RGB; green and blue
            // need all six bytes.
            key.gray = key.red = static_cast<png_uint_16>(image.transparency[0] << 8 | image.transparency[1]);
            if (image.transparency.size() >= 6)
            {
                key.green = static_cast<png_uint_16>(image.transparency[2] << 8 | image.transparency[3]);
                key.blue = static_cast<png_uint_16>(image.transparency[4] << 8 | image.transparency[5]);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (image.gamma > 0.0)
        png_set_gAMA(png, info, image.gamma);
    // Writes the chunks that come before the pixels, so palette, transparency and gamma have to be
    // set by now.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // Only pointers are collected, so image.rows must stay alive until the write is done and must
    // have as many rows as the height says. The cast is needed because libpng takes non-const row
    // pointers.
    for (const auto& row : image.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> MakePNGWithDeclaredSize(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // Bit depth 8 and colour type 6 (RGBA), then 0 for compression, filter and interlace method.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    const uint8_t raw[2] = {0, 0};
    // compressBound gives the largest size the output can have. compress then stores the real size
    // in the same variable, and the vector is cut down to it.
    uLongf compressedSize = compressBound(sizeof(raw));
    std::vector<uint8_t> compressed(compressedSize);
    compress(compressed.data(), &compressedSize, raw, sizeof(raw));
    compressed.resize(compressedSize);
    AppendChunk(out, "IDAT", compressed);
    AppendChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> MakeJPEG(int width, int height, int components, const std::vector<uint8_t>& pixels, int quality,
                              bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes the library allocate the memory, which then belongs to
    // this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 4 ? JCS_CMYK : JCS_RGB);
    // The defaults depend on the input colour space, so that is set first. Quality and progressive
    // mode come afterwards, since the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
    // row: at 16 RGB pixels a row is 48 bytes.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. jpeg_destroy_compress doesn't
    // release the buffer, so it is copied and then freed here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
