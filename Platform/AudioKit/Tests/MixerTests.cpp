// The mixer: samples reach the output unchanged at rate 1, and volume, pan, mute, frequency,
// loop, pause, delay, channel groups, stealing, stale handles and 3D rolloff shape them.
#include "Platform/AudioKit/Tests/AudioKitTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace AudioKit;

namespace
{
constexpr int kFrames = 1000;
// Much finer than one 16-bit step (about 0.00003), so a sample that is off by one fails.
constexpr float kTolerance = 1e-6f;

std::vector<int16_t> Sine()
{
    // Ten whole cycles in 1000 frames at half of full scale.
    return MakeSineSamples(kFrames, 1, 100, 0.5f);
}

std::vector<int16_t> Constant(int16_t value, int frames = kFrames)
{
    return std::vector<int16_t>(static_cast<size_t>(frames), value);
}
} // namespace

TEST_F(AudioKitTest, MonoSampleMixesUnchangedToBothSidesAndEndsAfterItsLength)
{
    const auto samples = Sine();
    const Channel channel = Play(CreateWAVSound(samples, 1));
    const auto out = Mix(kFrames + 200);
    for (int i = 0; i < kFrames; ++i)
    {
        ASSERT_NEAR(out[i * 2], Sample(samples[i]), kTolerance) << i;
        ASSERT_NEAR(out[i * 2 + 1], Sample(samples[i]), kTolerance) << i;
    }
    // The 200 frames past the end must be exactly silent, not just quiet.
    for (int i = kFrames; i < kFrames + 200; ++i)
        ASSERT_EQ(out[i * 2], 0.0f) << i;
    // A channel that reaches its end gives up its handle by itself, so the query returns an error
    // instead of success with false.
    bool playing = true;
    EXPECT_EQ(channel.isPlaying(&playing), kErrInvalidHandle);
}

TEST_F(AudioKitTest, VolumePanAndMuteScaleTheSides)
{
    struct Case
    {
        float volume;
        float pan;
        bool mute;
        float left;
        float right;
    };
    // Pan lowers the side it moves away from and leaves the other whole: -0.5 keeps the left at
    // 0.5 and halves the right to 0.25. A volume of 2 comes out as 0.5, the same as volume 1,
    // since it is held to that limit.
    const Case cases[] = {
        {1.0f, 0.0f, false, 0.5f, 0.5f},   {0.5f, 0.0f, false, 0.25f, 0.25f}, {1.0f, 1.0f, false, 0.0f, 0.5f},
        {1.0f, -0.5f, false, 0.5f, 0.25f}, {1.0f, 0.0f, true, 0.0f, 0.0f},    {2.0f, 0.0f, false, 0.5f, 0.5f},
    };
    Sound* sound = CreateWAVSound(Constant(16384), 1);
    for (const Case& c : cases)
    {
        Channel channel = Play(sound, true);
        channel.setVolume(c.volume);
        channel.setPan(c.pan);
        channel.setMute(c.mute);
        channel.setPaused(false);
        const auto out = Mix(10);
        // Values 10 and 11 are the left and right of frame 5.
        EXPECT_NEAR(out[10], c.left, kTolerance) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[11], c.right, kTolerance) << c.volume << " " << c.pan;
        // Just 10 of the 1000 frames have played; left running, the channel would add to the next
        // case.
        channel.stop();
    }
}

TEST_F(AudioKitTest, DoubleFrequencyPlaysEverySecondFrameInHalfTheTime)
{
    const auto samples = Sine();
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    channel.setFrequency(2.0f * 44100.0f);
    channel.setPaused(false);
    // At two frames a step, 499 outputs reach frame 998, which is still inside the sound. One more
    // output plays it and steps to 1000, past the end, so the channel is live before the extra mix
    // and gone after it.
    const auto out = Mix(kFrames / 2 - 1);
    for (int i = 0; i < kFrames / 2 - 1; ++i)
        ASSERT_NEAR(out[i * 2], Sample(samples[i * 2]), kTolerance) << i;
    EXPECT_TRUE(IsLive(channel));
    Mix(1);
    EXPECT_FALSE(IsLive(channel));
}

