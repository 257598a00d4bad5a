// Internal calls of the audio classes: VorixEngine.AudioSource, AudioListener, AudioClip,
// AudioSettings, AudioReverbZone and the six filters, and the audio getters of GameObject and
// Component. Settings go through the components'
// own setters, which clamp where the audio system does; the removed source properties answer
// with a fixed error.
#include "Platform/AudioKit/ChannelGroup.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>

namespace
{
// The clock that script start delays count in.
constexpr int kScriptDelayRate = 44100;
// Each of these three texts is shared by the getter and the setter of one removed property, so
// reading it and writing it log the same advice.
const char* const kMinVolumeRemoved =
    "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
const char* const kMaxVolumeRemoved =
    "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
const char* const kRolloffFactorRemoved =
    "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.";

// The conversion's result is dereferenced without a test, so every binding that goes through here
// relies on self standing for a live AudioSource. Arguments that may be null, such as a clip, take
// ScriptObjectToOrNull and a pointer instead.
AudioSource& Source(MonoObject* self)
{
    return *ScriptObjectTo<AudioSource>(self);
}

// The same shortcut as Source, for the filters and the reverb zone. T appears nowhere in the
// parameters, so it cannot be deduced and each call has to name the component class it expects;
// naming the wrong one would still compile.
template <class T> T& Native(MonoObject* self)
{
    return *ScriptObjectTo<T>(self);
}

// Null when there is no audio manager, and also when the manager has no master group, so the
// listener's two data calls need a single test for both cases. The group is looked up anew on each
// call instead of being kept.
AudioKit::ChannelGroup* MasterGroup()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetMasterGroup() : nullptr;
}

// A managed float[]: its element storage and length.
float* FloatElements(MonoArray* array)
{
    // The address of element 0 inside the managed array itself, not of a copy: what the audio
    // system writes there is what the script sees in its float[]. The array is not tested here, so
    // callers rule out null first.
    return reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
}

// The whole part of a script value; values no unsigned integer holds (negative, too large,
// not a number) become the nearest one, or 0.
uint32_t TruncateToUnsigned(float value)
{
    // Written as a negated comparison on purpose: any comparison with NaN is false, so NaN takes
    // this branch and gives 0, together with zero and the negatives. The form value <= 0.0f would
    // let NaN through to the cast, whose result is then undefined.
    if (!(value > 0.0f))
        return 0;
    // As a float this constant rounds up to 4294967296, which is 2 to the power of 32. The largest
    // float below that is 4294967040, which fits in 32 bits, so whatever passes this test can be
    // cast without overflow.
    if (value >= 4294967295.0f)
        return UINT32_MAX;
    // The cast drops the fraction and does not round: 250.9 gives 250, and 0.4 gives 0.
    return static_cast<uint32_t>(value);
}

// The length in elements, not bytes, narrowed to the int that the wave data and spectrum calls are
// given. Like FloatElements it needs a non-null array.
int FloatCount(MonoArray* array)
{
    return static_cast<int>(mono_array_length(array));
}
} // namespace

// Here self is the game object, so the lookup starts from it directly.
MonoObject* GameObject_get_audio(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::AudioSource);
}

// Here self is a component, so its game object is found first; the lookup after that is the one
// GameObject_get_audio does.
MonoObject* Component_get_audio(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::AudioSource);
}

// AudioSource

float AudioSource_get_volume(MonoObject* self)
{
    return Source(self).GetVolume();
}

// The value is forwarded as the script gave it, like in the other plain setters below. Limits
// belong in the component's setter, where native callers meet them too, and not in this layer.
void AudioSource_set_volume(MonoObject* self, float value)
{
    Source(self).SetVolume(value);
}

float AudioSource_get_pitch(MonoObject* self)
{
    return Source(self).GetPitch();
}

void AudioSource_set_pitch(MonoObject* self, float value)
{
    Source(self).SetPitch(value);
}

float AudioSource_get_time(MonoObject* self)
{
    return Source(self).GetTime();
}

void AudioSource_set_time(MonoObject* self, float value)
{
    Source(self).SetTime(value);
}

