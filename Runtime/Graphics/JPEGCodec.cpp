// libjpeg from a memory buffer: a source manager that ends short data with an end-of-image
// marker, an error exit that jumps back to the decoding call, and scanline copying.
#include "Runtime/Graphics/JPEGCodec.h"

#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace
{
struct JPEGErrorManager
{
    jpeg_error_mgr standard;
    jmp_buf jump;
};

// The library's messages go to the engine log.
void OutputMessage(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    LogString(message);
}

[[noreturn]] void ExitWithJump(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

struct JPEGMemorySource
{
    jpeg_source_mgr manager;
    JOCTET endOfImage[2];
};

void InitSource(j_decompress_ptr)
{
}

void TerminateSource(j_decompress_ptr)
{
}

// Called only when the data ran out: warn and hand the library an end-of-image marker.
boolean FillInputBuffer(j_decompress_ptr info)
{
    JPEGMemorySource* source = reinterpret_cast<JPEGMemorySource*>(info->src);
    WARNMS(info, JWRN_JPEG_EOF);
    source->endOfImage[0] = 0xFF;
    source->endOfImage[1] = JPEG_EOI;
    source->manager.next_input_byte = source->endOfImage;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count < 1)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void InstallMemorySource(j_decompress_ptr info, const uint8_t* bytes, size_t size)
{
    if (info->src == nullptr)
    {
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JPEGMemorySource)));
    }
    jpeg_source_mgr* source = info->src;
    source->init_source = InitSource;
    source->fill_input_buffer = FillInputBuffer;
    source->skip_input_data = SkipInputData;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = TerminateSource;
    source->next_input_byte = bytes;
    source->bytes_in_buffer = bytes != nullptr ? size : 0;
}

// Owns the decompressor; destroying one that was never created is a no-op for the library.
class JPEGDecompressor
{
public:
    JPEGDecompressor()
    {
        std::memset(&m_Info, 0, sizeof(m_Info));
        std::memset(&m_Errors, 0, sizeof(m_Errors));
        m_Info.err = jpeg_std_error(&m_Errors.standard);
        m_Errors.standard.error_exit = ExitWithJump;
        m_Errors.standard.output_message = OutputMessage;
    }
    ~JPEGDecompressor() { jpeg_destroy_decompress(&m_Info); }
    JPEGDecompressor(const JPEGDecompressor&) = delete;
    JPEGDecompressor& operator=(const JPEGDecompressor&) = delete;

    jpeg_decompress_struct& GetInfo() { return m_Info; }

    // Runs body with the library's error exit jumping here: false when the library failed.
    // Nothing between this frame and the jump owns a resource.
    template <class Body> bool RunGuarded(const Body& body)
    {
        if (setjmp(m_Errors.jump))
            return false;
        return body();
    }

private:
    jpeg_decompress_struct m_Info;
    JPEGErrorManager m_Errors;
};

void CopyScanline(const JSAMPLE* scanline, int components, JDIMENSION width, uint8_t* destination)
{
    if (components == 3)
    {
        std::memcpy(destination, scanline, static_cast<size_t>(width) * 3);
        return;
    }
    for (JDIMENSION x = 0; x < width; ++x)
    {
        destination[x * 3 + 0] = scanline[x];
        destination[x * 3 + 1] = scanline[x];
        destination[x * 3 + 2] = scanline[x];
    }
}
} // namespace

bool DecodeJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size)
{
    JPEGDecompressor decompressor;
    jpeg_decompress_struct& info = decompressor.GetInfo();
    if (!decompressor.RunGuarded([&] {
            jpeg_create_decompress(&info);
            InstallMemorySource(&info, bytes, size);
            return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
        }))
        return false;
    if (!CheckDecodedImageSize("JPEG", info.image_width, info.image_height))
        return false;

    JSAMPARRAY scanline = nullptr;
    if (!decompressor.RunGuarded([&] {
            if (!jpeg_start_decompress(&info))
                return false;
            scanline =
                (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                          info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
            return true;
        }))
        return false;
    const int components = info.output_components;
    if (components != 3 && components != 1)
        return false;
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);

    ImageReference image;
    if (!PrepareDecodeTarget(texture, width, height, kTexFormatRGB24, image))
        return false;
    // The first scanline is the top of the picture: it goes into the last image row.
    return decompressor.RunGuarded([&] {
        while (info.output_scanline < info.output_height)
        {
            const int row = height - 1 - static_cast<int>(info.output_scanline);
            if (jpeg_read_scanlines(&info, scanline, 1) != 1)
                return false;
            CopyScanline(scanline[0], components, info.output_width, image.GetRowPtr(row));
        }
        jpeg_finish_decompress(&info);
        return true;
    });
}