TEST_F(AudioKitTest, HalfFrequencyInterpolatesBetweenFrames)
{
    const auto samples = Sine();
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    channel.setFrequency(22050.0f);
    channel.setPaused(false);
    const auto out = Mix(20);
    // Output n reads the sound at n / 2: output 2 falls on frame 1, output 3 at 1.5, the mean of
    // frames 1 and 2.
    EXPECT_NEAR(out[2 * 2], Sample(samples[1]), kTolerance);
    EXPECT_NEAR(out[3 * 2], 0.5f * (Sample(samples[1]) + Sample(samples[2])), kTolerance);
}

TEST_F(AudioKitTest, LoopingWrapsToTheStartAndKeepsPlaying)
{
    const auto samples = Sine();
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    channel.setMode(kModeLoopNormal);
    channel.setPaused(false);
    const auto out = Mix(2500);
    for (int i = 0; i < 2500; ++i)
        ASSERT_NEAR(out[i * 2], Sample(samples[i % kFrames]), kTolerance) << i;
    EXPECT_TRUE(IsLive(channel));
    unsigned int position = 0;
    EXPECT_EQ(channel.getPosition(&position, kTimeUnitPCM), kOK);
    // 2500 frames are two full passes and 500 frames of the third; the position counts within the
    // sound and not since the start.
    EXPECT_EQ(position, 500u);
}

TEST_F(AudioKitTest, PauseHoldsThePositionAndResumesFromIt)
{
    const auto samples = Sine();
    Channel channel = Play(CreateWAVSound(samples, 1));
    Mix(300);
    channel.setPaused(true);
    const auto silent = Mix(400);
    for (float v : silent)
        ASSERT_EQ(v, 0.0f);
    unsigned int position = 0;
    channel.getPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(position, 300u);
    channel.setPaused(false);
    const auto out = Mix(10);
    // The 400 silent frames do not count, so the third frame after resuming is 300 + 2.
    EXPECT_NEAR(out[2 * 2], Sample(samples[302]), kTolerance);
}

TEST_F(AudioKitTest, SetPositionStartsFromThatFrame)
{
    const auto samples = Sine();
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    EXPECT_EQ(channel.setPosition(250, kTimeUnitPCM), kOK);
    // One past the last frame is refused, and the refusal leaves the earlier position of 250 in
    // force.
    EXPECT_EQ(channel.setPosition(kFrames, kTimeUnitPCM), kErrInvalidParam);
    channel.setPaused(false);
    const auto out = Mix(4);
    EXPECT_NEAR(out[0], Sample(samples[250]), kTolerance);
}

TEST_F(AudioKitTest, DelayedStartWaitsForTheDSPClock)
{
    const auto samples = Sine();
    // Moves the clock off 0, so that a start time taken as relative to now would give 164 silent
    // frames instead of 100 and fail.
    Mix(64);
    unsigned int high = 0;
    unsigned int low = 0;
    m_System->getDSPClock(&high, &low);
    EXPECT_EQ(low, 64u);
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    // The start is an absolute clock time, 64 + 100 = 164. It is set while the channel is paused
    // so that no frame plays before the delay is in force.
    channel.setDelay(kDelayDSPClockStart, high, low + 100);
    channel.setPaused(false);
    const auto out = Mix(200);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(out[i * 2], 0.0f) << i;
    for (int i = 100; i < 200; ++i)
        ASSERT_NEAR(out[i * 2], Sample(samples[i - 100]), kTolerance) << i;
}

