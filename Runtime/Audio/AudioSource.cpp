// Audio sources: playback on the main and one-shot channels, the settings mirrored onto them,
// the routing through the source's dry and wet groups, the per-update 3D placement and the
// kit's rolloff callback.
#include "Runtime/Audio/AudioSource.h"

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHooks.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxPitch = 3.0f;
constexpr float kMaxUserFedPitch = 3.0f;
constexpr float kMaxDopplerLevel = 5.0f;
constexpr int kMaxPriority = 255;
// Already due when scheduled, so the next pass of the delayed calls runs it.
constexpr float kPlayOnAwakeDelay = -10.0f;
constexpr int32_t kPlayOnAwakeModeMask = 6;
// Any one of these bits in the load mode makes PostLoadAwake take the current position as the last
// one.
constexpr int kAwakeTakesPositionMask = 1 | 4 | 8;
// Marks channel user data that points to a OneShot instead of an AudioSource. Both types are
// aligned to more than one byte, so the lowest bit of their addresses is 0 and free for the mark.
constexpr uintptr_t kOneShotTag = 1;

void PlayOnAwakeThunk(Object* object, void*)
{
    static_cast<AudioSource*>(object)->PlayOnAwakeCallback();
}

// Gives null both for a component without a game object and for a game object without a transform,
// so callers need a single test.
Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

AudioKit::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

// A filter added after the wet group was created still has to be hung on that group. This runs for
// added components in general, and ApplyFilters does nothing while there is no group.
void OnDidAddComponent(Object* receiver, int32_t, MessageData*)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

// Returns 0 for a missing clip; GetTime and SetTime test for that before they convert between
// samples and seconds.
float ClipFrequency(const PPtr<AudioClip>& reference)
{
    AudioClip* clip = reference;
    return clip != nullptr ? static_cast<float>(clip->GetFrequency()) : 0.0f;
}
} // namespace

void AudioSource::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::AudioSource, GetEngineMessages().didAddComponent, &OnDidAddComponent,
                                       ClassID::Component);
}

AudioSource::AudioSource(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioBehaviour(allocator, mode), m_PlayNode(this), m_ScheduleNode(this)
{
    m_PanLevelCustomCurve.SetConstant(1.0f);
    m_SpreadCustomCurve.SetConstant(0.0f);
    // No channel has been created yet, so this just runs the initial field values through the
    // setters and their limits.
    ApplyChannelSettings();
}

AudioSource::~AudioSource()
{
    // Channels carry a pointer to this source or to one of its one-shot records, and the rolloff
    // callback follows it, so they must be stopped before the object goes away.
    Stop();
    ReleaseGroups();
    m_PlayNode.RemoveFromList();
    m_ScheduleNode.RemoveFromList();
}

void AudioSource::ResetSerializedDefaults()
{
    m_AudioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
    m_PanLevelCustomCurve.SetConstant(1.0f);
    m_SpreadCustomCurve.SetConstant(0.0f);
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    ResetSerializedDefaults();
    // The cone is reset here and not in ResetSerializedDefaults. With both angles at 360 degrees
    // no direction lies outside the cone.
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, kMaxPriority);
    m_Pitch = std::clamp(m_Pitch, -kMaxPitch, kMaxPitch);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, kMaxDopplerLevel);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Follows the clamping of the minimum, so the maximum cannot end up below it or below 0.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_SpreadCustomCurve})
    {
        if (curve->GetKeyCount() == 0)
            curve->SetConstant(1.0f);
        else if (curve->GetKeyCount() == 1)
            curve->SetConstant(std::clamp(curve->GetKey(0).value, 0.0f, 1.0f));
    }
}

void AudioSource::PostLoadAwake(AwakeFromLoadMode mode)
{
    AudioBehaviour::PostLoadAwake(mode);
    ApplyChannelSettings();
    // ComputeVelocity measures from m_LastPosition. Taking the current position now keeps a source
    // placed far away from appearing to have raced there in its first update.
    if (IsActive() && (mode & kAwakeTakesPositionMask) != 0)
    {
        if (Transform* transform = TransformOf(*this))
            m_LastPosition = transform->GetPosition();
    }
}

void AudioSource::Deactivate(DeactivateOperation operation)
{
    // Returns before the base class and Stop, so this call does not interrupt the sound when the
    // scene is about to unload.
    if (operation == kWillUnloadSceneDeactivate)
        return;
    AudioBehaviour::Deactivate(operation);
    Stop();
}

