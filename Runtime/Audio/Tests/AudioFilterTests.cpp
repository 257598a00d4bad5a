// Audio filters: the parameters their units receive, the load clamps, presets, bypass while
// disabled, the chains of sources and listeners, the low-pass distance curve, and units made
// again after a rebuild of the audio system.
#include "Platform/AudioKit/DSP.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
float Parameter(AudioKit::DSP* dsp, int index)
{
    // NaN equals nothing, so if the unit leaves the value unwritten, the caller's comparison fails
    // too instead of passing on a leftover number.
    float value = std::nanf("");
    EXPECT_EQ(dsp->getParameter(index, &value), AudioKit::kOK) << index;
    return value;
}

bool Bypassed(AudioKit::DSP* dsp)
{
    bool bypass = false;
    dsp->getBypass(&bypass);
    return bypass;
}

int CountDSPs(AudioKit::ChannelGroup* group)
{
    int count = 0;
    group->getNumDSPs(&count);
    return count;
}

// Keeps the even elements of the interleaved mix, so an index into the result is an output frame:
// element 4410 is 100 ms at 44100 Hz.
std::vector<float> LeftOf(const std::vector<float>& stereo)
{
    std::vector<float> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = stereo[i * 2];
    return left;
}
} // namespace

// Builds game objects from component names and adds filters through AddComponent, the path on
// which a new filter joins the chain of a source or listener.
class AudioFilterTest : public AudioTest
{
protected:
    template <class T> T* AddFilter(GameObject& gameObject)
    {
        std::string error;
        auto* filter = static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic(), nullptr, &error));
        // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value. On failure the error text is reported and the caller gets null.
        EXPECT_NE(filter, nullptr) << error;
        return filter;
    }

    GameObject* MakeObject(std::initializer_list<const char*> components, const char* name = "filtered")
    {
        GameObject* gameObject = CreateGameObject(name, components);
        // Goes to the front, so the game object made last comes first in the list, ahead of
        // whatever was there before.
        m_Objects.insert(m_Objects.begin(), gameObject);
        return gameObject;
    }

    // A clip of one full-scale sample followed by silence.
    AudioClip* MakeImpulseClip(int frames)
    {
        std::vector<int16_t> samples(static_cast<size_t>(frames), 0);
        // 16384 of 32768 is 0.5 in the mix. Everything after frame 0 is silent, so a later peak
        // can only come from a filter.
        samples[0] = 16384;
        return MakeClip(MakeWAV(samples, 1, 44100), kTypeWAV);
    }
};

TEST_F(AudioFilterTest, NewFiltersSendTheirDefaultsToTheirUnits)
{
    GameObject* gameObject = MakeObject({"Transform", "AudioSource"});
    auto* echo = AddFilter<AudioEchoFilter>(*gameObject);
    AudioKit::DSP* dsp = echo->GetDSP();
    // The unit exists as soon as the filter is added; no Play is needed before its parameters can
    // be read.
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(Parameter(dsp, 0), 500.0f);
    EXPECT_EQ(Parameter(dsp, 1), 0.5f);
    EXPECT_EQ(Parameter(dsp, 3), 1.0f);
    EXPECT_EQ(Parameter(dsp, 4), 1.0f);
    EXPECT_FALSE(Bypassed(dsp));

    auto* chorus = AddFilter<AudioChorusFilter>(*gameObject);
    const float chorusDefaults[] = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f, 0.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(Parameter(chorus->GetDSP(), i), chorusDefaults[i]) << i;
    auto* lowPass = AddFilter<AudioLowPassFilter>(*gameObject);
    EXPECT_EQ(Parameter(lowPass->GetDSP(), 0), 5000.0f);
    auto* distortion = AddFilter<AudioDistortionFilter>(*gameObject);
    EXPECT_EQ(Parameter(distortion->GetDSP(), 0), 0.5f);

    // Script values go to the unit as they are; the kit refuses those out of its range.
    echo->SetDelay(250);
    EXPECT_EQ(Parameter(dsp, 0), 250.0f);
    // The field and the unit part ways here: the filter reports 3 while the unit, having refused
    // the value, still runs with the default 0.5.
    echo->SetDecayRatio(3.0f);
    EXPECT_EQ(echo->GetDecayRatio(), 3.0f);
    EXPECT_EQ(Parameter(dsp, 1), 0.5f);
    EXPECT_TRUE(echo->IsDirty());
}