TEST_F(AudioKitTest, NestedGroupsMultiplyVolumeAndPitchAndPauseTheirChannels)
{
    const auto samples = Sine();
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("parent", &parent), kOK);
    ASSERT_EQ(m_System->createChannelGroup("child", &child), kOK);
    ASSERT_EQ(parent->addGroup(child), kOK);
    // The child already hangs under the parent, so this would close a loop in the group tree.
    EXPECT_EQ(child->addGroup(parent), kErrInvalidParam);
    parent->setVolume(0.5f);
    child->setVolume(0.5f);
    child->setPitch(2.0f);
    Channel channel = Play(CreateWAVSound(samples, 1), true);
    channel.setChannelGroup(child);
    channel.setPaused(false);
    auto out = Mix(10);
    // Volumes multiply down the tree, 0.5 * 0.5 = 0.25, and the child's pitch of 2 puts output 3
    // on frame 6.
    EXPECT_NEAR(out[3 * 2], 0.25f * Sample(samples[6]), kTolerance);

    parent->setPaused(true);
    out = Mix(10);
    EXPECT_EQ(out[0], 0.0f);
    parent->setPaused(false);
    out = Mix(1);
    // The first mix moved 10 * 2 = 20 frames and the paused one none, so play goes on at frame 20.
    EXPECT_NEAR(out[0], 0.25f * Sample(samples[20]), kTolerance);

    // Releasing a group hands its channels to the master group.
    child->release();
    out = Mix(1);
    // The step from 20 to 22 was taken while the pitch of 2 still held; the frame itself is mixed
    // after the release, without either group's volume.
    EXPECT_NEAR(out[0], Sample(samples[22]), kTolerance);
}

TEST_F(AudioKitTest, FullSystemStealsTheLeastImportantChannel)
{
    // Starts the system with room for two channels, so the third sound has to take one over.
    StartSystem(2);
    Sound* sound = CreateWAVSound(Constant(1000), 1);
    Channel important = Play(sound);
    // A lower number is more important: 0 outranks 200, and the channel at 200 is the one given
    // up.
    important.setPriority(0);
    Channel minor = Play(sound);
    minor.setPriority(200);
    Channel third = Play(sound);
    EXPECT_FALSE(IsLive(minor));
    EXPECT_TRUE(IsLive(important));
    EXPECT_TRUE(IsLive(third));

    // Both live channels, at 0 and 10, now outrank a new sound, so it gets no channel and the call
    // fails instead of cutting one off.
    third.setPriority(10);
    Channel refused;
    EXPECT_EQ(m_System->playSound(kChannelFree, sound, false, &refused), kErrChannelAlloc);
}

TEST_F(AudioKitTest, StaleHandleDoesNotReachTheChannelThatReusesItsSlot)
{
    Sound* sound = CreateWAVSound(Constant(1000), 1);
    Channel first = Play(sound);
    ASSERT_EQ(first.stop(), kOK);
    Channel second = Play(sound);
    // Both handles name the same slot, so a slot number alone cannot tell them apart; the old
    // handle must be refused all the same.
    EXPECT_EQ(second.GetSlot(), first.GetSlot());
    EXPECT_EQ(first.setVolume(0.0f), kErrInvalidHandle);
    // Starts at 0, the value the stale handle tried to set, so the 1 below must have been read
    // from the new channel.
    float volume = 0.0f;
    second.getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);

    // A reuse request takes the old slot when it is free.
    second.stop();
    // The handle passed in is both request and result: its slot says which channel to take, and
    // the call writes the new, live handle over it. The original handle stays stale.
    Channel reused = first;
    ASSERT_EQ(m_System->playSound(kChannelReuse, sound, false, &reused), kOK);
    EXPECT_EQ(reused.GetSlot(), first.GetSlot());
    EXPECT_TRUE(IsLive(reused));
}

namespace
{
// The callback is a plain function and cannot capture the test's variables, so it leaves what it
// saw here. The start value of -1 is no possible distance.
float g_RolloffDistance = -1.0f;
void* g_RolloffUserData = nullptr;

// Gives the same gain at whatever distance, so the level heard shows the callback's answer and not
// a distance curve.
float QuarterRolloff(Channel channel, float distance)
{
    g_RolloffDistance = distance;
    channel.getUserData(&g_RolloffUserData);
    return 0.25f;
}
} // namespace