void AudioSource::AddToManager()
{
    if (!m_PlayOnAwake || !IsWorldPlaying())
        return;
    auto* calls = static_cast<DelayedCallManager*>(LookupManagerFromContext(ManagerContext::kDelayedCallManager));
    // Playback is deferred instead of started here. PlayOnAwakeCallback tests the state again,
    // because the source may have been disabled or started by other code in the meantime.
    if (calls != nullptr)
        calls->ScheduleCall(&PlayOnAwakeThunk, this, kPlayOnAwakeDelay, nullptr, 0.0f, nullptr, kPlayOnAwakeModeMask);
}

void AudioSource::RemoveFromManager()
{
    Stop();
}

void AudioSource::PlayOnAwakeCallback()
{
    if (IsWorldPlaying() && !IsPlaying() && IsActive() && m_PlayOnAwake)
        Play(0);
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Comparing instance IDs means that assigning the current clip again leaves its channel
    // playing. A null clip counts as ID 0.
    const int32_t instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    // Just the main channel ends with its clip; one-shots go on, since each has a clip of its own.
    m_Channel.stop();
    m_Channel = AudioKit::Channel();
    m_AudioClip = PPtr<AudioClip>::FromInstanceID(instanceID);
    SetDirty();
}

void AudioSource::Play(uint64_t delay)
{
    // One-shots resume before the clip is examined, so a paused source without a clip can still
    // continue them.
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setPaused(false);
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr || !clip->IsReadyToPlay())
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool channelPaused = false;
    if (!m_Channel.IsNull() && m_Channel.getPaused(&channelPaused) == AudioKit::kOK && channelPaused)
    {
        // Resume where it was: no new channel and no delay.
        ApplyChannelSettings();
        m_Channel.setPaused(false);
        manager->AddPlayingSource(*this);
        return;
    }
    // Reached when the channel is not paused, so playing again starts the clip over. Stop also
    // releases the groups, which is why SetupChannelGroups has to come after it.
    if (!m_Channel.IsNull())
        Stop();
    m_Channel = clip->CreateChannel();
    // The untagged pointer leads the rolloff callback back to this source.
    if (!m_Channel.IsNull())
        m_Channel.setUserData(this);
    SetupChannelGroups(&m_Channel);
    if (m_Channel.IsNull())
        return;
    // The new channel knows nothing of the source's fields, so settings, placement and start
    // position are applied before it is handed to the manager for its start.
    ApplyChannelSettings();
    Update3DChannel(m_Channel);
    m_Channel.setPosition(m_SamplePosition, AudioKit::kTimeUnitPCM);
    manager->ScheduleSource(*this, delay);
    m_Paused = false;
}

// Play takes its start from m_SamplePosition, so the wanted position is swapped in for the call
// and put back afterwards. A later Play then starts from the stored position again.
void AudioSource::PlayFrom(unsigned int position)
{
    const unsigned int stored = m_SamplePosition;
    m_SamplePosition = position;
    Play(0);
    m_SamplePosition = stored;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    auto record = std::make_unique<OneShot>();
    record->channel = clip.CreateChannel();
    SetupChannelGroups(&record->channel);
    if (record->channel.IsNull())
        return;
    // The record is allocated on its own, so its address stays the same while m_OneShots grows or
    // shifts. The channel must be stopped before the record is freed, as StopOneShots and
    // UpdateChannels do.
    record->channel.setUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(record.get()) | kOneShotTag));
    record->clip = &clip;
    record->volumeScale = volumeScale;
    record->source = this;
    const Transform* transform = TransformOf(*this);
    const AudioKit::Vector position =
        ToKit(transform != nullptr ? const_cast<Transform*>(transform)->GetPosition() : Vector3f::zero);
    record->channel.set3DAttributes(&position, nullptr);
    // The record must be in the list before ApplyChannelSettings, because the setters reach
    // one-shot channels by walking m_OneShots. Unpausing follows last, when volume, pitch and
    // routing are in place.
    m_OneShots.push_back(std::move(record));
    ApplyChannelSettings();
    m_OneShots.back()->channel.setPaused(false);
    manager->AddPlayingSource(*this);
}

void AudioSource::Pause()
{
    // Makes IsPlaying ask the kit instead of assuming that an existing channel plays.
    m_Paused = true;
    m_Channel.setPaused(true);
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setPaused(true);
}

