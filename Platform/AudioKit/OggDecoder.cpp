// Ogg Vorbis decoding over memory or file callbacks.
#include "Platform/AudioKit/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace AudioKit
{

struct OggDecoder::VorbisFile
{
    OggVorbis_File file{};
};

namespace
{
constexpr int kMaxChannels = 2;

// Interleaves frames of the decoder's planes (one or two channels) into out.
void Interleave(float* const* planes, int channels, long frames, float* out)
{
    if (channels == 1)
    {
        std::copy(planes[0], planes[0] + frames, out);
        return;
    }
    const float* left = planes[0];
    const float* right = planes[1];
    for (long i = 0; i < frames; ++i)
    {
        out[i * 2] = left[i];
        out[i * 2 + 1] = right[i];
    }
}

size_t ReadThunk(void* buffer, size_t size, size_t count, void* source)
{
    return static_cast<OggDecoder*>(source)->ReadBytes(buffer, size * count) / (size == 0 ? 1 : size);
}

int SeekThunk(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<OggDecoder*>(source)->SeekBytes(offset, whence);
}

long TellThunk(void* source)
{
    return static_cast<OggDecoder*>(source)->TellBytes();
}

// The most frames the bytes can encode (any when the size is not known): every audio packet
// takes at least one byte and gives at most half a long block of frames.
int64_t MaxFramesOfData(int64_t bytes, vorbis_info& info)
{
    const int64_t framesPerPacket = std::max(vorbis_info_blocksize(&info, 1), 2) / 2;
    return bytes > 0 ? bytes * framesPerPacket : std::numeric_limits<int64_t>::max();
}

Result ResultOfOpenError(int error)
{
    return error == OV_EREAD ? kErrFileBad : kErrFormat;
}
} // namespace

OggDecoder::OggDecoder() : m_File(std::make_unique<VorbisFile>())
{
}

OggDecoder::~OggDecoder()
{
    if (m_Opened)
        ov_clear(&m_File->file);
    if (m_UsesUserFile && m_UserFile.close != nullptr)
        m_UserFile.close(m_UserFile.handle, m_UserFile.userData);
}

std::unique_ptr<OggDecoder> OggDecoder::CreateFromMemory(const uint8_t* data, size_t size, Result& result)
{
    std::unique_ptr<OggDecoder> decoder(new OggDecoder());
    decoder->m_Memory.assign(data, data + size);
    result = decoder->Open();
    return result == kOK ? std::move(decoder) : nullptr;
}

std::unique_ptr<OggDecoder> OggDecoder::CreateFromUserFile(const UserFile& file, Result& result)
{
    std::unique_ptr<OggDecoder> decoder(new OggDecoder());
    decoder->m_UsesUserFile = true;
    decoder->m_UserFile = file;
    result = decoder->Open();
    if (result == kOK && decoder->m_Starved)
        result = kErrNotReady;
    return result == kOK ? std::move(decoder) : nullptr;
}

Result OggDecoder::Open()
{
    // A file that is still arriving is read front to back: libvorbisfile seeks to the end of a
    // seekable file to learn its length, and that end has not been received yet.
    const ov_callbacks callbacks = m_UsesUserFile ? ov_callbacks{&ReadThunk, nullptr, nullptr, nullptr}
                                                  : ov_callbacks{&ReadThunk, &SeekThunk, nullptr, &TellThunk};
    const int error = ov_open_callbacks(this, &m_File->file, nullptr, 0, callbacks);
    if (error != 0)
        return m_Starved ? kErrNotReady : ResultOfOpenError(error);
    m_Opened = true;
    vorbis_info* info = ov_info(&m_File->file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxChannels)
        return kErrFormat;
    if (info->rate < 1 || info->rate > kMaxSoundFrequency)
        return kErrFormat;
    m_Channels = info->channels;
    m_Frequency = static_cast<int>(info->rate);
    m_Bits = 16;
    // The length is the last page's granule position, a number the data states: it may not
    // claim more frames than the bytes can hold.
    const ogg_int64_t total = ov_pcm_total(&m_File->file, -1);
    m_LengthFrames = total > 0 ? total : 0;
    const int64_t bytes = m_UsesUserFile ? m_UserFile.size : static_cast<int64_t>(m_Memory.size());
    if (m_LengthFrames > MaxFramesOfData(bytes, *info))
        return kErrFormat;
    return kOK;
}

int64_t OggDecoder::Read(float* out, int64_t frames, bool& starved)
{
    starved = false;
    int64_t done = 0;
    while (done < frames)
    {
        float** pcm = nullptr;
        int section = 0;
        m_Starved = false;
        const long got = ov_read_float(&m_File->file, &pcm, static_cast<int>(frames - done), &section);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
        {
            starved = m_Starved;
            break;
        }
        Interleave(pcm, m_Channels, got, out + done * m_Channels);
        done += got;
    }
    return done;
}

bool OggDecoder::Seek(int64_t frame)
{
    return ov_pcm_seek(&m_File->file, frame) == 0;
}

size_t OggDecoder::ReadBytes(void* buffer, size_t size)
{
    if (!m_UsesUserFile)
    {
        const size_t count = std::min(size, m_Memory.size() - m_MemoryPosition);
        std::memcpy(buffer, m_Memory.data() + m_MemoryPosition, count);
        m_MemoryPosition += count;
        return count;
    }
    unsigned int got = 0;
    const Result result =
        m_UserFile.read(m_UserFile.handle, buffer, static_cast<unsigned int>(size), &got, m_UserFile.userData);
    if (result == kErrNotReady)
    {
        // libvorbisfile treats a failed read with errno set as a read error, not as the end.
        m_Starved = true;
        errno = EAGAIN;
        return 0;
    }
    m_UserFile.position += got;
    errno = 0;
    return got;
}

int OggDecoder::SeekBytes(int64_t offset, int whence)
{
    const int64_t size = m_UsesUserFile ? m_UserFile.size : static_cast<int64_t>(m_Memory.size());
    const int64_t current = TellBytes();
    const int64_t target = whence == SEEK_SET ? offset : (whence == SEEK_CUR ? current + offset : size + offset);
    if (target < 0 || target > size)
        return -1;
    if (!m_UsesUserFile)
    {
        m_MemoryPosition = static_cast<size_t>(target);
        return 0;
    }
    if (m_UserFile.seek == nullptr ||
        m_UserFile.seek(m_UserFile.handle, static_cast<unsigned int>(target), m_UserFile.userData) != kOK)
        return -1;
    m_UserFile.position = static_cast<unsigned int>(target);
    return 0;
}

long OggDecoder::TellBytes() const
{
    return m_UsesUserFile ? static_cast<long>(m_UserFile.position) : static_cast<long>(m_MemoryPosition);
}

} // namespace AudioKit