TEST_F(AudioKitTest, CustomRolloffCallbackScalesThreeDChannels)
{
    m_System->set3DRolloffCallback(&QuarterRolloff);
    const Vector forward{0.0f, 0.0f, 1.0f};
    const Vector up{0.0f, 1.0f, 0.0f};
    const Vector origin{};
    m_System->set3DListenerAttributes(0, &origin, nullptr, &forward, &up);
    const auto bytes = MakeWAV(Constant(16384), 1, 44100);
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    // For a sound opened from memory the name argument points to the bytes themselves, and this
    // length tells how far they go.
    info.length = static_cast<unsigned int>(bytes.size());
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(bytes.data()),
                                    kModeOpenMemory | kMode3D | kMode3DCustomRolloff, &info, &sound),
              kOK);
    Channel channel = Play(sound, true);
    // Just the address of this variable matters, as a value the callback can hand back for
    // comparison.
    int owner = 0;
    channel.setUserData(&owner);
    const Vector ahead{0.0f, 0.0f, 5.0f};
    channel.set3DAttributes(&ahead, nullptr);
    channel.setPaused(false);
    auto out = Mix(4);
    EXPECT_FLOAT_EQ(g_RolloffDistance, 5.0f);
    EXPECT_EQ(g_RolloffUserData, &owner);
    // 0.5 from the sample times 0.25 from the callback, equal on both sides as the source is
    // straight ahead.
    EXPECT_NEAR(out[0], 0.125f, kTolerance);
    EXPECT_NEAR(out[1], 0.125f, kTolerance);

    // A source to the listener's right plays on the right side only.
    const Vector right{5.0f, 0.0f, 0.0f};
    channel.set3DAttributes(&right, nullptr);
    out = Mix(4);
    EXPECT_NEAR(out[0], 0.0f, kTolerance);
    // The source is still 5 units away, so the gain stays the same and just the side changes.
    EXPECT_NEAR(out[1], 0.125f, kTolerance);
}

TEST_F(AudioKitTest, WaveDataAndSpectrumReadTheLatestOutput)
{
    // A sine of 64 frames' period lands in bin 32 of a 1024-value spectrum (a 2048-frame FFT).
    const auto samples = MakeSineSamples(8192, 1, 64, 0.5f);
    Channel channel = Play(CreateWAVSound(samples, 1));
    // Filled with -1 so that the zeros of the first request can be told from a buffer left
    // untouched.
    std::vector<float> wave(256, -1.0f);
    // The channel records from its first request on.
    ASSERT_EQ(channel.getWaveData(wave.data(), 256, 0), kOK);
    EXPECT_EQ(wave[255], 0.0f);
    const auto out = Mix(4096);
    ASSERT_EQ(channel.getWaveData(wave.data(), 256, 0), kOK);
    // The last value is the newest: output frame 4095, left side.
    EXPECT_NEAR(wave[255], out[4095 * 2], kTolerance);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    ASSERT_EQ(master->getWaveData(wave.data(), 256, 1), kOK);
    // The first value is the oldest of the 256, frame 4096 - 256 = 3840; the 1 added picks the
    // right side.
    EXPECT_NEAR(wave[0], out[(4096 - 256) * 2 + 1], kTolerance);
    EXPECT_EQ(master->getWaveData(wave.data(), 20000, 0), kErrInvalidParam);

    std::vector<float> spectrum(1024);
    ASSERT_EQ(master->getSpectrum(spectrum.data(), 1024, 0, 0), kOK);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ(peak, 32);
    // The bin holds the sine's amplitude, 0.5, within a small margin.
    EXPECT_NEAR(spectrum[32], 0.5f, 0.05f);
    // Unlike 1024, 1000 is no power of two.
    EXPECT_EQ(master->getSpectrum(spectrum.data(), 1000, 0, 0), kErrInvalidParam);
    ChannelGroup* other = nullptr;
    m_System->createChannelGroup("other", &other);
    EXPECT_EQ(other->getWaveData(wave.data(), 256, 0), kErrUnsupported);
}

