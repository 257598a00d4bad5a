// The kit's system object: output and driver choice, the channel slots and channel groups,
// sound creation, the software mixer with its DSP clock and lock, 3D listener and settings.
// The mixer runs on the output's thread (or in System::Mix for the manual output); every
// call from outside takes the DSP lock, so settings never change in the middle of a block.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/Channel.h"
#include "Platform/AudioKit/ChannelVoice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AudioKit
{

class AudioOutput;
class ChannelGroup;
class Sound;

// The output new systems start with, and the file the WAV writer writes. The host chooses
// them: the audio device for a window, nothing or a file when headless, manual for tests.
void SetDefaultOutput(OutputType output, const std::string& wavPath = std::string());

Result System_Create(System** system);

class System
{
public:
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Closes and frees the system.
    Result release();

    // Only before init.
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output) const;
    Result getNumDrivers(int* count);
    Result getDriver(int* driver) const;
    Result setDriver(int driver);
    Result getDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency,
                         SpeakerMode* speakerMode);
    Result setSpeakerMode(SpeakerMode mode);
    Result getSpeakerMode(SpeakerMode* mode) const;
    Result setDSPBufferSize(unsigned int length, int count);
    Result getDSPBufferSize(unsigned int* length, int* count) const;
    Result setStreamBufferSize(unsigned int size, TimeUnit unit);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result getSoftwareFormat(int* sampleRate, int* outputChannels) const;

    // extraDriverData may point at a SessionDriverData record.
    Result init(int maxChannels, unsigned int flags, void* extraDriverData);
    // Stops the output, releases every sound and group; the system can be initialised again.
    Result close();
    // Once per frame: device changes.
    Result update();

    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    // nameOrData is the data with kModeOpenMemory, the name handed to the open callback with
    // file callbacks, and unused with kModeOpenUser.
    Result createSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel* channel);

    Result lockDSP();
    Result unlockDSP();
    // Frames mixed since init.
    Result getDSPClock(unsigned int* high, unsigned int* low) const;

    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const;
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;

    // The manual output: mixes frames now; out (interleaved stereo) may be null.
    Result Mix(unsigned int frames, float* out);

    // Kit-internal.
    std::recursive_mutex& GetDSPMutex() { return m_DSPMutex; }
    // The slot of a live handle, else null. Under the DSP lock.
    ChannelVoice* ResolveVoice(int slot, uint32_t generation);
    // Ends the slot's channel: the handle goes stale.
    void EndVoice(ChannelVoice& voice);
    Result ReleaseSound(Sound* sound);
    Result ReleaseGroup(ChannelGroup* group);
    ChannelGroup* GetMasterGroup() const { return m_MasterGroup.get(); }
    // Mixes frames (at most the mix buffer's size) into out, under the DSP lock.
    void MixBlock(float* out, unsigned int frames);
    void SetOutputRate(int rate) { m_OutputRate = rate; }

private:
    friend Result System_Create(System** system);
    System();

    Result CreateDecoderSound(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* exinfo, Sound& sound);
    int FindFreeSlot(int reuseSlot);
    void MixVoice(ChannelVoice& voice, unsigned int frames, uint64_t blockStart);
    void Compute3D(const ChannelVoice& voice, float& gain, float& pan);
    bool AdvanceVoice(ChannelVoice& voice, bool loop);
    bool PrimeVoice(ChannelVoice& voice, bool loop);
    void ResolveAutodetect();

    mutable std::recursive_mutex m_DSPMutex;
    OutputType m_Output;
    std::string m_WavPath;
    std::unique_ptr<AudioOutput> m_OutputBackend;
    bool m_Initialized = false;
    int m_Driver = 0;
    int m_KnownDriverCount = -1;
    SpeakerMode m_SpeakerMode = kSpeakerModeStereo;
    unsigned int m_DSPBufferLength = 1024;
    int m_DSPBufferCount = 4;
    unsigned int m_StreamBufferSize = 16384;
    int m_OutputRate = 44100;
    SystemCallback m_Callback = nullptr;
    RolloffCallback m_RolloffCallback = nullptr;

    std::vector<ChannelVoice> m_Voices;
    std::unique_ptr<ChannelGroup> m_MasterGroup;
    std::vector<std::unique_ptr<ChannelGroup>> m_Groups;
    std::vector<std::unique_ptr<Sound>> m_Sounds;
    // Mix scratch, sized at init; the mixer allocates nothing per block.
    std::vector<float> m_MixBuffer;
    uint64_t m_DSPClock = 0;

    Vector m_ListenerPosition;
    Vector m_ListenerVelocity;
    Vector m_ListenerForward{0.0f, 0.0f, 1.0f};
    Vector m_ListenerUp{0.0f, 1.0f, 0.0f};
    float m_DopplerScale = 1.0f;
    float m_DistanceFactor = 1.0f;
    float m_RolloffScale = 1.0f;
};

} // namespace AudioKit