void AudioSource::StopOneShots()
{
    // Channels stop first, since clearing the list frees the records that their user data points
    // to.
    for (auto& oneShot : m_OneShots)
        oneShot->channel.stop();
    m_OneShots.clear();
}

// Tolerates groups that were never created. The cleared pointers make SetupChannelGroups build new
// groups for the next channel.
void AudioSource::ReleaseGroups()
{
    for (AudioKit::ChannelGroup** group : {&m_WetGroup, &m_DryGroup})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
}

// Ends the main channel and the one-shots, releases the groups they were routed through and takes
// the source off the manager. It may run on a source that is not playing, as it does from the
// destructor.
void AudioSource::Stop()
{
    m_Channel.stop();
    m_Channel = AudioKit::Channel();
    StopOneShots();
    AudioClip* clip = m_AudioClip;
    // Clips that are both streamed and in hardware give up their sounds, which must wait until the
    // channels playing them have stopped.
    if (clip != nullptr && clip->IsStream() && clip->UsesHardware())
        clip->ReleaseSounds();
    ReleaseGroups();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(*this);
}

// Goes further than Stop by making the filters on the game object give up their DSPs. Stop runs
// first, so this source no longer plays through them when they go.
void AudioSource::ReleaseKitObjects()
{
    Stop();
    if (GetGameObjectPtr() != nullptr)
        ForEachAudioFilter(GetGameObject(), [](AudioFilter& filter) { filter.ReleaseDSP(); });
    ReleaseGroups();
}

void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr || GetGameObjectPtr() == nullptr)
        return;
    ForEachAudioFilter(GetGameObject(), [&](AudioFilter& filter) {
        AudioKit::DSP* dsp = filter.GetDSP();
        if (dsp == nullptr)
            return;
        // Taking the DSP out of its present place first lets this run repeatedly: a filter already
        // on the group is moved, not added twice.
        AudioManager::CheckKitResult(dsp->remove());
        AudioManager::CheckKitResult(m_WetGroup->addDSP(dsp, nullptr));
    });
}

bool AudioSource::IsPlaying() const
{
    bool channelPaused = false;
    if (m_Channel.IsNull() || m_Channel.getPaused(&channelPaused) != AudioKit::kOK)
        return false;
    // While Pause has not been called, a valid channel counts as playing, including one still
    // waiting for its scheduled start. After Pause, the kit decides. Play's resume path leaves
    // m_Paused set, so a resumed source is answered through the kit as well.
    if (!m_Paused)
        return true;
    bool playing = false;
    m_Channel.isPlaying(&playing);
    return playing && !channelPaused;
}

// Creates the groups on first need, hangs them below the manager's mix groups and then routes the
// channel. A null channel still gets the groups created but no routing.
void AudioSource::SetupChannelGroups(AudioKit::Channel* channel)
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = KitSystem();
    if (system == nullptr)
        return;
    if (m_DryGroup == nullptr)
    {
        system->createChannelGroup("Dry Group", &m_DryGroup);
        if (m_DryGroup != nullptr && manager->GetDryMixGroup() != nullptr)
            AudioManager::CheckKitResult(manager->GetDryMixGroup()->addGroup(m_DryGroup));
    }
    if (m_WetGroup == nullptr)
    {
        AudioManager::CheckKitResult(system->createChannelGroup("Wet Group", &m_WetGroup));
        if (m_WetGroup != nullptr && manager->GetWetMixGroup() != nullptr)
            AudioManager::CheckKitResult(manager->GetWetMixGroup()->addGroup(m_WetGroup));
        // A newly created wet group holds none of the game object's filters yet. They are put on
        // this group alone, so a channel in the dry group bypasses them.
        ApplyFilters();
    }
    if (channel == nullptr || channel->IsNull())
        return;
    // Takes precedence over the bypass flag: such a channel goes to neither the dry nor the wet
    // group.
    if (m_IgnoreListenerVolume)
        channel->setChannelGroup(manager->GetIgnoreVolumeGroup());
    else
        channel->setChannelGroup(m_BypassEffects ? m_DryGroup : m_WetGroup);
}

