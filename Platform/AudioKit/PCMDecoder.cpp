// Raw and WAV PCM data: format checks, the RIFF chunk walk and the sample conversion.
#include "Platform/AudioKit/PCMDecoder.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{

namespace
{
// Keeps PCM bytes in memory in their source format and hands them out as float samples.
// CreateFromWAV walks a RIFF file's chunks to find the format and the data, then passes them to
// Create, which does the checks and the copy for both ways in. Read converts from the frame cursor
// m_Position, which Seek moves.
constexpr int kMaxChannels = 2;
constexpr uint16_t kWaveFormatPCM = 1;
constexpr uint16_t kWaveFormatFloat = 3;

// Builds the little-endian value byte by byte, so neither alignment nor the host's byte order
// matters; the caller must ensure four readable bytes.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int BytesPerSample(SoundFormat format)
{
    switch (format)
    {
    case kSoundFormatPCM8:
        return 1;
    case kSoundFormatPCM16:
        return 2;
    case kSoundFormatPCMFloat:
        return 4;
    default:
        // Create refuses a size of 0 before it divides by it.
        return 0;
    }
}

struct WaveFormat
{
    SoundFormat format = kSoundFormatNone;
    int channels = 0;
    int frequency = 0;
};

bool ParseFormatChunk(const uint8_t* chunk, uint32_t size, WaveFormat& out)
{
    // The last field read below ends at byte 16.
    if (size < 16)
        return false;
    const uint16_t tag = ReadU16(chunk);
    const uint16_t bits = ReadU16(chunk + 14);
    out.channels = ReadU16(chunk + 2);
    // A rate beyond any sound's is refused by the decoder's checks, not wrapped to an int.
    const uint32_t frequency = ReadU32(chunk + 4);
    out.frequency = frequency <= static_cast<uint32_t>(kMaxSoundFrequency) ? static_cast<int>(frequency) : -1;
    // Other pairings, such as 24-bit PCM, leave the format unset, and Create then refuses the
    // data.
    if (tag == kWaveFormatPCM && bits == 8)
        out.format = kSoundFormatPCM8;
    else if (tag == kWaveFormatPCM && bits == 16)
        out.format = kSoundFormatPCM16;
    else if (tag == kWaveFormatFloat && bits == 32)
        out.format = kSoundFormatPCMFloat;
    return true;
}
} // namespace

std::unique_ptr<PCMDecoder> PCMDecoder::Create(const uint8_t* data, size_t size, SoundFormat format, int channels,
                                               int frequency)
{
    const int bytes = BytesPerSample(format);
    if (bytes == 0 || channels < 1 || channels > kMaxChannels || frequency <= 0 || frequency > kMaxSoundFrequency ||
        (size != 0 && data == nullptr))
        return nullptr;
    std::unique_ptr<PCMDecoder> decoder(new PCMDecoder());
    decoder->m_Data.assign(data, data + size);
    decoder->m_Format = format;
    decoder->m_Channels = channels;
    decoder->m_Frequency = frequency;
    decoder->m_Bits = bytes * 8;
    // The division drops a partial last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 2 frames.
    decoder->m_LengthFrames = static_cast<int64_t>(size / static_cast<size_t>(bytes * channels));
    return decoder;
}

std::unique_ptr<PCMDecoder> PCMDecoder::CreateFromWAV(const uint8_t* data, size_t size, Result& result)
{
    result = kErrFormat;
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return nullptr;
    WaveFormat format;
    bool haveFormat = false;
    size_t offset = 12;
    // Chunks are word-aligned; a chunk that claims more bytes than remain is cut to what is there.
    while (offset + 8 <= size)
    {
        const uint8_t* header = data + offset;
        // The loop condition guarantees a whole chunk header here, so this subtraction cannot
        // wrap.
        const size_t available = size - offset - 8;
        const size_t chunkSize = std::min<size_t>(ReadU32(header + 4), available);
        const uint8_t* body = header + 8;
        if (std::memcmp(header, "fmt ", 4) == 0)
            haveFormat = ParseFormatChunk(body, static_cast<uint32_t>(chunkSize), format);
        else if (std::memcmp(header, "data", 4) == 0)
        {
            // Without a format chunk before it, the data cannot be interpreted.
            if (!haveFormat)
                return nullptr;
            auto decoder = Create(body, chunkSize, format.format, format.channels, format.frequency);
            if (decoder != nullptr)
                result = kOK;
            return decoder;
        }
        // Odd-sized chunks are followed by a pad byte: a 5-byte body advances the offset by 14.
        offset += 8 + chunkSize + (chunkSize & 1);
    }
    return nullptr;
}

float PCMDecoder::SampleAt(size_t index) const
{
    switch (m_Format)
    {
    case kSoundFormatPCM8:
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
        return (static_cast<float>(m_Data[index]) - 128.0f) / 128.0f;
    case kSoundFormatPCM16: {
        // The cast restores the sign: a combined value of 32768 becomes -32768, which gives -1.
        const int16_t value = static_cast<int16_t>(m_Data[index * 2] | m_Data[index * 2 + 1] << 8);
        return static_cast<float>(value) / 32768.0f;
    }
    default: {
        float value;
        // Copying the bytes avoids reading a float through a pointer that may not be aligned for
        // it.
        std::memcpy(&value, &m_Data[index * 4], sizeof(value));
        return value;
    }
    }
}

int64_t PCMDecoder::Read(float* out, int64_t frames, bool& starved)
{
    // The data is all in memory, so a short or zero count means the end of the sound, not a wait
    // for more.
    starved = false;
    const int64_t count = std::min(frames, m_LengthFrames - m_Position);
    if (count <= 0)
        return 0;
    // The cursor counts frames but SampleAt takes a sample index: frame 100 in stereo starts at
    // sample 200.
    const size_t first = static_cast<size_t>(m_Position * m_Channels);
    const size_t samples = static_cast<size_t>(count * m_Channels);
    for (size_t i = 0; i < samples; ++i)
        out[i] = SampleAt(first + i);
    m_Position += count;
    return count;
}

bool PCMDecoder::Seek(int64_t frame)
{
    // The position just past the last frame is allowed; the next Read then returns 0.
    if (frame < 0 || frame > m_LengthFrames)
        return false;
    m_Position = frame;
    return true;
}

} // namespace AudioKit
