// DSP units and 3D reverbs in the mixer: each effect shapes a known signal as it should, bypass
// passes it unchanged, parameters keep their ranges, chains follow the group tree, and a 3D
// reverb's sphere decides how much reverberation the listener hears.
#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/Reverb.h"
#include "Platform/AudioKit/ReverbPresets.h"
#include "Platform/AudioKit/Tests/AudioKitTestFixture.h"

#include <cmath>

using namespace AudioKit;

namespace
{
// About three steps of a 16-bit sample: one step is 1/32768, or roughly 0.00003.
constexpr float kTolerance = 1e-4f;
// Periods in frames at 44100 Hz: 8820 Hz and 100 Hz.
constexpr int kHighPeriod = 5;
// Both periods divide 4410 and 8820 without remainder (4410 / 5 = 882, 4410 / 441 = 10), so an RMS
// over such a span covers whole cycles and does not depend on where in the wave it starts.
constexpr int kLowPeriod = 441;

// Needs at least one frame, since the value goes into frame 0 without a check.
std::vector<int16_t> Impulse(int frames, int16_t value = 32767)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames), 0);
    samples[0] = value;
    return samples;
}

// The left side of interleaved stereo.
std::vector<float> Left(const std::vector<float>& stereo)
{
    std::vector<float> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = stereo[i * 2];
    return left;
}

