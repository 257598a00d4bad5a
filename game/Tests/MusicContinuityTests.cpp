// Music continuity: across a pause a source under way plays on from its place, a stopped one
// stays stopped, a second resume restores again, and a scene without sources keeps nothing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
constexpr int kTypeWAV = 20;
constexpr int kFormatPCM16 = 2;
constexpr int kSampleRate = 8000;

class MusicContinuityTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        audio = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = audio;
        audio->PostLoadAwake(kAwakeDefault);
        // Twenty seconds of a constant level: long enough to be placed at 12.5 s.
        const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(20 * kSampleRate, 4000), 1, kSampleRate);
        clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
        ASSERT_TRUE(clip->InitFromMemory(wav.data(), wav.size(), false, false, false, false, kTypeWAV, kFormatPCM16));
    }

    void TearDown() override
    {
        GameScriptFixture::TearDown();
        DestroyObjectNow(clip);
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = nullptr;
        DestroyObjectNow(audio);
    }

    AudioManager* audio = nullptr;
    AudioClip* clip = nullptr;
};
} // namespace

TEST_F(MusicContinuityTest, SourcesUnderWayPlayOnFromTheirPlaceAfterAPause)
{
    // "underPlaying idlePlaying underTime": after the pause (with the state count), after the
    // resume, and after a second resume of a source stopped in between.
    EXPECT_EQ(Probe("MusicProbes", "Continue"), "00 0 2|10 12.5|10 12.5");
}

TEST_F(MusicContinuityTest, NoSourcesMeansNothingKept)
{
    EXPECT_EQ(Probe("MusicProbes", "Empty"), "1");
}
