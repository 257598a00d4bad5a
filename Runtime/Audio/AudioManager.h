// The audio manager: owns the audio kit's system and the fixed tree of mix groups, keeps the
// lists of listeners and of playing, paused and scheduled sources, starts scheduled sources
// against the DSP clock, drives the listeners' and sources' updates, pauses and resumes all
// audio, rebuilds the kit state when asked, and creates the kit sounds and channels of clips.
#pragma once

#include "Platform/AudioKit/Channel.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>

namespace AudioKit
{
class ChannelGroup;
class Sound;
class System;
} // namespace AudioKit

class AudioClip;
class AudioListener;
class AudioReverbZone;
class AudioSource;
class GameObject;
class WWW;

// Velocity update modes of sources and listeners.
enum AudioVelocityUpdateMode : int32_t
{
    kVelocityUpdateModeAuto = 0,
    kVelocityUpdateModeFixed = 1,
    kVelocityUpdateModeDynamic = 2,
};

class AudioManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(AudioManager, GlobalGameManager)

public:
    AudioManager(BaseAllocator* allocator, ObjectCreationMode mode);
    // Closes the kit state, releases the system and empties the lists.
    ~AudioManager() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Creates the system once and initialises it with the mix groups; false (logged) on a kit failure.
    bool InitFMOD();
    bool InitOutput();
    // Releases everything created through the system, then closes it; the system object stays.
    void CloseFMOD();
    // Close, initialise, reload every clip, re-attach the listeners' filters and re-create the
    // reverbs of the zones in the list.
    void ReloadAudioSystem();

    // Once per frame: starts the scheduled sources in one mixer block, updates listeners and sources.
    void Update();
    // Once per fixed step: listeners, then sources.
    void FixedUpdate();

    void SetPause(bool paused);
    bool GetPause() const { return m_IsPaused; }
    void SetSpeakerMode(int speakerMode);
    int GetSpeakerMode() const { return m_SpeakerMode; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    uint32_t GetDriverCaps() const { return m_DriverCaps; }
    void SetListenerVolume(float volume);
    float GetListenerVolume() const { return m_ListenerVolume; }
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                               const Vector3f& up);
    // The output sample rate of the kit, 0 without a system.
    int GetOutputSampleRate() const;

    // The listener added last, or null.
    AudioListener* GetActiveListener();
    void AddAudioListener(AudioListener& listener);
    void RemoveAudioListener(AudioListener& listener);
    void AddPlayingSource(AudioSource& source);
    // Moves the source from the playing or paused list to the scheduled list with the delay
    // in output samples.
    void ScheduleSource(AudioSource& source, uint64_t delay);
    void RemoveAudioSource(AudioSource& source);
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    // Fixed when the game object or an ancestor has a rigid body, else dynamic.
    static int ResolveVelocityUpdateMode(GameObject& gameObject);

    // Kit sound and channel creation for clips; null (with the kit's error stored) on failure.
    AudioKit::Sound* CreateFMODSound(const void* data, size_t size, bool is3D, bool hardware, int type, int format,
                                     int frequency, int channels, bool stream);
    AudioKit::Sound* CreateFMODStreamFromWWW(WWW* download, bool is3D, int type, int format, int frequency,
                                             int channels);
    AudioKit::Sound* CreateFMODUserStream(AudioClip& clip, bool is3D);
    AudioKit::Channel PlayFMODSound(AudioKit::Sound* sound, bool paused);

    AudioKit::System* GetFMODSystem() const { return m_FMODSystem; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_ChannelGroupMaster; }
    AudioKit::ChannelGroup* GetIgnoreVolumeGroup() const { return m_ChannelGroupIgnoreVolume; }
    AudioKit::ChannelGroup* GetWetMixGroup() const { return m_ChannelGroupWetMix; }
    AudioKit::ChannelGroup* GetDryMixGroup() const { return m_ChannelGroupDryMix; }
    float GetRolloffScale() const { return m_RolloffScale; }
    const std::string& GetLastError() const { return m_LastErrorString; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    // Logs the kit's text of a failed result (log mode error); true when the result is success.
    static bool CheckKitResult(int result);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Stores a failed result as the last error and logs message + the kit's text; true on success.
    bool CheckInit(int result, const char* message, bool warning = false);
    void StoreError(int result);
    uint32_t ChooseSessionCategory();

    float m_Volume = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_SpeakerMode = 2;
    float m_RolloffScale = 1.0f;
    int32_t m_DSPBufferSize = 0;

    float m_ListenerVolume = 1.0f;
    bool m_IsPaused = false;
    ListHead<AudioSource> m_PlayingSources;
    ListHead<AudioSource> m_PausedSources;
    ListHead<AudioListener> m_Listeners;
    ListHead<AudioSource> m_ScheduledSources;
    ListHead<AudioReverbZone> m_ReverbZones;
    AudioKit::System* m_FMODSystem = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroupMaster = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroupIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroupWetMix = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroupDryMix = nullptr;
    uint32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = 2;
    std::string m_LastErrorString;
    int m_LastErrorCode = 0;
};

// The global audio manager (manager index 3); the slot is not checked.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

// Set when the application is about to return to the foreground; the next resume rebuilds
// the kit state.
void SetAudioReloadPending(bool pending);
bool IsAudioReloadPending();
// Whether the player setting "Override IPod Music" is on; the player settings hand it over.
void SetOverrideOtherAudio(bool override);
bool GetOverrideOtherAudio();

template <class TransferFunction> inline void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.TransferSInt32(m_SpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DSPBufferSize, "iOS DSP Buffer Size");
}