// The range is half-open and must hold at least one value; with begin equal to end the division is
// 0 by 0 and gives NaN. The sum is kept in double so that thousands of small squares do not lose
// precision.
float Rms(const std::vector<float>& samples, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

// Takes the larger of positive and negative swings over a half-open range; an empty range gives 0.
float Peak(const std::vector<float>& samples, size_t begin, size_t end)
{
    float peak = 0.0f;
    for (size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}
} // namespace

class DSPTest : public AudioKitTest
{
protected:
    // A failed creation is recorded but does not stop the test, so the caller then gets null.
    DSP* Create(DSPType type)
    {
        DSP* dsp = nullptr;
        EXPECT_EQ(m_System->createDSPByType(type, &dsp), kOK);
        return dsp;
    }

    // Plays the mono samples through a group that carries the units and mixes frames; the left side.
    std::vector<float> PlayThrough(std::initializer_list<DSP*> units, const std::vector<int16_t>& samples,
                                   unsigned int frames)
    {
        // Each call makes a group of its own, so units from an earlier call do not sit in the
        // chain this sound plays through.
        ChannelGroup* group = nullptr;
        EXPECT_EQ(m_System->createChannelGroup("effects", &group), kOK);
        for (DSP* dsp : units)
            EXPECT_EQ(group->addDSP(dsp, nullptr), kOK);
        // The sound starts paused and joins the group before it runs, so that its very first frame
        // already passes through the units. The impulse tests depend on this, as their input is
        // frame 0.
        Channel channel = Play(CreateWAVSound(samples, 1), true);
        channel.setChannelGroup(group);
        channel.setPaused(false);
        return Left(Mix(frames));
    }
};

TEST_F(DSPTest, FiltersPassTheirBandAndAttenuateTheOther)
{
    struct Case
    {
        DSPType type;
        float cutoff;
        int period;
        bool passes;
    };
    const Case cases[] = {
        {kDSPTypeLowPass, 500.0f, kLowPeriod, true},
        {kDSPTypeLowPass, 500.0f, kHighPeriod, false},
        {kDSPTypeHighPass, 2000.0f, kHighPeriod, true},
        {kDSPTypeHighPass, 2000.0f, kLowPeriod, false},
    };
    for (const Case& c : cases)
    {
        DSP* dsp = Create(c.type);
        // Parameter 0 is the cutoff frequency in Hz for both filter types.
        ASSERT_EQ(dsp->setParameter(0, c.cutoff), kOK);
        const auto samples = MakeSineSamples(8820, 1, c.period, 0.5f);
        const auto out = PlayThrough({dsp}, samples, 8820);
        std::vector<float> in(samples.size());
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = Sample(samples[i]);
        // Only the second half is measured, which leaves out the filter's settling at the start.
        // The ratio is the filter's gain at that frequency: a passed tone may lose less than 1 dB
        // (0.9), a blocked one must lose at least 20 dB (0.1).
        const float ratio = Rms(out, 4410, 8820) / Rms(in, 4410, 8820);
        if (c.passes)
            EXPECT_GT(ratio, 0.9f) << c.type << " period " << c.period;
        else
            EXPECT_LT(ratio, 0.1f) << c.type << " period " << c.period;
        dsp->release();
    }
}

TEST_F(DSPTest, EchoRepeatsAfterTheDelayFallingByTheDecayRatio)
{
    DSP* echo = Create(kDSPTypeEcho);
    // 100 ms at 44100 Hz is 4410 frames, which puts the echoes on frames 4410, 8820 and 13230.
    ASSERT_EQ(echo->setParameter(0, 100.0f), kOK);
    // Parameter 4 scales the echoes but not the dry sound, so the first returns at 0.5. The decay
    // ratio keeps its default of 0.5, which makes the next two 0.25 and 0.125.
    ASSERT_EQ(echo->setParameter(4, 0.5f), kOK);
    // The sound itself lasts 100 frames; the mix runs on to 13300, just past the third echo, so
    // the echoes must come out of the unit after its source has ended.
    const auto out = PlayThrough({echo}, Impulse(100), 13300);
    const float impulse = Sample(32767);
    EXPECT_NEAR(out[0], impulse, kTolerance);
    EXPECT_NEAR(out[4410], 0.5f * impulse, kTolerance);
    EXPECT_NEAR(out[8820], 0.25f * impulse, kTolerance);
    EXPECT_NEAR(out[13230], 0.125f * impulse, kTolerance);
    // The ranges begin one frame after an impulse and stop right before the next, so a smeared or
    // misplaced echo shows up here.
    EXPECT_LT(Peak(out, 1, 4410), kTolerance);
    EXPECT_LT(Peak(out, 4411, 8820), kTolerance);
}

TEST_F(DSPTest, DistortionFlattensTheWaveAndHoldsFullScale)
{
    DSP* distortion = Create(kDSPTypeDistortion);
    ASSERT_EQ(distortion->setParameter(0, 0.9f), kOK);
    const auto sine = MakeSineSamples(4410, 1, kLowPeriod, 0.5f);
    const auto out = PlayThrough({distortion}, sine, 4410);
    // A sine's peak is its RMS times the square root of 2; a clipped wave comes close to a square.
    EXPECT_LT(Peak(out, 0, 4410) / Rms(out, 0, 4410), 1.2f);
    // The input peaks at 0.5, so the wave must have been driven up into the flattening and not
    // just had its top cut off.
    EXPECT_GT(Peak(out, 0, 4410), 0.5f);

    // Two loud channels sum past full scale; the unit's output stays within it.
    DSP* clipper = Create(kDSPTypeDistortion);
    // The sine above has played all its 4410 frames by now, so the next mix holds the two loud
    // channels alone. At 30000 / 32768, or about 0.92, each, they sum to about 1.83 before the
    // unit.
    ChannelGroup* group = nullptr;
    m_System->createChannelGroup("loud", &group);
    group->addDSP(clipper, nullptr);
    Sound* loud = CreateWAVSound(std::vector<int16_t>(1000, 30000), 1);
    for (int i = 0; i < 2; ++i)
        Play(loud).setChannelGroup(group);
    EXPECT_LE(Peak(Left(Mix(100)), 0, 100), 1.0f);
}

TEST_F(DSPTest, ChorusAndReverbAddSignalAfterTheDryImpulse)
{
    struct Case
    {
        DSPType type;
        float dryGain;
    };
    // The chorus's dry mix defaults to 0.5; the reverb's dry level of 0 mB leaves the dry part whole.
    const Case cases[] = {{kDSPTypeChorus, 0.5f}, {kDSPTypeSFXReverb, 1.0f}};
    for (const Case& c : cases)
    {
        DSP* dsp = Create(c.type);
        if (c.type == kDSPTypeSFXReverb)
        {
            ASSERT_EQ(dsp->setParameter(1, 0.0f), kOK);
            ASSERT_EQ(dsp->setParameter(6, 0.0f), kOK);
        }
        const auto out = PlayThrough({dsp}, Impulse(10), 22050);
        EXPECT_NEAR(out[0], c.dryGain * Sample(32767), 0.05f) << c.type;
        // Energy well after the one-sample input.
        EXPECT_GT(Rms(out, 100, 22050), 1e-3f) << c.type;
        dsp->release();
        // Runs off a second of sound without keeping it, so that nothing still ringing reaches the
        // next unit's measurement.
        m_System->Mix(44100, nullptr);
    }
}

TEST_F(DSPTest, BypassedUnitsPassTheSignalUnchanged)
{
    const auto samples = MakeSineSamples(2000, 1, 50, 0.5f);
    for (DSPType type :
         {kDSPTypeLowPass, kDSPTypeHighPass, kDSPTypeEcho, kDSPTypeDistortion, kDSPTypeChorus, kDSPTypeSFXReverb})
    {
        DSP* dsp = Create(type);
        // Set before the unit joins a chain, so no frame is processed. The tolerance below can
        // then be far less than one 16-bit step.
        dsp->setBypass(true);
        const auto out = PlayThrough({dsp}, samples, 2000);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(out[i], Sample(samples[i]), 1e-6f) << type << " frame " << i;
        dsp->release();
    }
}

TEST_F(DSPTest, ParametersStartAtTheirDefaultsAndRefuseValuesOutsideTheirRange)
{
    DSP* echo = Create(kDSPTypeEcho);
    const float defaults[] = {500.0f, 0.5f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
    {
        // Starts at a value that is none of the defaults, so a call that reports success without
        // writing is caught.
        float value = -1.0f;
        EXPECT_EQ(echo->getParameter(i, &value), kOK);
        EXPECT_EQ(value, defaults[i]) << i;
    }
    // One value above the range and one below it. NaN is tried as well because it compares false
    // with both limits and would slip through a plain less-than or greater-than check; index 5 is
    // one past the last of the five parameters.
    EXPECT_EQ(echo->setParameter(0, 9000.0f), kErrInvalidParam);
    EXPECT_EQ(echo->setParameter(0, 3.0f), kErrInvalidParam);
    EXPECT_EQ(echo->setParameter(1, std::nanf("")), kErrInvalidParam);
    EXPECT_EQ(echo->setParameter(5, 0.0f), kErrInvalidParam);
    float delay = 0.0f;
    echo->getParameter(0, &delay);
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(delay, 500.0f);

    struct Count
    {
        DSPType type;
        int parameters;
    };
    for (const Count& c : {Count{kDSPTypeLowPass, 2}, Count{kDSPTypeHighPass, 2}, Count{kDSPTypeDistortion, 1},
                           Count{kDSPTypeChorus, 8}, Count{kDSPTypeSFXReverb, 15}})
    {
        int count = 0;
        Create(c.type)->getNumParameters(&count);
        EXPECT_EQ(count, c.parameters) << c.type;
    }
    // A non-null start value, not dereferenced, shows that a failed creation writes null to the
    // result.
    DSP* unknown = reinterpret_cast<DSP*>(1);
    EXPECT_EQ(m_System->createDSPByType(static_cast<DSPType>(99), &unknown), kErrInvalidParam);
    EXPECT_EQ(unknown, nullptr);
}

TEST_F(DSPTest, ChainsRunInTheGroupTreeAndUnitsMoveBetweenChains)
{
    // A source group under a mix group, as the engine builds them: the mix group's unit hears the
    // source group's output after the source group's own unit.
    ChannelGroup* mixGroup = nullptr;
    ChannelGroup* sourceGroup = nullptr;
    ChannelGroup* otherGroup = nullptr;
    m_System->createChannelGroup("mix", &mixGroup);
    m_System->createChannelGroup("source", &sourceGroup);
    m_System->createChannelGroup("other", &otherGroup);
    ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    master->addGroup(mixGroup);
    mixGroup->addGroup(sourceGroup);

    DSP* half = Create(kDSPTypeEcho);
    // With the dry part at 0.5 and the echoes at 0, the echo unit is a plain gain of one half.
    half->setParameter(3, 0.5f);
    half->setParameter(4, 0.0f);
    DSP* clip = Create(kDSPTypeDistortion);
    clip->setParameter(0, 0.0f);
    sourceGroup->addDSP(half, nullptr);
    mixGroup->addDSP(clip, nullptr);
    int count = 0;
    // The count covers the group's own chain and leaves out the unit of the source group nested in
    // it.
    mixGroup->getNumDSPs(&count);
    EXPECT_EQ(count, 1);

    Sound* sound = CreateWAVSound(std::vector<int16_t>(1000, 16384), 1);
    Channel channel = Play(sound);
    channel.setChannelGroup(sourceGroup);
    // 16384 is 0.5 at full scale; the source group's unit halves it to 0.25, and the distortion at
    // level 0 leaves that as it is.
    EXPECT_NEAR(Mix(4)[0], 0.25f, kTolerance);

    // Moving the unit to another chain takes it out of the first.
    otherGroup->addDSP(half, nullptr);
    sourceGroup->getNumDSPs(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(half->GetGroup(), otherGroup);
    // The channel is still in the source group, whose chain is now empty, so the sample comes
    // through whole.
    EXPECT_NEAR(Mix(4)[0], 0.5f, kTolerance);

    otherGroup->addDSP(clip, nullptr);
    clip->remove();
    EXPECT_EQ(clip->GetGroup(), nullptr);
    // Releasing a group frees its chain's units of it; releasing a unit takes it out of its chain.
    otherGroup->release();
    EXPECT_EQ(half->GetGroup(), nullptr);
    mixGroup->addDSP(half, nullptr);
    // The unit outlived the group released above and could join a new chain; its own release now
    // has to empty that chain, or the next mix would run a unit that is gone.
    EXPECT_EQ(half->release(), kOK);
    mixGroup->getNumDSPs(&count);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(Mix(4)[0], 0.5f, kTolerance);
}

TEST_F(DSPTest, ReverbSphereWeighsTheReverberationByTheListenerDistance)
{
    Reverb* reverb = nullptr;
    ASSERT_EQ(m_System->createReverb(&reverb), kOK);
    ReverbProperties properties;
    reverb->getProperties(&properties);
    EXPECT_EQ(properties.Room, GetReverbPreset(kReverbPresetOff).Room);
    properties = GetReverbPreset(kReverbPresetCave);
    properties.Room = 0;
    reverb->setProperties(&properties);
    const Vector centre{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(reverb->set3DAttributes(&centre, 10.0f, 5.0f), kErrInvalidParam);
    // The weight is 1 up to 10 units and falls in a straight line to 0 at 20: at 15 it is (20 -
    // 15) / (20 - 10) = 0.5. The three checks lie on different axes, so distance alone must
    // decide.
    ASSERT_EQ(reverb->set3DAttributes(&centre, 10.0f, 20.0f), kOK);
    EXPECT_EQ(reverb->GetWeightAt({5.0f, 0.0f, 0.0f}), 1.0f);
    EXPECT_NEAR(reverb->GetWeightAt({0.0f, 15.0f, 0.0f}), 0.5f, 1e-6f);
    EXPECT_EQ(reverb->GetWeightAt({0.0f, 0.0f, 25.0f}), 0.0f);

    Sound* sound = CreateWAVSound(Impulse(10), 1);
    // The energy of what follows an impulse, the dry sample itself excluded.
    const auto tailAt = [&](float x, bool active) {
        reverb->setActive(active);
        const Vector listener{x, 0.0f, 0.0f};
        m_System->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        // Two seconds are mixed and dropped after the listener has moved, so that the last call's
        // tail dies away and does not count in this one.
        m_System->Mix(88200, nullptr);
        Play(sound);
        const auto out = Left(Mix(22050));
        return Rms(out, 1, 22050);
    };
    const float inside = tailAt(5.0f, true);
    const float between = tailAt(15.0f, true);
    const float outside = tailAt(25.0f, true);
    const float inactive = tailAt(5.0f, false);
    EXPECT_GT(inside, 1e-3f);
    EXPECT_GT(inside, between);
    EXPECT_GT(between, outside);
    EXPECT_LT(outside, 1e-4f);
    // An inactive reverb must add nothing at all, hence the exact zero, while the one outside its
    // sphere is merely held under a small limit.
    EXPECT_EQ(inactive, 0.0f);
    EXPECT_EQ(reverb->release(), kOK);
}