int32_t AudioSource_get_timeSamples(MonoObject* self)
{
    // The managed property is a signed int, so the position is cast to that type on the way out.
    return static_cast<int32_t>(Source(self).GetTimeSamples());
}

void AudioSource_set_timeSamples(MonoObject* self, int32_t value)
{
    // The native setter takes an unsigned position, so a negative script value wraps: -1 arrives
    // as 4294967295. No range is applied at this point.
    Source(self).SetTimeSamples(static_cast<unsigned int>(value));
}

MonoObject* AudioSource_get_clip(MonoObject* self)
{
    return GetOrCreateManagedWrapper(Source(self).GetAudioClip());
}

void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    // The OrNull conversion makes null an acceptable value here: assigning null from a script
    // passes a null clip on to the source.
    Source(self).SetAudioClip(ScriptObjectToOrNull<AudioClip>(clip));
}

// The delay counts samples of a 44100 Hz clock; it becomes output samples through the whole
// quotient of the output rate and 44100 (0 below 44100 Hz).
void AudioSource_Play(MonoObject* self, uint64_t delay)
{
    // The source is resolved before the delay is looked at, so self is converted in the same way
    // whether or not a delay was given.
    AudioSource& source = Source(self);
    // A delay of 0 would stay 0 after scaling, so the manager is not asked for in the common case.
    if (delay != 0)
    {
        AudioManager* manager = GetAudioManagerPtr();
        // Without a manager the rate counts as 0, which makes the factor below 0 and turns the
        // delayed start into an immediate one.
        const int rate = manager != nullptr ? manager->GetOutputSampleRate() : 0;
        // The integer division happens before the multiplication. At 48000 Hz the factor is 1 and
        // a delay of 44100 stays 44100; at 88200 Hz it is 2 and the delay becomes 88200; at 24000
        // Hz it is 0 and the delay vanishes.
        delay *= static_cast<uint64_t>(rate / kScriptDelayRate);
    }
    source.Play(delay);
}

void AudioSource_INTERNAL_CALL_Stop(MonoObject* self)
{
    Source(self).Stop();
}

void AudioSource_INTERNAL_CALL_Pause(MonoObject* self)
{
    Source(self).Pause();
}

MonoBoolean AudioSource_get_isPlaying(MonoObject* self)
{
    // MonoBoolean is an integer type of the runtime, not a C++ bool, so the answer is written out
    // as exactly 1 or 0.
    return Source(self).IsPlaying() ? 1 : 0;
}

void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    // Resolved outside the test below, so self is converted even when the clip turns out to be
    // null.
    AudioSource& source = Source(self);
    // A null clip makes the call do nothing, and no error is logged from here.
    if (AudioClip* native = ScriptObjectToOrNull<AudioClip>(clip))
        source.PlayOneShot(*native, volumeScale);
}

MonoBoolean AudioSource_get_loop(MonoObject* self)
{
    return Source(self).GetLoop() ? 1 : 0;
}

void AudioSource_set_loop(MonoObject* self, MonoBoolean value)
{
    // Comparing with 0 makes any non-zero value from the managed side count as true and gives the
    // native setter a real bool.
    Source(self).SetLoop(value != 0);
}

MonoBoolean AudioSource_get_ignoreListenerVolume(MonoObject* self)
{
    return Source(self).GetIgnoreListenerVolume() ? 1 : 0;
}

void AudioSource_set_ignoreListenerVolume(MonoObject* self, MonoBoolean value)
{
    Source(self).SetIgnoreListenerVolume(value != 0);
}

MonoBoolean AudioSource_get_playOnAwake(MonoObject* self)
{
    return Source(self).GetPlayOnAwake() ? 1 : 0;
}

void AudioSource_set_playOnAwake(MonoObject* self, MonoBoolean value)
{
    Source(self).SetPlayOnAwake(value != 0);
}

int32_t AudioSource_get_velocityUpdateMode(MonoObject* self)
{
    return Source(self).GetVelocityUpdateMode();
}

