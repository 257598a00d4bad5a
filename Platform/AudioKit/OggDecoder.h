// Ogg Vorbis data decoded with libvorbisfile, read from bytes held in memory or through the
// caller's file callbacks (a download that is still arriving).
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/SoundDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AudioKit
{

// The caller's file: its callbacks, the handle and user data its open callback gave, and its size.
struct UserFile
{
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
    void* handle = nullptr;
    void* userData = nullptr;
    unsigned int size = 0;
    unsigned int position = 0;
};

class OggDecoder : public SoundDecoder
{
public:
    ~OggDecoder() override;
    // Copies the bytes; null (with the reason in result) for data that is not Ogg Vorbis.
    static std::unique_ptr<OggDecoder> CreateFromMemory(const uint8_t* data, size_t size, Result& result);
    // Takes over the open file; it is closed with the decoder (or at once on failure).
    static std::unique_ptr<OggDecoder> CreateFromUserFile(const UserFile& file, Result& result);

    int64_t Read(float* out, int64_t frames, bool& starved) override;
    bool Seek(int64_t frame) override;

    // libvorbisfile's reads and seeks.
    size_t ReadBytes(void* buffer, size_t size);
    int SeekBytes(int64_t offset, int whence);
    long TellBytes() const;

private:
    OggDecoder();
    Result Open();

    struct VorbisFile;
    std::unique_ptr<VorbisFile> m_File;
    bool m_Opened = false;
    bool m_UsesUserFile = false;
    std::vector<uint8_t> m_Memory;
    size_t m_MemoryPosition = 0;
    UserFile m_UserFile;
    // Set by a read that found the data not there yet.
    bool m_Starved = false;
};

} // namespace AudioKit