// Setters store what they get, and CheckConsistency brings the fields into range, so each case
// sets a value, runs the check and reads the field back.
TEST_F(AudioFilterTest, LoadingClampsFieldsToTheirRanges)
{
    GameObject* gameObject = MakeObject({"Transform", "AudioSource"});
    auto* echo = AddFilter<AudioEchoFilter>(*gameObject);
    auto* reverb = AddFilter<AudioReverbFilter>(*gameObject);
    auto* lowPass = AddFilter<AudioLowPassFilter>(*gameObject);
    auto* highPass = AddFilter<AudioHighPassFilter>(*gameObject);
    auto* chorus = AddFilter<AudioChorusFilter>(*gameObject);
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::function<float()> get;
        float expected;
    };
    // A delay of 0x80000000 ends at the lower bound 10, not at 5000, as it would when compared as
    // a negative signed number. The reverb cases of 5000 and 7 expect their values back unchanged.
    const Case cases[] = {
        {"echo delay 3", [&] { echo->SetDelay(3); }, [&] { return float(echo->GetDelay()); }, 10.0f},
        {"echo delay 9000", [&] { echo->SetDelay(9000); }, [&] { return float(echo->GetDelay()); }, 5000.0f},
        {"echo delay past 2^31", [&] { echo->SetDelay(0x80000000u); }, [&] { return float(echo->GetDelay()); }, 10.0f},
        {"echo wet 2", [&] { echo->SetWetMix(2.0f); }, [&] { return echo->GetWetMix(); }, 1.0f},
        {"reverb rolloff 12", [&] { reverb->SetRoomRolloff(12.0f); }, [&] { return reverb->GetRoomRolloff(); }, 10.0f},
        {"reverb rolloff -3", [&] { reverb->SetRoomRolloff(-3.0f); }, [&] { return reverb->GetRoomRolloff(); }, 0.0f},
        {"reverb LF 5000", [&] { reverb->SetLFReference(5000.0f); }, [&] { return reverb->GetLFReference(); }, 5000.0f},
        {"reverb delay 7", [&] { reverb->SetReflectionsDelay(7.0f); }, [&] { return reverb->GetReflectionsDelay(); },
         7.0f},
        {"low-pass cutoff 5", [&] { lowPass->SetCutoffFrequency(5.0f); }, [&] { return lowPass->GetCutoffFrequency(); },
         10.0f},
        {"high-pass Q 20", [&] { highPass->SetHighpassResonanceQ(20.0f); },
         [&] { return highPass->GetHighpassResonanceQ(); }, 10.0f},
        {"chorus delay 0", [&] { chorus->SetDelay(0.0f); }, [&] { return chorus->GetDelay(); }, 0.1f},
        {"chorus rate 30", [&] { chorus->SetRate(30.0f); }, [&] { return chorus->GetRate(); }, 20.0f},
    };
    for (const Case& c : cases)
    {
        c.set();
        // The check runs on all five filters for every case, so it must also leave values that are
        // already in range as they are.
        for (Object* filter : std::initializer_list<Object*>{echo, reverb, lowPass, highPass, chorus})
            filter->CheckConsistency();
        EXPECT_FLOAT_EQ(c.get(), c.expected) << c.what;
    }
}

// While a preset is chosen, its values hold and a single setter cannot change them. The dry level
// is the exception: it is no part of the preset, so the earlier -500 is still in the unit.
TEST_F(AudioFilterTest, ReverbPresetWinsOverSingleFieldsUntilUserSettings)
{
    GameObject* gameObject = MakeObject({"Transform", "AudioSource"});
    auto* reverb = AddFilter<AudioReverbFilter>(*gameObject);
    reverb->SetDryLevel(-500.0f);
    reverb->SetReverbPreset(9);
    // Has no effect under preset 9: both the unit and the getter keep the preset's -1000.
    reverb->SetRoom(-50.0f);
    AudioKit::DSP* dsp = reverb->GetDSP();
    EXPECT_EQ(Parameter(dsp, 1), -1000.0f);
    EXPECT_EQ(Parameter(dsp, 2), 0.0f);
    EXPECT_FLOAT_EQ(Parameter(dsp, 4), 2.91f);
    EXPECT_EQ(Parameter(dsp, 10), 100.0f);
    EXPECT_EQ(Parameter(dsp, 0), -500.0f);
    EXPECT_EQ(reverb->GetRoom(), -1000.0f);
    EXPECT_FLOAT_EQ(reverb->GetDecayTime(), 2.91f);

    // Switching to user settings keeps the preset's values as the starting point, so the decay
    // time stays 2.91. From here a setter works again, and changing the room leaves the decay
    // alone.
    reverb->SetReverbPreset(AudioReverbFilter::kUserPreset);
    EXPECT_FLOAT_EQ(reverb->GetDecayTime(), 2.91f);
    reverb->SetRoom(-50.0f);
    EXPECT_EQ(Parameter(dsp, 1), -50.0f);
    EXPECT_FLOAT_EQ(Parameter(dsp, 4), 2.91f);
}

