// Audio clips: stored data becoming kit sounds, the field lists, stream instances per playback,
// user-fed clips and the Ogg Vorbis first-page check.
#include "Runtime/Audio/AudioClipStreaming.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"

#include <cmath>
#include <numbers>

namespace
{
// Both sides carry the same value: frame i fills elements 2i and 2i + 1, so 4000 frames give 8000
// floats. One sine period takes 50 frames and peaks at 0.4.
std::vector<float> StereoSine(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i) * 2] = samples[static_cast<size_t>(i) * 2 + 1] =
            0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 50.0));
    return samples;
}
} // namespace

// Writes a clip out and reads it into a fresh object. Rate, channel count and length have no
// fields of their own in the stored list, so the loaded clip has to get them from its audio data:
// 11025 frames at 22050 Hz make the 0.5 seconds.
TEST_F(AudioTest, ClipReadFromStoredDataBecomesAKitSoundWithItsFormat)
{
    AudioClip* original = MakeClip(MakeWAV(MakeSineSamples(11025, 2, 100, 0.5f), 2, 22050), kTypeWAV, true);
    original->SetName("chime");
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*original, bytes, 0);

    auto* loaded = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
    m_Objects.push_back(loaded);
    ReadObjectFromBuffer(*loaded, bytes, 0);
    // Has to follow the read, because the sound is made from the stored bytes and the new object
    // has none until then.
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    ASSERT_NE(loaded->GetSound(), nullptr);
    EXPECT_STREQ(loaded->GetName(), "chime");
    EXPECT_EQ(loaded->GetFrequency(), 22050);
    EXPECT_EQ(loaded->GetChannelCount(), 2);
    EXPECT_EQ(loaded->GetBitsPerSample(), 16);
    EXPECT_EQ(loaded->GetSampleCount(), 11025u);
    EXPECT_FLOAT_EQ(loaded->GetLengthSeconds(), 0.5f);
    EXPECT_TRUE(loaded->Is3D());
    EXPECT_EQ(loaded->GetLoadState(), AudioClip::kLoaded);
}

// Each entry reads name:type:flags, in the order the transfer functions visit the fields. Stored
// data depends on that order, so moving, renaming, retyping or inserting a field fails the
// comparison.
TEST_F(AudioTest, FieldListsOfTheAudioClassesKeepTheirStoredOrder)
{
    auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
    m_Objects.push_back(clip);
    EXPECT_EQ(ChildrenOf(FieldTree(*clip)),
              (std::vector<std::string>{"m_Name:string:1", "m_Format:SInt32:16", "m_Type:SInt32:16", "m_3D:bool:16",
                                        "m_UseHardware:bool:16", "m_AudioData:vector:0", "m_Stream:bool:16"}));
    EXPECT_EQ(ChildrenOf(FieldTree(*audio)),
              (std::vector<std::string>{"m_Volume:float:2048", "m_SpeedOfSound:float:0", "Doppler Factor:float:0",
                                        "Default Speaker Mode:SInt32:0", "Rolloff Scale:float:0",
                                        "iOS DSP Buffer Size:int:0"}));
    AudioSource* source = MakeSource(nullptr);
    // After the behaviour's own two fields.
    const auto tree = ChildrenOf(FieldTree(*source));
    const std::vector<std::string> sourceFields(tree.begin() + 2, tree.end());
    // The names are those passed to AudioSource::Transfer, not the member names: m_Loop is stored
    // as "Loop" and m_Pan as "Pan2D". Align calls add no entry, rolloffMode shows SInt32 because
    // it goes through TransferSInt32, and members that Transfer leaves out, such as the cone
    // angles, must not appear.
    const std::vector<std::string> expected{"m_audioClip:PPtr<AudioClip>:2",
                                            "m_PlayOnAwake:bool:2048",
                                            "m_Volume:float:0",
                                            "m_Pitch:float:0",
                                            "Loop:bool:0",
                                            "Mute:bool:0",
                                            "Priority:int:0",
                                            "DopplerLevel:float:0",
                                            "MinDistance:float:0",
                                            "MaxDistance:float:0",
                                            "Pan2D:float:0",
                                            "rolloffMode:SInt32:0",
                                            "BypassEffects:bool:0",
                                            "rolloffCustomCurve:AnimationCurve:0",
                                            "panLevelCustomCurve:AnimationCurve:0",
                                            "spreadCustomCurve:AnimationCurve:0"};
    EXPECT_EQ(sourceFields, expected);
}

// Having no stored bytes is a valid state, not an error: the awake call leaves the sound null and
// the manager's error code at 0, and a request for a channel gives a null one.
TEST_F(AudioTest, ClipWithoutDataGetsNoSoundAndMakesNoKitCall)
{
    auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
    m_Objects.push_back(clip);
    clip->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(clip->GetSound(), nullptr);
    EXPECT_EQ(audio->GetLastErrorCode(), 0);
    EXPECT_TRUE(clip->CreateChannel().IsNull());
}

