// LZMA decoding of a web stream's body with liblzma's raw LZMA1 decoder, and the directory
// reader. Everything read here comes from a download and is bounds-checked.
#include "Runtime/Misc/CompressedFileStream.h"

#include "Runtime/Utilities/ByteOrder.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <new>

struct LzmaDecoderState
{
    lzma_stream stream = LZMA_STREAM_INIT;
};

namespace
{
struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};
} // namespace

void CompressedFileStream::DecoderDeleter::operator()(LzmaDecoderState* state) const
{
    lzma_end(&state->stream);
    delete state;
}

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream() = default;

void CompressedFileStream::FreeDecoder()
{
    m_Decoder.reset();
    m_OutputBuffer.reset();
}

void CompressedFileStream::Finish()
{
    FreeDecoder();
}

void CompressedFileStream::Feed(const uint8_t* bytes, size_t count)
{
    if (GetError() != nullptr)
        return;
    if (!m_DecoderReady)
    {
        const size_t used = StartDecoder(bytes, count);
        if (!m_DecoderReady)
            return;
        bytes += used;
        count -= used;
    }
    Decode(bytes, count);
}

size_t CompressedFileStream::StartDecoder(const uint8_t* bytes, size_t count)
{
    if (count < kLzmaHeaderSize)
    {
        SetError(kPropertiesError);
        return 0;
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, bytes, 5) != LZMA_OK)
    {
        SetError(kPropertiesError);
        return 0;
    }
    std::unique_ptr<void, FreeDeleter> options(filters[0].options);
    std::unique_ptr<LzmaDecoderState, DecoderDeleter> decoder(new LzmaDecoderState);
    if (lzma_raw_decoder(&decoder->stream, filters) != LZMA_OK)
    {
        SetError(kPropertiesError);
        return 0;
    }
    m_OutputBuffer.reset(new (std::nothrow) uint8_t[kOutputBufferSize]);
    if (!m_OutputBuffer)
    {
        // Without a decoder the next piece would be taken for the LZMA header.
        SetError(kDecompressionError);
        return 0;
    }
    m_Decoder = std::move(decoder);
    // Of the 8-byte little-endian size only the low 4 bytes are used.
    m_DecompressedTotal.store(ReadLittleEndian32(bytes + 5), std::memory_order_release);
    m_DecoderReady = true;
    return kLzmaHeaderSize;
}

void CompressedFileStream::Decode(const uint8_t* bytes, size_t count)
{
    // The decoder may hold decoded bytes back when the output room was filled, so it is
    // asked again after a full output even when the input is used up.
    bool outputWasFull = false;
    while ((count > 0 || outputWasFull) && !m_DecoderEnded)
    {
        const uint32_t soFar = GetDecompressedSoFar();
        const uint32_t total = GetDecompressedTotal();
        // Bytes after the total (an end marker, or garbage) are never offered again.
        if (soFar >= total)
            return;
        const size_t room = std::min<size_t>(kOutputBufferSize, total - soFar);
        lzma_stream& stream = m_Decoder->stream;
        stream.next_in = bytes;
        stream.avail_in = count;
        stream.next_out = m_OutputBuffer.get();
        stream.avail_out = room;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
        {
            SetError(kDecompressionError);
            return;
        }
        const size_t consumed = count - stream.avail_in;
        const size_t produced = room - stream.avail_out;
        bytes += consumed;
        count -= consumed;
        m_DecoderEnded = result == LZMA_STREAM_END;
        if (produced > 0)
        {
            WriteDecompressed(produced);
            m_DecompressedSoFar.store(soFar + static_cast<uint32_t>(produced), std::memory_order_release);
            if (GetError() != nullptr)
                return;
        }
        else if (consumed == 0)
        {
            return;
        }
        outputWasFull = produced == room;
    }
}

bool CompressedFileStream::ReadDirectory(const uint8_t* bytes, size_t length)
{
    m_Directory.clear();
    const uint64_t total = GetDecompressedTotal();
    BigEndianReader reader(bytes, bytes != nullptr ? bytes + length : bytes);
    uint32_t count = 0;
    bool valid = bytes != nullptr && reader.ReadU32(count);
    for (uint32_t i = 0; valid && i < count; ++i)
    {
        std::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        valid = reader.ReadString(name) && reader.ReadU32(offset) && reader.ReadU32(size);
        // Computed in 64 bits: offset + size must not wrap around past the data.
        valid = valid && static_cast<uint64_t>(offset) + size <= total;
        valid = valid && AddFile(name, offset, offset + size);
    }
    if (!valid)
    {
        m_Directory.clear();
        SetError(kDirectoryError);
    }
    return valid;
}

void CompressedFileStream::RecordFile(const std::string& name, uint32_t start, uint32_t end, uint8_t** blocks)
{
    DirectoryEntry& entry = m_Directory[name];
    entry.start = start;
    entry.end = end;
    entry.blocks = blocks;
}