// The managed enum crosses as its integer value and is not checked against the known modes here.
// The rolloff mode, speaker mode and reverb preset setters work the same way.
void AudioSource_set_velocityUpdateMode(MonoObject* self, int32_t value)
{
    Source(self).SetVelocityUpdateMode(value);
}

float AudioSource_get_panLevel(MonoObject* self)
{
    return Source(self).GetPanLevel();
}

void AudioSource_set_panLevel(MonoObject* self, float value)
{
    Source(self).SetPanLevel(value);
}

MonoBoolean AudioSource_get_bypassEffects(MonoObject* self)
{
    return Source(self).GetBypassEffects() ? 1 : 0;
}

void AudioSource_set_bypassEffects(MonoObject* self, MonoBoolean value)
{
    Source(self).SetBypassEffects(value != 0);
}

float AudioSource_get_dopplerLevel(MonoObject* self)
{
    return Source(self).GetDopplerLevel();
}

void AudioSource_set_dopplerLevel(MonoObject* self, float value)
{
    Source(self).SetDopplerLevel(value);
}

float AudioSource_get_spread(MonoObject* self)
{
    return Source(self).GetSpread();
}

void AudioSource_set_spread(MonoObject* self, float value)
{
    Source(self).SetSpread(value);
}

int32_t AudioSource_get_priority(MonoObject* self)
{
    return Source(self).GetPriority();
}

void AudioSource_set_priority(MonoObject* self, int32_t value)
{
    Source(self).SetPriority(value);
}

MonoBoolean AudioSource_get_mute(MonoObject* self)
{
    return Source(self).GetMute() ? 1 : 0;
}

void AudioSource_set_mute(MonoObject* self, MonoBoolean value)
{
    Source(self).SetMute(value != 0);
}

float AudioSource_get_minDistance(MonoObject* self)
{
    return Source(self).GetMinDistance();
}

// The minimum and maximum distance are forwarded separately, and this layer does not compare them,
// so a script may set them in either order.
void AudioSource_set_minDistance(MonoObject* self, float value)
{
    Source(self).SetMinDistance(value);
}

float AudioSource_get_maxDistance(MonoObject* self)
{
    return Source(self).GetMaxDistance();
}

void AudioSource_set_maxDistance(MonoObject* self, float value)
{
    Source(self).SetMaxDistance(value);
}

float AudioSource_get_pan(MonoObject* self)
{
    return Source(self).GetPan();
}

void AudioSource_set_pan(MonoObject* self, float value)
{
    Source(self).SetPan(value);
}

int32_t AudioSource_get_rolloffMode(MonoObject* self)
{
    return Source(self).GetRolloffMode();
}

void AudioSource_set_rolloffMode(MonoObject* self, int32_t value)
{
    Source(self).SetRolloffMode(value);
}

// Fills the script's array in place: its length decides how many samples are requested, and
// nothing is returned to say whether data was written.
void AudioSource_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int32_t channel)
{
    const AudioKit::Channel& main = Source(self).GetChannel();
    // With no channel the array keeps its earlier contents and is not cleared, so a script that
    // reuses one buffer then sees the previous samples. The null test on the array must come
    // before FloatElements and FloatCount, which both read it.
    if (!main.IsNull() && samples != nullptr)
        main.getWaveData(FloatElements(samples), FloatCount(samples), channel);
}

// Works like AudioSource_GetOutputDataHelper, but asks for a spectrum. The window is passed on as
// a plain integer, and the array length is the number of values requested.
void AudioSource_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int32_t channel, int32_t window)
{
    const AudioKit::Channel& main = Source(self).GetChannel();
    if (!main.IsNull() && samples != nullptr)
        main.getSpectrum(FloatElements(samples), FloatCount(samples), channel, window);
}

// The source parameter is unnamed because it is not used: the error is logged and 0 returned
// without converting the object, so this works whatever state the source is in.
float AudioSource_get_minVolume(MonoObject*)
{
    ErrorString(kMinVolumeRemoved);
    return 0.0f;
}

// The value is discarded. The binding stays so that a script still using the property gets the
// explanation in the log.
void AudioSource_set_minVolume(MonoObject*, float)
{
    ErrorString(kMinVolumeRemoved);
}