TEST_F(AudioFilterTest, DisabledFilterStaysInItsChainBypassedAndIsPushedAgainWhenEnabled)
{
    GameObject* gameObject = MakeObject({"Transform", "AudioSource"});
    auto* source = gameObject->QueryComponent<AudioSource>();
    auto* distortion = AddFilter<AudioDistortionFilter>(*gameObject);
    source->SetAudioClip(MakeConstantClip(44100));
    // Has to come before the group is compared, because Play creates the source's groups and moves
    // the filter units onto the wet one.
    source->Play();
    AudioKit::DSP* dsp = distortion->GetDSP();
    ASSERT_EQ(dsp->GetGroup(), source->GetWetGroup());

    distortion->SetEnabled(false);
    EXPECT_TRUE(Bypassed(dsp));
    // Disabling only bypasses the unit. It keeps its place in the group, so enabling the filter
    // does not have to rebuild the chain or its order.
    EXPECT_EQ(dsp->GetGroup(), source->GetWetGroup());
    // A value the kit refuses leaves the unit's own; enabling pushes the stored values again.
    dsp->setParameter(0, 0.25f);
    distortion->SetEnabled(true);
    EXPECT_FALSE(Bypassed(dsp));
    // The 0.25 was written to the unit directly, past the filter, whose field still holds 0.5.
    // Enabling overwrites the unit with the field.
    EXPECT_EQ(Parameter(dsp, 0), 0.5f);
}

TEST_F(AudioFilterTest, SourceFiltersChainInComponentOrderAndShapeItsSound)
{
    GameObject* gameObject = MakeObject({"Transform", "AudioSource"});
    auto* echo = AddFilter<AudioEchoFilter>(*gameObject);
    auto* lowPass = AddFilter<AudioLowPassFilter>(*gameObject);
    // 100 ms is 4410 frames at 44100 Hz, which is where the repeat is looked for below.
    echo->SetDelay(100);
    echo->SetWetMix(0.5f);
    // Near the top of the audible range, so the low-pass lets the impulse through with most of its
    // height: above 0.3 of the original 0.5.
    lowPass->SetCutoffFrequency(22000.0f);
    auto* source = gameObject->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeImpulseClip(8000));
    source->Play();
    AudioKit::ChannelGroup* wet = source->GetWetGroup();
    ASSERT_EQ(CountDSPs(wet), 2);
    AudioKit::DSP* first = nullptr;
    wet->getDSP(0, &first);
    // The echo was added first, so it has to be unit 0 of the wet group.
    EXPECT_EQ(first, echo->GetDSP());

    audio->Update();
    const auto out = LeftOf(Mix(4500));
    const float dry = out[0];
    EXPECT_GT(dry, 0.3f);
    // The repeat has half the height of the direct sound, from the wet mix of 0.5. Frame 2000 lies
    // between the two and has to be silent.
    EXPECT_NEAR(out[4410], 0.5f * dry, 0.05f * dry);
    EXPECT_NEAR(out[2000], 0.0f, 1e-3f);

    // A source that bypasses effects plays on its dry group and misses the echo.
    source->Stop();
    source->SetBypassEffects(true);
    source->Play();
    audio->Update();
    const auto dryOut = LeftOf(Mix(4500));
    // With the echo in the path this frame would be near 0.5 * dry; less than a hundredth of dry
    // shows that the wet group was not used.
    EXPECT_LT(std::fabs(dryOut[4410]), 0.01f * dry);
}