namespace
{
// A mono 3D sound of the samples, one unit ahead of a listener at the origin facing +z.
class ThreeDMixTest : public AudioKitTest
{
protected:
    Channel PlayAhead(const std::vector<int16_t>& samples)
    {
        const Vector forward{0.0f, 0.0f, 1.0f};
        const Vector up{0.0f, 1.0f, 0.0f};
        const Vector origin{};
        // Every call puts the listener back at the origin and at rest, so a test that wants a
        // moving listener has to set it after this method.
        m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up);
        const auto bytes = MakeWAV(samples, 1, 44100);
        AudioKit::CreateSoundExInfo info;
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(bytes.size());
        Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(bytes.data()), kModeOpenMemory | kMode3D, &info,
                                        &sound),
                  kOK);
        Channel channel = Play(sound, true);
        const Vector ahead{0.0f, 0.0f, 1.0f};
        channel.set3DAttributes(&ahead, &origin);
        // Handed back still paused, so that the test can set speed, cone or spread before the
        // first frame.
        return channel;
    }

    // The playback rate of a ramp sound (sample i holds i) over the first frames mixed: 1 when
    // it plays at its own rate.
    float RampRate(Channel& channel)
    {
        channel.setPaused(false);
        const auto out = Mix(1000);
        channel.stop();
        // Output 999 at rate r reads the ramp at 999 * r, so its value over 999 is the rate: at
        // 1.25 it reads 1248.75. This holds while the left side plays at full gain and the ramp's
        // 4000 frames last; interpolation is exact on a straight line.
        return out[999 * 2] * 32768.0f / 999.0f;
    }

    // 4000 frames keep the values inside 16 bits and leave the fastest case, 1250 frames, well
    // short of the end.
    static std::vector<int16_t> Ramp()
    {
        std::vector<int16_t> samples(4000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(i);
        return samples;
    }
};
} // namespace