// Sends the fields through their own setters, so the values are limited in one place and reach
// both the main channel and the one-shots. Maximum distance follows minimum distance because its
// setter compares against it.
void AudioSource::ApplyChannelSettings()
{
    SetConeOutsideAngle(m_ConeOutsideAngle);
    SetConeInsideAngle(m_ConeInsideAngle);
    SetConeOutsideVolume(m_ConeOutsideVolume);
    SetPriority(m_Priority);
    SetDopplerLevel(m_DopplerLevel);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetPitch(m_Pitch);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetBypassEffects(m_BypassEffects);
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && !m_Channel.IsNull())
        m_Channel.setMode(clip->Is3D() ? AudioKit::kMode3D : AudioKit::kMode2D);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_Channel.setVolume(m_Volume);
    // A one-shot keeps its own scale on top of the source's volume: 0.5 with a scale of 0.4 gives
    // 0.2.
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setVolume(m_Volume * oneShot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    AudioClip* clip = m_AudioClip;
    // A user-fed clip cannot be played backwards, so a negative pitch becomes 0. For other clips
    // this setter sets no limit; CheckConsistency does.
    if (clip != nullptr && clip->IsUserFed())
        pitch = std::clamp(pitch, 0.0f, kMaxUserFedPitch);
    m_Pitch = pitch;
    // The kit takes a frequency, not a ratio: pitch 1.5 on a 44100 Hz clip gives 66150.
    if (!m_Channel.IsNull())
        m_Channel.setFrequency(m_Pitch * ClipFrequency(m_AudioClip));
    // Each one-shot uses the frequency of its own clip, which may differ from the source's clip.
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setFrequency(m_Pitch * ClipFrequency(oneShot->clip));
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // Looping concerns the main channel; one-shots are not changed.
    m_Channel.setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
}

void AudioSource::SetMute(bool mute)
{
    // When the kit accepts the value, the field takes what the kit reports back, so the getter
    // shows the value in effect. Otherwise the request itself is kept for the next channel. The
    // setters for priority, pan, Doppler, distances and cone work the same way.
    if (m_Channel.setMute(mute) == AudioKit::kOK)
        m_Channel.getMute(&m_Mute);
    else
        m_Mute = mute;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setMute(m_Mute);
}

void AudioSource::SetPriority(int priority)
{
    if (m_Channel.setPriority(priority) == AudioKit::kOK)
        m_Channel.getPriority(&m_Priority);
    else
        m_Priority = std::clamp(priority, 0, kMaxPriority);
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setPriority(m_Priority);
}

void AudioSource::SetPan(float pan)
{
    if (m_Channel.setPan(pan) == AudioKit::kOK)
        m_Channel.getPan(&m_Pan);
    else
        m_Pan = std::clamp(pan, -1.0f, 1.0f);
    for (auto& oneShot : m_OneShots)
        oneShot->channel.setPan(m_Pan);
}