float AudioSource_get_maxVolume(MonoObject*)
{
    ErrorString(kMaxVolumeRemoved);
    return 0.0f;
}

void AudioSource_set_maxVolume(MonoObject*, float)
{
    ErrorString(kMaxVolumeRemoved);
}

// This is the source's removed property; the reverb zone's roomRolloffFactor further down is a
// separate setting that still works.
float AudioSource_get_rolloffFactor(MonoObject*)
{
    ErrorString(kRolloffFactorRemoved);
    return 0.0f;
}

void AudioSource_set_rolloffFactor(MonoObject*, float)
{
    ErrorString(kRolloffFactorRemoved);
}

// AudioListener: the audio manager's volume, pause and output, and the listener's own mode.

float AudioListener_get_volume()
{
    // The volume lives in the audio manager, not in a listener component, which is why no self is
    // passed. Without a manager the volume reads as 0.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetListenerVolume() : 0.0f;
}

void AudioListener_set_volume(float value)
{
    // Without a manager the value is dropped and not remembered for later.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerVolume(value);
}

MonoBoolean AudioListener_get_pause()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The conditional operator binds loosest, so this reads as (manager != nullptr &&
    // manager->GetPause()) ? 1 : 0; no manager therefore counts as not paused.
    return manager != nullptr && manager->GetPause() ? 1 : 0;
}

void AudioListener_set_pause(MonoBoolean value)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(value != 0);
}

// Unlike volume and pause, this mode belongs to the individual listener, so the binding takes self
// and does not involve the audio manager.
int32_t AudioListener_get_velocityUpdateMode(MonoObject* self)
{
    return ScriptObjectTo<AudioListener>(self)->GetVelocityUpdateMode();
}

void AudioListener_set_velocityUpdateMode(MonoObject* self, int32_t value)
{
    ScriptObjectTo<AudioListener>(self)->SetVelocityUpdateMode(value);
}

void AudioListener_GetOutputDataHelper(MonoArray* samples, int32_t channel)
{
    // Reads the master group, so the script gets the mixed output where the AudioSource version
    // reads a single source's channel. If the group or the array is missing, nothing is written
    // and the array stays as it was.
    if (AudioKit::ChannelGroup* master = MasterGroup(); master != nullptr && samples != nullptr)
        master->getWaveData(FloatElements(samples), FloatCount(samples), channel);
}

void AudioListener_GetSpectrumDataHelper(MonoArray* samples, int32_t channel, int32_t window)
{
    // The same two conditions as for the output data, with the window handed on as an integer.
    if (AudioKit::ChannelGroup* master = MasterGroup(); master != nullptr && samples != nullptr)
        master->getSpectrum(FloatElements(samples), FloatCount(samples), channel, window);
}

// AudioClip

float AudioClip_get_length(MonoObject* self)
{
    return ScriptObjectTo<AudioClip>(self)->GetLengthSeconds();
}

int32_t AudioClip_get_samples(MonoObject* self)
{
    // The cast gives the signed int the managed property returns; channels and frequency below do
    // the same.
    return static_cast<int32_t>(ScriptObjectTo<AudioClip>(self)->GetSampleCount());
}

int32_t AudioClip_get_channels(MonoObject* self)
{
    return static_cast<int32_t>(ScriptObjectTo<AudioClip>(self)->GetChannelCount());
}

int32_t AudioClip_get_frequency(MonoObject* self)
{
    return static_cast<int32_t>(ScriptObjectTo<AudioClip>(self)->GetFrequency());
}

MonoBoolean AudioClip_get_isReadyToPlay(MonoObject* self)
{
    return ScriptObjectTo<AudioClip>(self)->IsReadyToPlay() ? 1 : 0;
}

// AudioSettings

int32_t AudioSettings_get_driverCaps()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The capabilities are returned as one integer, with 0 when there is no manager to ask.
    return manager != nullptr ? static_cast<int32_t>(manager->GetDriverCaps()) : 0;
}

int32_t AudioSettings_get_speakerMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSpeakerMode() : 0;
}

