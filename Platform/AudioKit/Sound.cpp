// Sounds: decoding samples whole, the block reads of streams, lengths and formats.
#include "Platform/AudioKit/Sound.h"

#include "Platform/AudioKit/System.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace AudioKit
{

namespace
{
// Serves decoded frames to the mixer from two kinds of source. A sample is decoded whole into
// memory and read by the caller's cursor, so several cursors can share it. A stream keeps one
// decoder and one block, whose position belongs to the sound itself, so only one reader can use it
// at a time. ReadFrame is the general path with wrapping and refilling; PeekFrames and SkipFrames
// are used as a pair to take a run of frames without them.
constexpr uint32_t kLoopBits = kModeLoopOff | kModeLoopNormal;
constexpr uint32_t kDimensionBits = kMode2D | kMode3D;
constexpr unsigned int kDefaultBlockFrames = 4096;
// A sample's storage is reserved up to this many frames from the length its data states;
// a longer sample grows as it decodes.
constexpr int64_t kMaxReservedFrames = int64_t(1) << 22;

// Lengths beyond 32 bits are reported as the largest value, not wrapped.
unsigned int ClampToUnsigned(int64_t value)
{
    // 5,000,000,000 becomes 4,294,967,295, and a negative length becomes 0.
    return static_cast<unsigned int>(std::clamp<int64_t>(value, 0, std::numeric_limits<unsigned int>::max()));
}
} // namespace

Sound::Sound(System* system, uint32_t mode) : m_System(system), m_Mode(mode)
{
}

Sound::~Sound() = default;

Result Sound::InitSample(SoundDecoder& decoder)
{
    m_Channels = decoder.GetChannels();
    m_Frequency = decoder.GetFrequency();
    m_Bits = decoder.GetBits();
    // The length a decoder reports can be an estimate; the decoded frames are the truth.
    std::vector<float> block(static_cast<size_t>(kDefaultBlockFrames * m_Channels));
    // The stated length only sizes the reservation: at most 4,194,304 frames, which in stereo is
    // 32 MiB of floats, however large a length the data claims.
    m_Samples.reserve(static_cast<size_t>(std::min(decoder.GetLengthFrames(), kMaxReservedFrames) * m_Channels));
    for (;;)
    {
        bool starved = false;
        const int64_t got = decoder.Read(block.data(), kDefaultBlockFrames, starved);
        if (got <= 0)
            break;
        // Only the frames actually read are added, so a short last block brings in no leftovers
        // from the one before.
        m_Samples.insert(m_Samples.end(), block.begin(), block.begin() + got * m_Channels);
    }
    m_LengthFrames = static_cast<int64_t>(m_Samples.size()) / m_Channels;
    return kOK;
}

Result Sound::InitStream(std::unique_ptr<SoundDecoder> decoder, unsigned int blockFrames)
{
    m_Channels = decoder->GetChannels();
    m_Frequency = decoder->GetFrequency();
    m_Bits = decoder->GetBits();
    m_LengthFrames = decoder->GetLengthFrames();
    // The move empties the parameter, so the format is read from it first.
    m_Decoder = std::move(decoder);
    // The block is counted in floats: a block size of 0 falls back to 4096 frames, or 8192 floats
    // in stereo.
    m_Block.resize(static_cast<size_t>((blockFrames == 0 ? kDefaultBlockFrames : blockFrames) * m_Channels));
    return kOK;
}

Result Sound::release()
{
    return m_System->ReleaseSound(this);
}

Result Sound::setMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // Each group changes only when the caller names one of its bits, so passing just the 3D bit
    // keeps the loop setting.
    if (mode & kLoopBits)
        m_Mode = (m_Mode & ~kLoopBits) | (mode & kLoopBits);
    if (mode & kDimensionBits)
        m_Mode = (m_Mode & ~kDimensionBits) | (mode & kDimensionBits);
    return kOK;
}

Result Sound::getMode(uint32_t* mode) const
{
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = m_Mode;
    return kOK;
}

Result Sound::getLength(unsigned int* length, TimeUnit unit) const
{
    if (length == nullptr)
        return kErrInvalidParam;
    switch (unit)
    {
    case kTimeUnitPCM:
        *length = ClampToUnsigned(m_LengthFrames);
        return kOK;
    // For example, 100000 frames at 44100 Hz are 2 whole seconds and 11800 frames, giving 2000 +
    // 267 = 2267 ms.
    case kTimeUnitMS:
        // Whole seconds first: frames × 1000 may not fit 64 bits.
        *length = m_Frequency > 0 ? ClampToUnsigned(m_LengthFrames / m_Frequency * 1000 +
                                                    m_LengthFrames % m_Frequency * 1000 / m_Frequency)
                                  : 0;
        return kOK;
    case kTimeUnitPCMBytes: {
        const int64_t frameBytes = int64_t(m_Channels) * (m_Bits / 8);
        // Dividing the limit tests for overflow without causing it; the check for 0 comes first to
        // avoid a division by zero when fewer than 8 bits are reported.
        const bool fits = frameBytes == 0 || m_LengthFrames <= std::numeric_limits<int64_t>::max() / frameBytes;
        *length = fits ? ClampToUnsigned(m_LengthFrames * frameBytes) : std::numeric_limits<unsigned int>::max();
        return kOK;
    }
    default:
        return kErrInvalidParam;
    }
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits) const
{
    // Each output is optional; a null pointer just skips it.
    if (type != nullptr)
        *type = m_Type;
    if (format != nullptr)
        *format = m_Format;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = m_Bits;
    return kOK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) const
{
    if (frequency != nullptr)
        *frequency = static_cast<float>(m_Frequency);
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return kOK;
}