void AudioSource::SetDopplerLevel(float level)
{
    if (m_Channel.set3DDopplerLevel(level) == AudioKit::kOK)
        m_Channel.get3DDopplerLevel(&m_DopplerLevel);
    else
        m_DopplerLevel = std::clamp(level, 0.0f, kMaxDopplerLevel);
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetMinDistance(float distance)
{
    distance = std::max(distance, 0.0f);
    if (m_Channel.set3DMinMaxDistance(distance, m_MaxDistance) == AudioKit::kOK)
        m_Channel.get3DMinMaxDistance(&m_MinDistance, nullptr);
    else
        m_MinDistance = distance;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    // With a minimum of 10, a request for 5 becomes 10, so the range cannot turn negative.
    distance = std::max(distance, m_MinDistance);
    if (m_Channel.set3DMinMaxDistance(m_MinDistance, distance) == AudioKit::kOK)
        m_Channel.get3DMinMaxDistance(nullptr, &m_MaxDistance);
    else
        m_MaxDistance = distance;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetConeInsideAngle(float angle)
{
    // The kit takes the three cone values in one call, so the two unchanged ones are sent along
    // from the fields.
    if (m_Channel.set3DConeSettings(angle, m_ConeOutsideAngle, m_ConeOutsideVolume) == AudioKit::kOK)
        m_Channel.get3DConeSettings(&m_ConeInsideAngle, nullptr, nullptr);
    else
        m_ConeInsideAngle = angle;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetConeOutsideAngle(float angle)
{
    if (m_Channel.set3DConeSettings(m_ConeInsideAngle, angle, m_ConeOutsideVolume) == AudioKit::kOK)
        m_Channel.get3DConeSettings(nullptr, &m_ConeOutsideAngle, nullptr);
    else
        m_ConeOutsideAngle = angle;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetConeOutsideVolume(float volume)
{
    if (m_Channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, volume) == AudioKit::kOK)
        m_Channel.get3DConeSettings(nullptr, nullptr, &m_ConeOutsideVolume);
    else
        m_ConeOutsideVolume = volume;
    for (auto& oneShot : m_OneShots)
        oneShot->channel.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // Re-routing only: the groups are created when a channel needs them.
    if (!m_Channel.IsNull())
        SetupChannelGroups(&m_Channel);
    for (auto& oneShot : m_OneShots)
        SetupChannelGroups(&oneShot->channel);
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    if (!m_Channel.IsNull())
        SetupChannelGroups(&m_Channel);
    for (auto& oneShot : m_OneShots)
        SetupChannelGroups(&oneShot->channel);
}

float AudioSource::GetPanLevel() const
{
    // Reports the first key alone. For a curve with several keys this is not the level at the
    // current distance.
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetPanLevel(float level)
{
    m_PanLevelCustomCurve.SetConstant(std::clamp(level, 0.0f, 1.0f));
}

float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? 360.0f * m_SpreadCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetSpread(float spread)
{
    // The curve holds a fraction of the full circle: 90 degrees is stored as 0.25, and GetSpread
    // multiplies by 360 to return 90.
    m_SpreadCustomCurve.SetConstant(std::clamp(spread, 0.0f, 360.0f) / 360.0f);
}

void AudioSource::SetPlayOnAwake(bool playOnAwake)
{
    m_PlayOnAwake = playOnAwake;
    SetDirty();
}

unsigned int AudioSource::GetTimeSamples() const
{
    unsigned int position = 0;
    if (m_Channel.getPosition(&position, AudioKit::kTimeUnitPCM) == AudioKit::kOK)
        return position;
    // Without a usable channel the answer is the position at which the next Play will start.
    return m_SamplePosition;
}

void AudioSource::SetTimeSamples(unsigned int samples)
{
    // A live channel is moved directly and the stored start position stays unchanged; otherwise
    // the value waits for Play.
    if (m_Channel.setPosition(samples, AudioKit::kTimeUnitPCM) != AudioKit::kOK)
        m_SamplePosition = samples;
}

float AudioSource::GetTime() const
{
    unsigned int milliseconds = 0;
    if (m_Channel.getPosition(&milliseconds, AudioKit::kTimeUnitMS) == AudioKit::kOK)
        return static_cast<float>(milliseconds) / 1000.0f;
    const float frequency = ClipFrequency(m_AudioClip);
    // Converts the stored samples with the clip's rate: 22050 samples at 44100 Hz are 0.5 seconds.
    // Without a clip the result is 0.
    return frequency > 0.0f ? static_cast<float>(m_SamplePosition) / frequency : 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    // A live channel is moved in milliseconds, so 1.5 seconds becomes 1500. Without one, the same
    // time at 44100 Hz is stored as 66150 samples.
    if (m_Channel.setPosition(static_cast<unsigned int>(seconds * 1000.0f), AudioKit::kTimeUnitMS) == AudioKit::kOK)
        return;
    const float frequency = ClipFrequency(m_AudioClip);
    m_SamplePosition = frequency > 0.0f ? static_cast<unsigned int>(frequency * seconds) : 0;
}

// Automatic mode is resolved once and the result kept. Update and FixedUpdate then test for
// different modes, so the channels are moved by one of them and not by both.
void AudioSource::Update()
{
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == kVelocityUpdateModeFixed)
        UpdateChannels();
}

void AudioSource::UpdateChannels()
{
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot& oneShot = *m_OneShots[i];
        bool playing = true;
        // The flag starts as true, so if the query fails without setting it, Update3DChannel
        // decides from the channel's handle.
        oneShot.channel.isPlaying(&playing);
        if (playing && Update3DChannel(oneShot.channel))
        {
            ++i;
            continue;
        }
        oneShot.channel.stop();
        // The next record moves into slot i, so the index stays where it is.
        m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_Channel.IsNull())
        return;
    bool paused = false;
    // The kit has given up this channel, so the handle is reset and the source counts as stopped.
    // A paused channel keeps its last placement.
    if (m_Channel.getPaused(&paused) == AudioKit::kErrInvalidHandle)
        m_Channel = AudioKit::Channel();
    else if (!paused)
        Update3DChannel(m_Channel);
}

Vector3f AudioSource::ComputeVelocity(const Vector3f& position)
{
    // A rigid body on the game object gives its own velocity for the Doppler shift.
    Vector3f velocity;
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetAudioHooks().rigidbodyVelocity(*gameObject, velocity))
        return velocity;
    // Change of position over the frame time: moving 1 unit in 0.02 seconds gives a speed of 50.
    return (position - m_LastPosition) * SafeReciprocal(GetTimeManager().GetDeltaTime());
}

float AudioSource::EvaluateDistanceCurve(AnimationCurve& curve, float distance)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    // Distances outside the keys read the nearest end: with keys from 0 to 500, a distance of 700
    // gives the value at 500.
    const auto [first, last] = curve.GetRange();
    return curve.Evaluate(std::clamp(distance, first, last));
}