void AudioSettings_set_speakerMode(int32_t value)
{
    // A mode set while no manager exists is lost, and the getter above goes on answering 0 until
    // there is one.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetSpeakerMode(value);
}

int32_t AudioSettings_get_outputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    // 0 means there is no manager, so a script that divides by the rate has to allow for it.
    // AudioSource_Play uses the same fallback for its delay.
    return manager != nullptr ? manager->GetOutputSampleRate() : 0;
}

// AudioLowPassFilter

float AudioLowPassFilter_get_cutoffFrequency(MonoObject* self)
{
    return Native<AudioLowPassFilter>(self).GetCutoffFrequency();
}

void AudioLowPassFilter_set_cutoffFrequency(MonoObject* self, float value)
{
    Native<AudioLowPassFilter>(self).SetCutoffFrequency(value);
}

// The exported name is spelled differently from the native accessor. It is the name of the
// binding, so it cannot be changed here without changing its declaration as well.
float AudioLowPassFilter_get_lowpassResonaceQ(MonoObject* self)
{
    return Native<AudioLowPassFilter>(self).GetLowpassResonanceQ();
}

void AudioLowPassFilter_set_lowpassResonaceQ(MonoObject* self, float value)
{
    Native<AudioLowPassFilter>(self).SetLowpassResonanceQ(value);
}

// AudioHighPassFilter

float AudioHighPassFilter_get_cutoffFrequency(MonoObject* self)
{
    return Native<AudioHighPassFilter>(self).GetCutoffFrequency();
}

void AudioHighPassFilter_set_cutoffFrequency(MonoObject* self, float value)
{
    Native<AudioHighPassFilter>(self).SetCutoffFrequency(value);
}

// The spelling differs from the native accessor as in the low-pass filter, and the two filters
// have separate accessors for their resonance.
float AudioHighPassFilter_get_highpassResonaceQ(MonoObject* self)
{
    return Native<AudioHighPassFilter>(self).GetHighpassResonanceQ();
}

void AudioHighPassFilter_set_highpassResonaceQ(MonoObject* self, float value)
{
    Native<AudioHighPassFilter>(self).SetHighpassResonanceQ(value);
}

// AudioDistortionFilter

float AudioDistortionFilter_get_distortionLevel(MonoObject* self)
{
    return Native<AudioDistortionFilter>(self).GetDistortionLevel();
}

void AudioDistortionFilter_set_distortionLevel(MonoObject* self, float value)
{
    Native<AudioDistortionFilter>(self).SetDistortionLevel(value);
}

// AudioEchoFilter

// Kept as whole milliseconds: the setter truncates.
float AudioEchoFilter_get_delay(MonoObject* self)
{
    // The native delay is a whole number, so a script that sets 250.7 passes 250 to the filter and
    // does not read its fraction back.
    return static_cast<float>(Native<AudioEchoFilter>(self).GetDelay());
}

void AudioEchoFilter_set_delay(MonoObject* self, float value)
{
    // The conversion has to go through TruncateToUnsigned, because a direct cast of a negative,
    // huge or NaN value would be undefined: -5 and NaN become 0, and 1e10 becomes 4294967295.
    Native<AudioEchoFilter>(self).SetDelay(TruncateToUnsigned(value));
}

float AudioEchoFilter_get_decayRatio(MonoObject* self)
{
    return Native<AudioEchoFilter>(self).GetDecayRatio();
}

void AudioEchoFilter_set_decayRatio(MonoObject* self, float value)
{
    Native<AudioEchoFilter>(self).SetDecayRatio(value);
}

float AudioEchoFilter_get_dryMix(MonoObject* self)
{
    return Native<AudioEchoFilter>(self).GetDryMix();
}

void AudioEchoFilter_set_dryMix(MonoObject* self, float value)
{
    Native<AudioEchoFilter>(self).SetDryMix(value);
}

float AudioEchoFilter_get_wetMix(MonoObject* self)
{
    return Native<AudioEchoFilter>(self).GetWetMix();
}

