// The kit's system object: output and driver choice, the channel slots and channel groups,
// sound, DSP unit and 3D reverb creation, the software mixer with its DSP clock and lock, 3D
// listener and settings.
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
class DSP;
class Reverb;
class SFXReverbProcessor;
class Sound;
class SpectrumAnalyzer;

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
    // A unit of the type with its default parameters, in no chain; kErrInvalidParam for a type
    // the kit does not have.
    Result createDSPByType(DSPType type, DSP** dsp);
    // An inactive reverb with the OFF record.
    Result createReverb(Reverb** reverb);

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
    Result ReleaseDSP(DSP* dsp);
    Result ReleaseReverb(Reverb* reverb);
    // The order in which groups run their chains changes with chains and nesting.
    void MarkChainsChanged() { m_ChainsChanged = true; }
    static unsigned int GetMixCapacityFrames();
    // The output analysis of channels and of the master group, under the DSP lock.
    Result VoiceWaveData(int slot, float* out, int count, int side);
    Result VoiceSpectrum(int slot, float* out, int count, int side, int window);
    Result OutputWaveData(float* out, int count, int side);
    Result OutputSpectrum(float* out, int count, int side, int window);
    ChannelGroup* GetMasterGroup() const { return m_MasterGroup.get(); }
    // Mixes frames (at most the mix buffer's size) into out, under the DSP lock.
    void MixBlock(float* out, unsigned int frames);
    void SetOutputRate(int rate) { m_OutputRate = rate; }

private:
    friend Result System_Create(System** system);
    System();

    // The most frames one block mixes.
    static constexpr unsigned int kMixCapacityFrames = 4096;
    // The longest wave-data request.
    static constexpr size_t kHistoryFrames = 16384;

    Result CreateDecoderSound(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* exinfo, Sound& sound);
    int FindFreeSlot(int reuseSlot);
    void MixVoice(ChannelVoice& voice, float* out, unsigned int frames, uint64_t blockStart);
    // The buffer a group's signal goes to: that of the nearest group from it upward that has a
    // chain, else the output mix.
    float* TargetBuffer(ChannelGroup* group);
    void RunChains(unsigned int frames);
    void UpdateChainOrder();
    void ApplyReverbs(unsigned int frames);
    // A recorded output: the ring of the latest frames and the next frame's place.
    struct History
    {
        std::vector<float> frames;
        size_t next = 0;
        void Record(float left, float right);
        // count interleaved stereo frames.
        void RecordBlock(const float* block, size_t count);
        bool Read(float* out, int count, int side) const;
    };
    // What a voice plays with over one block: its side gains, the step of its place between two
    // frames per output frame, the index of the sound's frame side heard on the right, and the
    // length its play position wraps at (0 when it does not wrap).
    struct VoiceBlock
    {
        float left;
        float right;
        double step;
        int second;
        int64_t wrapLength;
    };
    // Mixes output frame i of the voice and moves its place on by one step; the steps it owes
    // are taken by TakeSteps.
    static void MixFrame(ChannelVoice& voice, const VoiceBlock& block, float* out, unsigned int i, History* history);
    // Mixes output frames from i up to end straight from count frames the sound holds in memory
    // after frame b, as MixFrame and TakeSteps would one at a time; stops early when a step needs
    // a frame past them, leaving that step owed. Gives the next output frame and the frames used.
    template <int kChannels, bool kRecording>
    static unsigned int MixRun(ChannelVoice& voice, const VoiceBlock& block, const float* frames, size_t count,
                               float* out, unsigned int i, unsigned int end, History& history, size_t& used);
    using RunMixer = unsigned int (*)(ChannelVoice&, const VoiceBlock&, const float*, size_t, float*, unsigned int,
                                      unsigned int, History&, size_t&);
    // The voice's steps to the next frame while its place is 1 or more; false when the sound ends.
    bool TakeSteps(ChannelVoice& voice, bool loop);
    Result Spectrum(const History& history, float* out, int count, int side, int window);
    // The 3D model of one voice: rolloff and cone as gain, direction and spread as pan, the
    // Doppler shift as a pitch factor.
    void Compute3D(const ChannelVoice& voice, float& gain, float& pan, float& pitch);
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
    std::vector<std::unique_ptr<DSP>> m_DSPs;
    std::vector<std::unique_ptr<Reverb>> m_Reverbs;
    // The groups with chains, deepest first, so that a chain's output reaches its parent's
    // chain in the same block.
    std::vector<ChannelGroup*> m_ChainOrder;
    bool m_ChainsChanged = true;
    std::unique_ptr<SFXReverbProcessor> m_ReverbProcessor;
    std::vector<float> m_ReverbBuffer;
    History m_OutputHistory;
    // Per channel slot, made on the first wave-data request for it.
    std::vector<History> m_VoiceHistories;
    std::unique_ptr<SpectrumAnalyzer> m_Analyzer;
    std::vector<float> m_SpectrumScratch;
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
