// The LZMA reader of a compressed web stream and the base of its sinks: it decodes the body
// piece by piece into an output buffer, and reads the directory of the files in the data.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// liblzma's decoder state, wrapped so that the header needs no liblzma include.
struct LzmaDecoderState;

class CompressedFileStream
{
public:
    static constexpr uint32_t kOutputBufferSize = 0x40000;
    // 5 property bytes and the 8-byte uncompressed size in front of the LZMA data.
    static constexpr size_t kLzmaHeaderSize = 13;

    // A file of the directory: bytes [start, end) of the decompressed data.
    struct DirectoryEntry
    {
        uint32_t end = 0;
        // The memory sink's block table (102400-byte blocks); null for the disk sink.
        uint8_t** blocks = nullptr;
        uint32_t start = 0;
    };
    using Directory = std::map<std::string, DirectoryEntry>;

    CompressedFileStream();
    virtual ~CompressedFileStream();
    CompressedFileStream(const CompressedFileStream&) = delete;
    CompressedFileStream& operator=(const CompressedFileStream&) = delete;

    // Decodes the next piece of the LZMA data (properties and size first). Nothing once an
    // error is set; bytes after the decompressed total are ignored.
    void Feed(const uint8_t* bytes, size_t count);
    // Rebuilds the directory from the start of the decompressed data; false (with the
    // directory error) when it runs past the length or names bytes past the total.
    bool ReadDirectory(const uint8_t* bytes, size_t length);

    // The count bytes at the start of the output buffer belong at GetDecompressedSoFar().
    virtual void WriteDecompressed(size_t count) = 0;
    // False refuses the entry, which makes the directory invalid.
    virtual bool AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;
    // All data was decoded: the base frees the output buffer and the decoder.
    virtual void Finish();
    virtual bool IsDiskCache() const = 0;

    // Null when none; the texts are constants.
    const char* GetError() const { return m_Error.load(std::memory_order_acquire); }
    bool IsDecoderReady() const { return m_DecoderReady; }
    uint32_t GetDecompressedTotal() const { return m_DecompressedTotal.load(std::memory_order_acquire); }
    // Written by the decoding thread, read by the main thread without a lock.
    uint32_t GetDecompressedSoFar() const { return m_DecompressedSoFar.load(std::memory_order_acquire); }
    const Directory& GetDirectory() const { return m_Directory; }

    static constexpr const char* kPropertiesError = "Invalid Vorix Web File (Couldn't Decode Properties).";
    static constexpr const char* kDecompressionError = "Invalid Vorix Web File (Decompression Failure).";
    static constexpr const char* kDirectoryError = "Invalid Vorix Web File (Can't read Directory).";

protected:
    void SetError(const char* message) { m_Error.store(message, std::memory_order_release); }
    const uint8_t* GetOutputBuffer() const { return m_OutputBuffer.get(); }
    void FreeDecoder();
    // Enters the file in the directory (a repeated name replaces the earlier entry).
    void RecordFile(const std::string& name, uint32_t start, uint32_t end, uint8_t** blocks);

private:
    struct DecoderDeleter
    {
        void operator()(LzmaDecoderState* state) const;
    };

    // Reads the 13-byte LZMA header and sets the decoder up; answers the bytes it used
    // (0 when the decoder is not ready afterwards).
    size_t StartDecoder(const uint8_t* bytes, size_t count);
    void Decode(const uint8_t* bytes, size_t count);

    std::atomic<const char*> m_Error{nullptr};
    bool m_DecoderReady = false;
    // Set when the decoder met the end of the LZMA data; later input is not offered again.
    bool m_DecoderEnded = false;
    std::unique_ptr<LzmaDecoderState, DecoderDeleter> m_Decoder;
    std::atomic<uint32_t> m_DecompressedTotal{0};
    std::atomic<uint32_t> m_DecompressedSoFar{0};
    std::unique_ptr<uint8_t[]> m_OutputBuffer;
    Directory m_Directory;
};