TEST_F(AudioFilterTest, ListenerFiltersProcessEverySourceAndJoinWhenAdded)
{
    GameObject* listenerObject = MakeObject({"Transform", "AudioListener"}, "listener");
    GameObject* sourceObject = MakeObject({"Transform", "AudioSource"});
    auto* source = sourceObject->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeConstantClip(44100, 16384));
    // Pan level 0 makes the source fully 2D, so distance and direction do not change its level and
    // the mix shows the clip's own 0.5.
    source->SetPanLevel(0.0f);
    source->Play();
    audio->Update();
    EXPECT_NEAR(Mix(8)[0], 0.5f, 1e-4f);

    // Added while audio plays: on the wet mix group at once.
    auto* echo = AddFilter<AudioEchoFilter>(*listenerObject);
    echo->SetDryMix(0.5f);
    // With no wet part only the dry mix counts: 0.5 * 0.5 gives the 0.25 expected below, whatever
    // the echo's delay.
    echo->SetWetMix(0.0f);
    EXPECT_EQ(echo->GetDSP()->GetGroup(), audio->GetWetMixGroup());
    EXPECT_NEAR(Mix(8)[0], 0.25f, 1e-4f);

    // Disabling the listener leaves its units in the chain.
    listenerObject->QueryComponent<AudioListener>()->SetEnabled(false);
    EXPECT_EQ(echo->GetDSP()->GetGroup(), audio->GetWetMixGroup());
}

// The curve maps distance to a level, and the cutoff runs from 22000 at level 0 down to 10 at
// level 1. At distance 50 the level is 0.5, so the cutoff is 10 + 0.5 * 21990 = 11005. Past the
// last key, at 150, the value of that key holds.
TEST_F(AudioFilterTest, LowPassCutoffFollowsItsDistanceCurve)
{
    MakeObject({"Transform", "AudioListener"}, "listener");
    GameObject* sourceObject = MakeObject({"Transform", "AudioSource"});
    auto* lowPass = AddFilter<AudioLowPassFilter>(*sourceObject);
    auto* source = sourceObject->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeConstantClip(44100));
    source->Play();
    audio->Update();

    // A single key leaves the cutoff alone.
    lowPass->GetLowpassLevelCustomCurve().SetConstant(1.0f);
    sourceObject->QueryComponent<Transform>()->SetPosition(Vector3f(50.0f, 0.0f, 0.0f));
    // Runs the 3D update directly, which is where the curve is evaluated for the new position.
    source->UpdateChannels();
    EXPECT_EQ(lowPass->GetCutoffFrequency(), 5000.0f);

    AnimationCurve& curve = lowPass->GetLowpassLevelCustomCurve();
    // Assigns through the reference, so the filter's own curve is replaced and the constant key is
    // gone before the two new keys go in.
    curve = AnimationCurve();
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(100.0f, 1.0f));
    const std::pair<float, float> cases[] = {{0.0f, 22000.0f}, {50.0f, 11005.0f}, {100.0f, 10.0f}, {150.0f, 10.0f}};
    for (const auto& [distance, cutoff] : cases)
    {
        sourceObject->QueryComponent<Transform>()->SetPosition(Vector3f(distance, 0.0f, 0.0f));
        source->UpdateChannels();
        // The curve's result is written over the stored cutoff, so the getter returns it as well
        // as the unit.
        EXPECT_NEAR(lowPass->GetCutoffFrequency(), cutoff, 0.5f) << distance;
        EXPECT_NEAR(Parameter(lowPass->GetDSP(), 0), cutoff, 0.5f) << distance;
    }
}

// The two chains come back at different times: the listener's filters during the rebuild itself,
// the source's only with its next Play.
TEST_F(AudioFilterTest, RebuildMakesNewUnitsWithTheFiltersSettings)
{
    GameObject* listenerObject = MakeObject({"Transform", "AudioListener"}, "listener");
    auto* listenerEcho = AddFilter<AudioEchoFilter>(*listenerObject);
    // Disabled before the rebuild, so that the new unit has to come back bypassed and not in its
    // default state.
    listenerEcho->SetEnabled(false);
    GameObject* sourceObject = MakeObject({"Transform", "AudioSource"});
    auto* chorus = AddFilter<AudioChorusFilter>(*sourceObject);
    // Differs from the default 0.5, so finding 0.2 in the new unit shows that the filter's fields
    // were sent to it.
    chorus->SetDryMix(0.2f);
    auto* source = sourceObject->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeConstantClip(44100));
    source->Play();

    // Units are made anew here, so the test asks each filter for its unit afterwards and keeps no
    // pointer from before.
    audio->ReloadAudioSystem();
    // The listener's filters are back on the new wet mix group at once, with their state.
    AudioKit::DSP* echoUnit = listenerEcho->GetDSP();
    EXPECT_EQ(echoUnit->GetGroup(), audio->GetWetMixGroup());
    EXPECT_TRUE(Bypassed(echoUnit));
    source->Play();
    EXPECT_EQ(chorus->GetDSP()->GetGroup(), source->GetWetGroup());
    EXPECT_FLOAT_EQ(Parameter(chorus->GetDSP(), 0), 0.2f);
}
