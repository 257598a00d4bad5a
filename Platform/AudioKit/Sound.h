// A sound of the kit: a sample decoded whole into memory, or a stream decoded while it plays
// (one channel at a time), made by System::createSound and released by Sound::release.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/SoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace AudioKit
{

class Sound
{
public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();

    // Stops the channels that play the sound and frees it.
    Result release();
    // Only the loop bits and the 2D / 3D bits change after creation.
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode) const;
    Result getLength(unsigned int* length, TimeUnit unit) const;
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits) const;
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority) const;
    Result setUserData(void* userData);
    Result getUserData(void** userData) const;

    // Kit-internal, under the system's DSP lock.
    System* GetSystem() const { return m_System; }
    bool IsStream() const { return m_Decoder != nullptr; }
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int64_t GetLengthFrames() const { return m_LengthFrames; }
    // The frame after cursor into frame; wraps to the start when looping. False at the end.
    // A starved stream gives silence and true.
    bool ReadFrame(int64_t& cursor, bool loop, float* frame);
    // The frames ReadFrame gives next straight from memory, with no wrap, refill or end among
    // them: the first of them (interleaved) and their count, null and 0 when there are none.
    const float* PeekFrames(int64_t cursor, size_t& count) const;
    // Moves past count of the frames PeekFrames gave, as that many ReadFrame calls would.
    void SkipFrames(int64_t& cursor, size_t count);
    bool SeekFrame(int64_t frame, int64_t& cursor);
    // The channel slot that plays a stream, -1 when none.
    int m_StreamSlot = -1;

private:
    friend class System;
    Sound(System* system, uint32_t mode);
    Result InitSample(SoundDecoder& decoder);
    Result InitStream(std::unique_ptr<SoundDecoder> decoder, unsigned int blockFrames);
    bool RefillStreamBlock(bool loop, int64_t& cursor);

    System* m_System;
    uint32_t m_Mode;
    SoundType m_Type = kSoundTypeUnknown;
    SoundFormat m_Format = kSoundFormatPCM16;
    int m_Channels = 0;
    int m_Bits = 0;
    int m_Frequency = 0;
    int64_t m_LengthFrames = 0;
    void* m_UserData = nullptr;
    // Samples: every frame, interleaved.
    std::vector<float> m_Samples;
    // Streams: the decoder and its current block.
    std::unique_ptr<SoundDecoder> m_Decoder;
    std::vector<float> m_Block;
    size_t m_BlockPosition = 0;
    size_t m_BlockFrames = 0;
};

} // namespace AudioKit
