// Data fed by the caller through a PCM read callback, pulled a block at a time; a block the
// callback cannot fill yet leaves the stream starved (silent) until it can.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/SoundDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AudioKit
{

class UserStreamDecoder : public SoundDecoder
{
public:
    // Null for a format or channel count the kit cannot play. lengthBytes 0: endless.
    static std::unique_ptr<UserStreamDecoder> Create(Sound* sound, PCMReadCallback callback, SoundFormat format,
                                                     int channels, int frequency, unsigned int blockFrames,
                                                     unsigned int lengthBytes);

    int64_t Read(float* out, int64_t frames, bool& starved) override;
    // Fed data cannot be sought; only the restart of a looping stream is accepted.
    bool Seek(int64_t frame) override { return frame == 0; }

private:
    UserStreamDecoder() = default;
    bool FillBlock();

    Sound* m_Sound = nullptr;
    PCMReadCallback m_Callback = nullptr;
    SoundFormat m_Format = kSoundFormatPCM16;
    std::vector<uint8_t> m_Block;
    size_t m_BlockFrames = 0;
    size_t m_BlockPosition = 0;
    size_t m_BlockValidFrames = 0;
};

} // namespace AudioKit