void AudioEchoFilter_set_wetMix(MonoObject* self, float value)
{
    Native<AudioEchoFilter>(self).SetWetMix(value);
}

// AudioChorusFilter

float AudioChorusFilter_get_dryMix(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetDryMix();
}

void AudioChorusFilter_set_dryMix(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetDryMix(value);
}

// The three wet mixes are independent values told apart by the digit in the name, so the digit in
// the binding and in the native call must match.
float AudioChorusFilter_get_wetMix1(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetWetMix1();
}

void AudioChorusFilter_set_wetMix1(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetWetMix1(value);
}

float AudioChorusFilter_get_wetMix2(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetWetMix2();
}

void AudioChorusFilter_set_wetMix2(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetWetMix2(value);
}

float AudioChorusFilter_get_wetMix3(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetWetMix3();
}

void AudioChorusFilter_set_wetMix3(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetWetMix3(value);
}

// Unlike the echo filter's delay, this one is a float on both sides and keeps its fraction.
float AudioChorusFilter_get_delay(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetDelay();
}

void AudioChorusFilter_set_delay(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetDelay(value);
}

float AudioChorusFilter_get_rate(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetRate();
}

void AudioChorusFilter_set_rate(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetRate(value);
}

float AudioChorusFilter_get_depth(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetDepth();
}

void AudioChorusFilter_set_depth(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetDepth(value);
}

float AudioChorusFilter_get_feedback(MonoObject* self)
{
    return Native<AudioChorusFilter>(self).GetFeedback();
}

void AudioChorusFilter_set_feedback(MonoObject* self, float value)
{
    Native<AudioChorusFilter>(self).SetFeedback(value);
}

// AudioReverbFilter

int32_t AudioReverbFilter_get_reverbPreset(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetReverbPreset();
}

// The preset is passed on as an integer, and this binding touches none of the single reverb values
// itself; any effect on them is up to the component.
void AudioReverbFilter_set_reverbPreset(MonoObject* self, int32_t value)
{
    Native<AudioReverbFilter>(self).SetReverbPreset(value);
}

float AudioReverbFilter_get_dryLevel(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetDryLevel();
}

void AudioReverbFilter_set_dryLevel(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetDryLevel(value);
}

// The filter keeps its room levels as floats, while the AudioReverbZone properties of the same
// names are integers, so the two sets of bindings cannot be swapped or merged.
float AudioReverbFilter_get_room(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetRoom();
}

void AudioReverbFilter_set_room(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetRoom(value);
}

float AudioReverbFilter_get_roomHF(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetRoomHF();
}

void AudioReverbFilter_set_roomHF(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetRoomHF(value);
}

float AudioReverbFilter_get_roomRolloff(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetRoomRolloff();
}

void AudioReverbFilter_set_roomRolloff(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetRoomRolloff(value);
}

float AudioReverbFilter_get_decayTime(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetDecayTime();
}

void AudioReverbFilter_set_decayTime(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetDecayTime(value);
}

float AudioReverbFilter_get_decayHFRatio(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetDecayHFRatio();
}

void AudioReverbFilter_set_decayHFRatio(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetDecayHFRatio(value);
}

float AudioReverbFilter_get_reflectionsLevel(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetReflectionsLevel();
}

// The filter's name for this carries the suffix Level and takes a float; the zone's counterpart is
// called reflections and takes an integer.
void AudioReverbFilter_set_reflectionsLevel(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetReflectionsLevel(value);
}

float AudioReverbFilter_get_reflectionsDelay(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetReflectionsDelay();
}

void AudioReverbFilter_set_reflectionsDelay(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetReflectionsDelay(value);
}

float AudioReverbFilter_get_reverbLevel(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetReverbLevel();
}

void AudioReverbFilter_set_reverbLevel(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetReverbLevel(value);
}

float AudioReverbFilter_get_reverbDelay(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetReverbDelay();
}

void AudioReverbFilter_set_reverbDelay(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetReverbDelay(value);
}

float AudioReverbFilter_get_diffusion(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetDiffusion();
}

void AudioReverbFilter_set_diffusion(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetDiffusion(value);
}

float AudioReverbFilter_get_density(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetDensity();
}

