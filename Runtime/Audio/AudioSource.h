// The audio source: plays a clip at its game object's position on one main kit channel and any
// number of one-shot channels, through its own dry and wet channel groups (the wet one carrying
// the units of the filters on its game object), with its settings mirrored onto every channel
// it owns and its channels placed in the kit's 3D world each update.
#pragma once

#include "Platform/AudioKit/Channel.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AudioKit
{
class ChannelGroup;
}

class AudioClip;

// Rolloff modes.
enum AudioRolloffMode : int32_t
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

class AudioSource : public AudioBehaviour
{
    VORIX_OBJECT_CLASS(AudioSource, AudioBehaviour)

public:
    // A channel started by PlayOneShot. Its address, with bit 0 set, is the channel's user data.
    struct OneShot
    {
        AudioKit::Channel channel;
        PPtr<AudioClip> clip;
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    AudioSource(BaseAllocator* allocator, ObjectCreationMode mode);
    ~AudioSource() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    // Called by the audio manager for sources of its playing list.
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // delay: output samples after the DSP clock of the manager's next update.
    void Play(uint64_t delay = 0);
    // Play from the position, keeping the stored position: how sources paused before a
    // rebuild of the kit state start again after it.
    void PlayFrom(unsigned int position);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Pause();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }

    AudioClip* GetAudioClip() const;
    void SetAudioClip(AudioClip* clip);

    void ApplyChannelSettings();
    void SetupChannelGroups(AudioKit::Channel* channel);
    // Moves the unit of every filter on the game object onto the wet group (when there is one).
    void ApplyFilters();
    // Stops, releases the filters' units and the groups; the next Play creates everything again.
    void ReleaseKitObjects();
    // A filter added to the game object joins the chain at once.
    static void InitializeClass();
    void PlayOnAwakeCallback();

    // The 3D update of the channels (one-shots that ended are dropped).
    void UpdateChannels();
    bool Update3DChannel(AudioKit::Channel& channel);

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetConeInsideAngle() const { return m_ConeInsideAngle; }
    void SetConeInsideAngle(float angle);
    float GetConeOutsideAngle() const { return m_ConeOutsideAngle; }
    void SetConeOutsideAngle(float angle);
    float GetConeOutsideVolume() const { return m_ConeOutsideVolume; }
    void SetConeOutsideVolume(float volume);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    float GetPanLevel() const;
    void SetPanLevel(float level);
    float GetSpread() const;
    void SetSpread(float spread);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake);
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    // Play position in seconds and in samples.
    float GetTime() const;
    void SetTime(float seconds);
    unsigned int GetTimeSamples() const;
    void SetTimeSamples(unsigned int samples);

    AnimationCurve& GetRolloffCustomCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCustomCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCustomCurve() { return m_SpreadCustomCurve; }

    // The manager's list upkeep.
    ListNode<AudioSource>& GetPlayNode() { return m_PlayNode; }
    ListNode<AudioSource>& GetScheduleNode() { return m_ScheduleNode; }
    uint64_t GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduledDelay(uint64_t delay) { m_ScheduledDelay = delay; }
    const AudioKit::Channel& GetChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    const OneShot& GetOneShot(size_t index) const { return *m_OneShots[index]; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void StopOneShots();
    void ReleaseGroups();
    void ResetSerializedDefaults();
    // Velocity from the motion since the last update (or the rigid body's, when there is one).
    Vector3f ComputeVelocity(const Vector3f& position);
    // A distance curve's value: the single key's, or the curve at the distance clamped into its keys.
    static float EvaluateDistanceCurve(AnimationCurve& curve, float distance);

    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;

    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    std::vector<std::unique_ptr<OneShot>> m_OneShots;
    AudioKit::Channel m_Channel;
    ListNode<AudioSource> m_PlayNode;
    ListNode<AudioSource> m_ScheduleNode;
    uint64_t m_ScheduledDelay = 0;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    bool m_IgnoreListenerVolume = false;
    int32_t m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f::zero;
    unsigned int m_SamplePosition = 0;
    bool m_Paused = true;
};

// The kit's 3D rolloff callback: the attenuation of a source's channel at the distance.
float FMODRolloffCallback(AudioKit::Channel channel, float distance);

template <class TransferFunction> inline void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AudioClip, "m_audioClip", 2);
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.TransferSInt32(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}