// Returns false for a dead channel or a missing transform. UpdateChannels then removes a one-shot,
// whereas the result is ignored for the main channel.
bool AudioSource::Update3DChannel(AudioKit::Channel& channel)
{
    bool playing = false;
    if (channel.IsNull() || channel.isPlaying(&playing) == AudioKit::kErrInvalidHandle)
        return false;
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return false;
    const Vector3f position = transform->GetPosition();
    const Vector3f velocity = ComputeVelocity(position);
    // The cone points along the transform's local z axis, turned into world space.
    const AudioKit::Vector orientation = ToKit(NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1))));
    channel.set3DConeOrientation(&orientation);
    const AudioKit::Vector kitPosition = ToKit(position);
    const AudioKit::Vector kitVelocity = ToKit(velocity);
    channel.set3DAttributes(&kitPosition, &kitVelocity);
    AudioManager* manager = GetAudioManagerPtr();
    if (AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr)
    {
        // Pan level, spread and the low-pass filter depend on the distance to the active listener.
        // Without a listener they keep their previous values.
        const float distance = Magnitude(position - listener->GetLastPosition());
        channel.set3DPanLevel(EvaluateDistanceCurve(m_PanLevelCustomCurve, distance));
        if (GetAudioClip() != nullptr)
            channel.set3DSpread(EvaluateDistanceCurve(m_SpreadCustomCurve, distance) * 360.0f);
        if (auto* lowPass = GetGameObject().QueryComponent<AudioLowPassFilter>())
            lowPass->ApplyDistance(distance);
    }
    // Must come after ComputeVelocity, which needs the previous position.
    m_LastPosition = position;
    return true;
}

// Gives the volume factor for a distance, using the settings of the source behind the channel. A
// channel without user data gets 0 and is silent.
float FMODRolloffCallback(AudioKit::Channel channel, float distance)
{
    void* userData = nullptr;
    if (channel.getUserData(&userData) != AudioKit::kOK || userData == nullptr)
        return 0.0f;
    const auto bits = reinterpret_cast<uintptr_t>(userData);
    // A set lowest bit means a one-shot record; the bit is cleared to recover the address, and the
    // record leads to its source.
    AudioSource* source = (bits & kOneShotTag) != 0
                              ? reinterpret_cast<AudioSource::OneShot*>(bits & ~kOneShotTag)->source
                              : static_cast<AudioSource*>(userData);
    const float minDistance = source->GetMinDistance();
    const float maxDistance = source->GetMaxDistance();
    const AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    switch (source->GetRolloffMode())
    {
    case kRolloffLinear: {
        const float range = maxDistance - minDistance;
        // With a range of 10 to 110, a distance of 60 gives 0.5. Equal distances would divide by
        // zero, so they give 1.
        return range > 0.0f ? (maxDistance - distance) / range : 1.0f;
    }
    case kRolloffCustom: {
        AnimationCurve& curve = source->GetRolloffCustomCurve();
        if (curve.GetKeyCount() == 0)
            return 0.0f;
        const auto [first, last] = curve.GetRange();
        return curve.Evaluate(std::clamp(distance, first, last));
    }
    case kRolloffLogarithmic: {
        float d = distance;
        // The scale stretches the part beyond the minimum distance: minimum 1, scale 2 and
        // distance 5 give 1 + 2 * 4 = 9, so the factor is 1/9 instead of 1/5. The maximum distance
        // plays no part here.
        if (minDistance < d && scale != 1.0f)
            d = minDistance + scale * (d - minDistance);
        // Keeps the division defined when the listener is exactly at the source.
        d = std::max(d, 1e-6f);
        return minDistance / d;
    }
    default:
        return 1.0f;
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