TEST_F(AudioTest, SampleClipPlaysOnManyChannelsAtOnce)
{
    AudioClip* clip = MakeConstantClip(1000);
    const AudioKit::Channel a = clip->CreateChannel();
    const AudioKit::Channel b = clip->CreateChannel();
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    EXPECT_NE(a, b);
    // Zero because a sample clip needs no separate instance per playback, unlike the streamed clip
    // of the next test.
    EXPECT_EQ(clip->GetStreamInstanceCount(), 0u);
}

TEST_F(AudioTest, SoftwareStreamHoldsOneInstancePerPlaybackAndReusesEndedOnes)
{
    AudioClip* clip = MakeClip(EncodeOggVorbis(StereoSine(4000), 2, 44100), kTypeOggVorbis, false, true);
    // One instance exists before anything plays, and the first playback takes it, so three
    // playbacks end at three instances and not four.
    ASSERT_EQ(clip->GetStreamInstanceCount(), 1u);
    EXPECT_EQ(clip->GetSampleCount(), 4000u);
    AudioKit::Channel channels[3];
    for (AudioKit::Channel& channel : channels)
    {
        channel = clip->CreateChannel();
        ASSERT_FALSE(channel.IsNull());
        // Each channel is set running before the next is requested, so no earlier instance has
        // ended and none can be reused within the loop.
        channel.setPaused(false);
    }
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    // Ends one playback while two go on. The fourth request must then take over this channel's
    // slot and its instance, which keeps the count at 3.
    channels[0].stop();
    const AudioKit::Channel fourth = clip->CreateChannel();
    EXPECT_FALSE(fourth.IsNull());
    EXPECT_EQ(fourth.GetSlot(), channels[0].GetSlot());
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
}

TEST_F(AudioTest, UserFedClipPlaysQueuedPCMAndReportsNoLength)
{
    auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
    m_Objects.push_back(clip);
    // With no download object and the second argument true, the clip gets a sound at once, 22050
    // Hz mono, and is ready to play although nothing is queued.
    clip->SetDownload(nullptr, true);
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetFrequency(), 22050);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetSampleCount(), 0u);
    EXPECT_EQ(clip->GetLengthSeconds(), 0.0f);
    EXPECT_TRUE(clip->IsReadyToPlay());

    // A request is served only in full.
    const std::vector<int16_t> pcm(4096, 16384);
    clip->QueuePCMData(reinterpret_cast<const uint8_t*>(pcm.data()), 100);
    uint8_t block[200];
    // Only 100 bytes are queued, so a request for 200 fails. It must also leave those bytes in the
    // queue, since the next request takes exactly 100 and succeeds.
    EXPECT_FALSE(clip->PopPCMData(block, 200));
    EXPECT_TRUE(clip->PopPCMData(block, 100));

    // The size is in bytes: 4096 samples of two bytes make 8192. Each sample is 16384 of 32768,
    // which is the 0.5 expected from the mix.
    clip->QueuePCMData(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2);
    AudioSource* source = MakeSource(clip);
    // The source holding this clip keeps its pitch at 3 at most, so 5 reads back as 3.
    source->SetPitch(5.0f);
    EXPECT_EQ(source->GetPitch(), 3.0f);
    source->SetPitch(2.0f);
    source->Play();
    audio->Update();
    EXPECT_NEAR(Mix(8)[4], 0.5f, 1e-5f);
}

TEST_F(AudioTest, OggVorbisFirstPageCheck)
{
    const auto ogg = EncodeOggVorbis(StereoSine(1000), 2, 44100);
    ASSERT_GE(ogg.size(), 40u);
    EXPECT_TRUE(CheckOggVorbisHeader(ogg.data(), ogg.size()));
    // The check needs at least 40 bytes: the same valid data is refused when its length is given
    // as 39.
    EXPECT_FALSE(CheckOggVorbisHeader(ogg.data(), 39));
    struct Change
    {
        size_t offset;
        uint8_t value;
    };
    // Not the capture pattern, a stream version, no beginning-of-stream bit, a continued
    // page, an end-of-stream page, not the identification header, not "vorbis".
    for (const Change change :
         {Change{0, 'X'}, Change{4, 1}, Change{5, 0}, Change{5, 3}, Change{5, 6}, Change{28, 3}, Change{29, 'V'}})
    {
        // A fresh copy for each case, so exactly one byte differs from the valid page. Byte 5
        // holds flag bits: 3 is continued plus beginning, 6 is beginning plus end. Byte 28 is the
        // first one after the page header and its single segment entry.
        std::vector<uint8_t> bytes(ogg.begin(), ogg.begin() + 40);
        bytes[change.offset] = change.value;
        EXPECT_FALSE(CheckOggVorbisHeader(bytes.data(), bytes.size())) << change.offset;
    }
}