TEST_F(ThreeDMixTest, MovingSourcesAndListenersShiftThePitch)
{
    struct Case
    {
        const char* what;
        Vector sourceVelocity;
        Vector listenerVelocity;
        float dopplerLevel;
        float dopplerScale;
        float rate;
    };
    // The speed of sound is 340 units a second: (340 - listener's speed away) / (340 - source's
    // speed toward the listener).
    const Case cases[] = {
        {"still", {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 1.0f},
        {"source approaching", {0, 0, -34}, {0, 0, 0}, 1.0f, 1.0f, 340.0f / 306.0f},
        {"source leaving", {0, 0, 34}, {0, 0, 0}, 1.0f, 1.0f, 340.0f / 374.0f},
        {"listener approaching", {0, 0, 0}, {0, 0, 34}, 1.0f, 1.0f, 374.0f / 340.0f},
        {"passing sideways", {34, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 1.0f},
        {"level 0", {0, 0, -34}, {0, 0, 0}, 0.0f, 1.0f, 1.0f},
        {"level 2", {0, 0, -34}, {0, 0, 0}, 2.0f, 1.0f, 340.0f / 272.0f},
        {"scale 2", {0, 0, -34}, {0, 0, 0}, 1.0f, 2.0f, 340.0f / 272.0f},
    };
    for (const Case& c : cases)
    {
        // Set for each case because the scale belongs to the system and would carry over into the
        // next one.
        m_System->set3DSettings(c.dopplerScale, 1.0f, 1.0f);
        Channel channel = PlayAhead(Ramp());
        const Vector ahead{0.0f, 0.0f, 1.0f};
        channel.set3DAttributes(&ahead, &c.sourceVelocity);
        channel.set3DDopplerLevel(c.dopplerLevel);
        const Vector up{0.0f, 1.0f, 0.0f};
        const Vector forward{0.0f, 0.0f, 1.0f};
        const Vector origin{};
        // Has to follow PlayAhead, which sets the listener's velocity to zero.
        m_System->set3DListenerAttributes(0, &origin, &c.listenerVelocity, &forward, &up);
        EXPECT_NEAR(RampRate(channel), c.rate, 2e-3f) << c.what;
    }
}

TEST_F(ThreeDMixTest, ConesQuietTheSourceAwayFromTheirAxisAndSpreadCentresIt)
{
    // A source with an inside angle of 90 and an outside angle of 270 degrees, outside volume
    // 0.25: facing the listener, sideways (180 degrees wide) and facing away.
    struct Cone
    {
        Vector orientation;
        float gain;
    };
    // The angles are full widths, so the gain is whole up to 45 degrees off the axis and 0.25 from
    // 135 on. Sideways is 90 degrees off, halfway between: 1 - 0.5 * (1 - 0.25) = 0.625. An
    // orientation of zero length has no axis and leaves the source at full gain.
    const Cone cones[] = {{{0, 0, -1}, 1.0f}, {{1, 0, 0}, 0.625f}, {{0, 0, 1}, 0.25f}, {{0, 0, 0}, 1.0f}};
    for (const Cone& cone : cones)
    {
        Channel channel = PlayAhead(Constant(16384));
        channel.set3DConeSettings(90.0f, 270.0f, 0.25f);
        channel.set3DConeOrientation(&cone.orientation);
        channel.setPaused(false);
        const auto out = Mix(4);
        EXPECT_NEAR(out[0], 0.5f * cone.gain, 1e-5f) << cone.orientation.x << " " << cone.orientation.z;
        EXPECT_NEAR(out[1], 0.5f * cone.gain, 1e-5f);
        channel.stop();
    }

    // A source on the right: heard on the right only, and from the left too as it spreads.
    for (const auto& [spread, left] : {std::pair{0.0f, 0.0f}, {180.0f, 0.25f}, {360.0f, 0.5f}})
    {
        Channel channel = PlayAhead(Constant(16384));
        const Vector right{1.0f, 0.0f, 0.0f};
        channel.set3DAttributes(&right, nullptr);
        channel.set3DSpread(spread);
        channel.setPaused(false);
        const auto out = Mix(4);
        // The far side grows with the spread, from silent at 0 through half the near side's level
        // at 180 to equal at 360, while the near side keeps its 0.5.
        EXPECT_NEAR(out[0], left, 1e-5f) << spread;
        EXPECT_NEAR(out[1], 0.5f, 1e-5f) << spread;
        channel.stop();
    }
}

namespace
{
// The mixer's resampling one output frame at a time: frame a at the play position and frame b
// after it, mixed in the ratio of the place between them, which moves by the channel's rate over
// the output's; with loop the frames wrap to the start, without it the channel ends after its
// last frame.
class ReferenceVoice
{
public:
    // Keeps a reference to the frames, not a copy, so they must outlive the voice; there must be
    // at least one.
    ReferenceVoice(const std::vector<float>& frames, int channels, bool loop)
        : m_Frames(frames), m_Channels(channels), m_Loop(loop)
    {
    }

    // Mixes outputs frames at the gain and rate into out (interleaved stereo, added from 0).
    void Mix(size_t outputs, float gain, float rate, std::vector<float>& out)
    {
        // The output is cleared on each call, but play position, fraction and the two held frames
        // carry over, so successive calls continue one another. Once the voice has ended, the rest
        // stays silent.
        out.assign(outputs * 2, 0.0f);
        if (!m_Primed)
            Prime();
        const double step = static_cast<double>(rate) / 44100.0;
        // Mono has one value a frame, so both sides read index 0.
        const int second = m_Channels > 1 ? 1 : 0;
        for (size_t i = 0; i < outputs && !m_Ended; ++i)
        {
            const float f = static_cast<float>(m_Frac);
            // The result is compared bit for bit, so the order of these operations matters: a form
            // that is equal on paper, such as a * (1 - f) + b * f, may round differently.
            out[i * 2] += (m_A[0] + (m_B[0] - m_A[0]) * f) * gain;
            out[i * 2 + 1] += (m_A[second] + (m_B[second] - m_A[second]) * f) * gain;
            // A rate above the output's can pass several frames in one step: at 61000 the step is
            // about 1.38, so a fraction of 0.8 becomes 2.18 and advances twice, leaving 0.18.
            for (m_Frac += step; m_Frac >= 1.0 && !m_Ended;)
            {
                m_Frac -= 1.0;
                Advance();
            }
        }
    }

    bool Ended() const { return m_Ended; }
    // The index of frame a, the one being heard, and not of the next frame to read, which runs
    // ahead of it.
    int64_t Position() const { return m_Position; }

private:
    int64_t Length() const { return static_cast<int64_t>(m_Frames.size()) / m_Channels; }

    bool Read(float* frame)
    {
        // Without loop a read past the end leaves the frame untouched and reports false; with loop
        // it starts again at frame 0, so frame b can already be the first frame while a is the
        // last.
        if (m_Cursor >= Length())
        {
            if (!m_Loop)
                return false;
            m_Cursor = 0;
        }
        for (int c = 0; c < m_Channels; ++c)
            frame[c] = m_Frames[static_cast<size_t>(m_Cursor * m_Channels + c)];
        ++m_Cursor;
        return true;
    }

    void Prime()
    {
        m_Primed = true;
        Read(m_A);
        // A sound of a single frame without loop has no second one; frame b then keeps its initial
        // zeros.
        m_BValid = Read(m_B);
    }

    void Advance()
    {
        // The voice ends one step after frame b runs out, so that the last frame still gets its
        // full turn as frame a.
        if (!m_BValid)
        {
            m_Ended = true;
            return;
        }
        m_A[0] = m_B[0];
        m_A[1] = m_B[1];
        // Wraps with the loop, to match a position that counts within the sound.
        if (++m_Position >= Length() && m_Loop)
            m_Position -= Length();
        m_BValid = Read(m_B);
        // Past the last frame there is silence to blend toward; without this, b would still hold
        // the last frame and the end would not fade.
        if (!m_BValid)
            m_B[0] = m_B[1] = 0.0f;
    }

    const std::vector<float>& m_Frames;
    int m_Channels;
    bool m_Loop;
    bool m_Primed = false;
    bool m_Ended = false;
    bool m_BValid = false;
    int64_t m_Cursor = 0;
    int64_t m_Position = 0;
    // Where the output lies between frames a and b, below 1 while the voice is live. Kept in
    // double across calls and narrowed to float just for the mixing.
    double m_Frac = 0.0;
    float m_A[2] = {0.0f, 0.0f};
    float m_B[2] = {0.0f, 0.0f};
};

// Samples that differ from frame to frame and between the sides.
std::vector<int16_t> Varied(int frames, int channels)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    // The remainder is 0 to 20000, so the values run from -10000 to 10000 and fit 16 bits. They
    // come from the index alone and are the same in every run.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>((i * 7919 + i / 3 * 104729) % 20001) - 10000);
    return samples;
}

// Stricter than ==: 0 and -0 compare equal as floats but differ here.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
} // namespace

TEST_F(AudioKitTest, MixedFramesMatchTheOneFrameAtATimeResamplingBitForBit)
{
    constexpr int kSoundFrames = 523;
    // Each mix call: its length in output frames, the channel's volume and rate. The calls run
    // past the sound's end or its loop point and change the gain and the rate in between.
    struct Step
    {
        unsigned int frames;
        float volume;
        float rate;
    };
    struct Case
    {
        const char* what;
        int channels;
        bool loop;
        bool stream;
        std::vector<Step> steps;
    };
    // The calls end at frames 200, 450 and 850, so the 523-frame sound ends or wraps inside the
    // third.
    const std::vector<Step> ownRate = {{200, 1.0f, 44100.0f}, {250, 0.5f, 44100.0f}, {400, 0.75f, 44100.0f}};
    const std::vector<Step> halfRate = {{333, 1.0f, 22050.0f}, {500, 0.3f, 22050.0f}, {600, 0.8f, 22050.0f}};
    // The first call moves about 205 frames (301 * 30000 / 44100) and the second about 355 more,
    // which passes 523 in the middle of a call and at a rate that skips frames.
    const std::vector<Step> changingRate = {
        {301, 1.0f, 30000.0f}, {257, 0.6f, 61000.0f}, {199, 0.9f, 44100.0f}, {640, 0.4f, 13000.0f}};
    const Case cases[] = {
        {"mono sample at its rate", 1, false, false, ownRate},
        {"stereo sample at its rate", 2, false, false, ownRate},
        {"mono sample at its rate, looping", 1, true, false, ownRate},
        {"stereo sample at half rate, looping", 2, true, false, halfRate},
        {"mono sample at half rate", 1, false, false, halfRate},
        {"stereo sample, rate changing, looping", 2, true, false, changingRate},
        {"mono sample, rate changing", 1, false, false, changingRate},
        {"stereo stream at its rate", 2, false, true, ownRate},
        {"mono stream at half rate, looping", 1, true, true, halfRate},
        {"stereo stream, rate changing, looping", 2, true, true, changingRate},
    };
    for (const Case& c : cases)
    {
        const std::vector<int16_t> samples = Varied(kSoundFrames, c.channels);
        std::vector<float> frames(samples.size());
        std::transform(samples.begin(), samples.end(), frames.begin(), Sample);
        const std::vector<uint8_t> wav = MakeWAV(samples, c.channels, 44100);
        CreateSoundExInfo info;
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(wav.size());
        // Stream blocks end in the middle of mix calls.
        info.decodebuffersize = 97;
        Sound* sound = nullptr;
        const uint32_t mode = kModeOpenMemory | kMode2D | (c.stream ? kModeCreateStream : 0u);
        ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(wav.data()), mode, &info, &sound), kOK);
        Channel channel = Play(sound, true);
        channel.setMode(c.loop ? kModeLoopNormal : kModeLoopOff);
        channel.setPaused(false);
        // Gets the same sample values as the sound, and below the same volume, rate and length for
        // each mix, so a difference can only come from the mixing.
        ReferenceVoice reference(frames, c.channels, c.loop);
        std::vector<float> expected;
        for (size_t s = 0; s < c.steps.size(); ++s)
        {
            const Step& step = c.steps[s];
            channel.setVolume(step.volume);
            channel.setFrequency(step.rate);
            const auto out = Mix(step.frames);
            reference.Mix(step.frames, step.volume, step.rate, expected);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_TRUE(SameBits(out[i], expected[i]))
                    << c.what << ", mix " << s << ", value " << i << ": " << out[i] << " != " << expected[i];
            // Both must end within the same call, not merely give the same values.
            ASSERT_EQ(IsLive(channel), !reference.Ended()) << c.what << ", mix " << s;
            // An ended channel's handle is no longer valid, so asking for its position would fail.
            if (reference.Ended())
                break;
            unsigned int position = 0;
            EXPECT_EQ(channel.getPosition(&position, kTimeUnitPCM), kOK);
            EXPECT_EQ(position, static_cast<unsigned int>(reference.Position())) << c.what << ", mix " << s;
        }
        // A looping channel is still running here and has to stop before its sound is released.
        // For one that has already ended the call has nothing to stop, and its result is not
        // checked.
        channel.stop();
        sound->release();
    }
}
