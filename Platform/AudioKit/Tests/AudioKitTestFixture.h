// A system on the manual output, so that tests mix exactly the frames they ask for, with
// helpers to make sounds from test data and to mix into a buffer.
#pragma once

#include "Platform/AudioKit/Channel.h"
#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"

#include <gtest/gtest.h>

#include <vector>

// Gives each test a fresh system with 16 channels and releases it afterwards. A test makes a sound
// from bytes in memory, plays it and pulls frames with Mix; time passes only through those calls,
// so results do not depend on a clock or an audio device.
class AudioKitTest : public ::testing::Test
{
protected:
    void SetUp() override { StartSystem(16); }
    void TearDown() override
    {
        if (m_System != nullptr)
            m_System->release();
    }

    // Can be called again inside a test for another channel count; the earlier system is released
    // first, so its sounds and channels must not be used afterwards.
    void StartSystem(int channels)
    {
        if (m_System != nullptr)
            m_System->release();
        // Set before the system is created, since System::Mix refuses to work on any other output.
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        ASSERT_EQ(AudioKit::System_Create(&m_System), AudioKit::kOK);
        ASSERT_EQ(m_System->init(channels, 0, nullptr), AudioKit::kOK);
    }

    // A test of a failing load passes the error it expects; sound starts as null for that case.
    AudioKit::Sound* CreateFromMemory(const std::vector<uint8_t>& bytes, uint32_t mode,
                                      AudioKit::Result expected = AudioKit::kOK)
    {
        AudioKit::CreateSoundExInfo info;
        info.cbsize = sizeof(info);
        // The data carries no terminator, so its size has to be passed along.
        info.length = static_cast<unsigned int>(bytes.size());
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(bytes.data()),
                                        mode | AudioKit::kModeOpenMemory | AudioKit::kMode2D, &info, &sound),
                  expected);
        return sound;
    }

    AudioKit::Sound* CreateWAVSound(const std::vector<int16_t>& samples, int channels, uint32_t mode = 0)
    {
        return CreateFromMemory(MakeWAV(samples, channels, 44100), mode);
    }

    AudioKit::Channel Play(AudioKit::Sound* sound, bool paused = false)
    {
        AudioKit::Channel channel;
        EXPECT_EQ(m_System->playSound(AudioKit::kChannelFree, sound, paused, &channel), AudioKit::kOK);
        return channel;
    }

    // Interleaved stereo.
    std::vector<float> Mix(unsigned int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(m_System->Mix(frames, out.data()), AudioKit::kOK);
        return out;
    }

    // A handle whose voice has ended may give an error instead of a false flag; both count as not
    // live.
    static bool IsLive(const AudioKit::Channel& channel)
    {
        bool playing = false;
        return channel.isPlaying(&playing) == AudioKit::kOK && playing;
    }

    // Owned by the fixture, which releases it in StartSystem and TearDown.
    AudioKit::System* m_System = nullptr;
};

// Scales a 16-bit sample to the mixer's float range for comparison: 16384 gives 0.5 and -32768
// gives -1, while 32767 stays just below 1.
inline float Sample(int16_t value)
{
    return static_cast<float>(value) / 32768.0f;
}