Result Sound::setUserData(void* userData)
{
    m_UserData = userData;
    return kOK;
}

Result Sound::getUserData(void** userData) const
{
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = m_UserData;
    return kOK;
}

bool Sound::RefillStreamBlock(bool loop, int64_t& cursor)
{
    bool starved = false;
    int64_t got = m_Decoder->Read(m_Block.data(), static_cast<int64_t>(m_Block.size()) / m_Channels, starved);
    // Only a true end wraps. A starved read also gives 0 frames, but rewinding then would lose the
    // stream's place. The cursor is reset only once the seek has worked, and a stream still empty
    // after it ends instead of looping forever.
    if (got == 0 && !starved && loop && m_Decoder->Seek(0))
    {
        cursor = 0;
        got = m_Decoder->Read(m_Block.data(), static_cast<int64_t>(m_Block.size()) / m_Channels, starved);
    }
    m_BlockPosition = 0;
    m_BlockFrames = static_cast<size_t>(got);
    // True with 0 frames means starved, which ReadFrame tells apart by the block's frame count.
    return got > 0 || starved;
}

bool Sound::ReadFrame(int64_t& cursor, bool loop, float* frame)
{
    if (m_Decoder == nullptr)
    {
        if (cursor >= m_LengthFrames)
        {
            // A looping sample without frames must end too, or the read below would index an empty
            // vector.
            if (!loop || m_LengthFrames == 0)
                return false;
            cursor = 0;
        }
        for (int c = 0; c < m_Channels; ++c)
            frame[c] = m_Samples[static_cast<size_t>(cursor * m_Channels + c)];
        ++cursor;
        return true;
    }
    if (m_BlockPosition >= m_BlockFrames)
    {
        if (!RefillStreamBlock(loop, cursor))
            return false;
        // Neither the cursor nor the block position moves here, so the next call tries the refill
        // again and playback resumes where it stopped.
        if (m_BlockFrames == 0)
        {
            // Starved: silence until the data comes.
            for (int c = 0; c < m_Channels; ++c)
                frame[c] = 0.0f;
            return true;
        }
    }
    for (int c = 0; c < m_Channels; ++c)
        frame[c] = m_Block[m_BlockPosition * static_cast<size_t>(m_Channels) + static_cast<size_t>(c)];
    ++m_BlockPosition;
    ++cursor;
    return true;
}

const float* Sound::PeekFrames(int64_t cursor, size_t& count) const
{
    count = 0;
    if (m_Decoder == nullptr)
    {
        // A cursor at the end gives null even for a looping sound; the wrap is left to ReadFrame.
        if (cursor < 0 || cursor >= m_LengthFrames)
            return nullptr;
        count = static_cast<size_t>(m_LengthFrames - cursor);
        return m_Samples.data() + static_cast<size_t>(cursor) * static_cast<size_t>(m_Channels);
    }
    if (m_BlockPosition >= m_BlockFrames)
        return nullptr;
    // With 4000 of a block's 4096 frames used, 96 are offered; the next ReadFrame after those
    // refills the block.
    count = m_BlockFrames - m_BlockPosition;
    return m_Block.data() + m_BlockPosition * static_cast<size_t>(m_Channels);
}

void Sound::SkipFrames(int64_t& cursor, size_t count)
{
    // A stream's place in its block moves along with the cursor. The count is not checked here, so
    // it must not exceed what PeekFrames gave.
    if (m_Decoder != nullptr)
        m_BlockPosition += count;
    cursor += static_cast<int64_t>(count);
}

bool Sound::SeekFrame(int64_t frame, int64_t& cursor)
{
    // A length of 0 sets no upper limit here. Seeking exactly to the end is allowed; for a sample
    // the next ReadFrame then ends or wraps.
    if (frame < 0 || (m_LengthFrames > 0 && frame > m_LengthFrames))
        return false;
    if (m_Decoder != nullptr)
    {
        if (!m_Decoder->Seek(frame))
            return false;
        // Dropping the buffered frames makes the next ReadFrame decode from the new place. After a
        // failed seek the block and cursor stay as they were.
        m_BlockPosition = 0;
        m_BlockFrames = 0;
    }
    cursor = frame;
    return true;
}

} // namespace AudioKit
