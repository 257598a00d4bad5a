// The decoders behind sounds: each reads interleaved float frames in order from encoded or
// raw data, and can seek to a frame.
#pragma once

#include <cstdint>

namespace AudioKit
{

// The highest sample rate a sound's data may state; above it the data is refused.
constexpr int kMaxSoundFrequency = 384000;

class SoundDecoder
{
public:
    virtual ~SoundDecoder() = default;

    // Reads up to frames frames into out (frames × channels floats); the count read, 0 at the
    // end of the data. starved is set when data is missing for now but may come later.
    virtual int64_t Read(float* out, int64_t frames, bool& starved) = 0;
    virtual bool Seek(int64_t frame) = 0;

    int GetChannels() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBits() const { return m_Bits; }
    // 0 when the length is not known (endless user-fed data).
    int64_t GetLengthFrames() const { return m_LengthFrames; }

protected:
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_Bits = 0;
    int64_t m_LengthFrames = 0;
};

} // namespace AudioKit