void AudioReverbFilter_set_density(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetDensity(value);
}

float AudioReverbFilter_get_hfReference(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetHFReference();
}

void AudioReverbFilter_set_hfReference(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetHFReference(value);
}

float AudioReverbFilter_get_roomLF(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetRoomLF();
}

void AudioReverbFilter_set_roomLF(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetRoomLF(value);
}

// The capitals differ between the classes: lFReference and hfReference here, LFReference and
// HFReference in the zone. Each spelling is part of its binding's name.
float AudioReverbFilter_get_lFReference(MonoObject* self)
{
    return Native<AudioReverbFilter>(self).GetLFReference();
}

void AudioReverbFilter_set_lFReference(MonoObject* self, float value)
{
    Native<AudioReverbFilter>(self).SetLFReference(value);
}

// AudioReverbZone

float AudioReverbZone_get_minDistance(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetMinDistance();
}

// As with the audio source, the two distances are set one at a time and not compared with each
// other here.
void AudioReverbZone_set_minDistance(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetMinDistance(value);
}

float AudioReverbZone_get_maxDistance(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetMaxDistance();
}

void AudioReverbZone_set_maxDistance(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetMaxDistance(value);
}

int32_t AudioReverbZone_get_reverbPreset(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetReverbPreset();
}

void AudioReverbZone_set_reverbPreset(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetReverbPreset(value);
}

// The zone's room, reflections and reverb levels cross as whole numbers, so no fraction can reach
// them from a script; its times, ratios and reference frequencies are floats.
int32_t AudioReverbZone_get_room(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetRoom();
}

void AudioReverbZone_set_room(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetRoom(value);
}

int32_t AudioReverbZone_get_roomHF(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetRoomHF();
}

void AudioReverbZone_set_roomHF(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetRoomHF(value);
}

int32_t AudioReverbZone_get_roomLF(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetRoomLF();
}

void AudioReverbZone_set_roomLF(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetRoomLF(value);
}

float AudioReverbZone_get_decayTime(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetDecayTime();
}

void AudioReverbZone_set_decayTime(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetDecayTime(value);
}

float AudioReverbZone_get_decayHFRatio(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetDecayHFRatio();
}

void AudioReverbZone_set_decayHFRatio(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetDecayHFRatio(value);
}

// An integer level, in contrast to reflectionsDelay below, which is a float.
int32_t AudioReverbZone_get_reflections(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetReflections();
}

void AudioReverbZone_set_reflections(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetReflections(value);
}

float AudioReverbZone_get_reflectionsDelay(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetReflectionsDelay();
}

void AudioReverbZone_set_reflectionsDelay(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetReflectionsDelay(value);
}

int32_t AudioReverbZone_get_reverb(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetReverb();
}

void AudioReverbZone_set_reverb(MonoObject* self, int32_t value)
{
    Native<AudioReverbZone>(self).SetReverb(value);
}

float AudioReverbZone_get_reverbDelay(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetReverbDelay();
}

void AudioReverbZone_set_reverbDelay(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetReverbDelay(value);
}

float AudioReverbZone_get_HFReference(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetHFReference();
}

void AudioReverbZone_set_HFReference(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetHFReference(value);
}

float AudioReverbZone_get_LFReference(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetLFReference();
}

void AudioReverbZone_set_LFReference(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetLFReference(value);
}

// The filter exposes its own rolloff as roomRolloff; the zone's accessor has a different name on
// both the managed and the native side.
float AudioReverbZone_get_roomRolloffFactor(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetRoomRolloffFactor();
}

void AudioReverbZone_set_roomRolloffFactor(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetRoomRolloffFactor(value);
}

float AudioReverbZone_get_diffusion(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetDiffusion();
}

void AudioReverbZone_set_diffusion(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetDiffusion(value);
}

float AudioReverbZone_get_density(MonoObject* self)
{
    return Native<AudioReverbZone>(self).GetDensity();
}

void AudioReverbZone_set_density(MonoObject* self, float value)
{
    Native<AudioReverbZone>(self).SetDensity(value);
}
