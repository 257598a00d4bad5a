// User-fed PCM streams: block pulls through the caller's callback and sample conversion.
#include "Platform/AudioKit/UserStreamDecoder.h"

#include <cstring>

namespace AudioKit
{

namespace
{
// Turns PCM that a caller's callback supplies into interleaved floats. Create checks the format
// and sizes one block, and Read then takes frames from that block, calling FillBlock whenever it
// is used up. The block position and valid count persist between reads, so a request may begin or
// end inside a block. A size of 0 here marks a format that cannot be played.
int BytesPerSample(SoundFormat format)
{
    return format == kSoundFormatPCM8 ? 1
                                      : (format == kSoundFormatPCM16 ? 2 : (format == kSoundFormatPCMFloat ? 4 : 0));
}

// 8-bit samples are unsigned with silence at 128, so 0 gives -1 and 255 about 0.992. 16-bit
// samples are read low byte first: 0x00 0x40 is 16384, or 0.5. Floats pass unchanged and
// unclipped.
float Convert(const uint8_t* p, SoundFormat format)
{
    if (format == kSoundFormatPCM8)
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    if (format == kSoundFormatPCM16)
        return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) / 32768.0f;
    float value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}
} // namespace

std::unique_ptr<UserStreamDecoder> UserStreamDecoder::Create(Sound* sound, PCMReadCallback callback, SoundFormat format,
                                                             int channels, int frequency, unsigned int blockFrames,
                                                             unsigned int lengthBytes)
{
    const int bytes = BytesPerSample(format);
    if (callback == nullptr || bytes == 0 || channels < 1 || channels > 2 || frequency <= 0)
        return nullptr;
    std::unique_ptr<UserStreamDecoder> decoder(new UserStreamDecoder());
    decoder->m_Sound = sound;
    decoder->m_Callback = callback;
    decoder->m_Format = format;
    decoder->m_Channels = channels;
    decoder->m_Frequency = frequency;
    decoder->m_Bits = bytes * 8;
    // Only whole frames count: 1002 bytes of 16-bit stereo are 250 frames.
    decoder->m_LengthFrames = lengthBytes / static_cast<unsigned int>(bytes * channels);
    decoder->m_BlockFrames = blockFrames == 0 ? 4096 : blockFrames;
    decoder->m_Block.resize(decoder->m_BlockFrames * static_cast<size_t>(bytes * channels));
    return decoder;
}

bool UserStreamDecoder::FillBlock()
{
    // Success must mean a full block, as the callback reports no byte count. On any other result
    // the position stays at the end, so the next Read asks again.
    if (m_Callback(m_Sound, m_Block.data(), static_cast<unsigned int>(m_Block.size())) != kOK)
        return false;
    m_BlockPosition = 0;
    m_BlockValidFrames = m_BlockFrames;
    return true;
}

int64_t UserStreamDecoder::Read(float* out, int64_t frames, bool& starved)
{
    starved = false;
    const size_t frameBytes = static_cast<size_t>(BytesPerSample(m_Format) * m_Channels);
    const size_t sampleBytes = static_cast<size_t>(BytesPerSample(m_Format));
    int64_t done = 0;
    while (done < frames)
    {
        // Both counts start at 0, so the first Read pulls a block. With 64-frame blocks, asking
        // for 100 when only one pull succeeds returns 64 with starved set.
        if (m_BlockPosition >= m_BlockValidFrames && !FillBlock())
        {
            starved = true;
            break;
        }
        const uint8_t* frame = m_Block.data() + m_BlockPosition * frameBytes;
        for (int c = 0; c < m_Channels; ++c)
            out[done * m_Channels + c] = Convert(frame + static_cast<size_t>(c) * sampleBytes, m_Format);
        ++m_BlockPosition;
        ++done;
    }
    return done;
}

} // namespace AudioKit
