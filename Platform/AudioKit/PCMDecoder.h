// Raw PCM data held in memory: 8-bit unsigned, 16-bit signed or 32-bit float samples,
// interleaved. WAV data comes here once its header has been read.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/SoundDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AudioKit
{

class PCMDecoder : public SoundDecoder
{
public:
    // Null for a format, channel count or frequency the kit cannot play.
    static std::unique_ptr<PCMDecoder> Create(const uint8_t* data, size_t size, SoundFormat format, int channels,
                                              int frequency);
    // The data chunk of RIFF WAVE data; null (with the reason in result) when malformed.
    static std::unique_ptr<PCMDecoder> CreateFromWAV(const uint8_t* data, size_t size, Result& result);

    int64_t Read(float* out, int64_t frames, bool& starved) override;
    bool Seek(int64_t frame) override;

private:
    PCMDecoder() = default;
    float SampleAt(size_t index) const;

    std::vector<uint8_t> m_Data;
    SoundFormat m_Format = kSoundFormatPCM16;
    int64_t m_Position = 0;
};

} // namespace AudioKit
