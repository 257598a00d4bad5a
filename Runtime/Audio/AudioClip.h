// The audio clip: a sound asset whose encoded bytes (with the kit's type and format numbers)
// become a kit sound at load, either a decoded sample or a stream; a clip can also stream from
// a download that is still arriving or, user-fed, from a queue of PCM bytes. Sources get their
// channels from it.
#pragma once

#include "Platform/AudioKit/Channel.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace AudioKit
{
class Sound;
}

class WWW;

class AudioClip : public NamedObject
{
    VORIX_OBJECT_CLASS(AudioClip, NamedObject)

public:
    // Load states.
    enum LoadState : int32_t
    {
        kLoaded = 0,
        kNotLoaded = 3,
    };

    AudioClip(BaseAllocator* allocator, ObjectCreationMode mode);
    ~AudioClip() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void ThreadAwake() override;

    bool LoadSound();
    AudioKit::Sound* CreateSound();
    void ReleaseSounds();
    // A new paused channel of this clip; null when none can be made.
    AudioKit::Channel CreateChannel();
    bool IsReadyToPlay();
    void Reload();
    bool InitFromMemory(const uint8_t* data, size_t size, bool is3D, bool hardware, bool stream, bool streamed,
                        int type, int format);
    void SetDownload(WWW* download, bool userFed);
    // Under the queue mutex: takes exactly length bytes from the front of the PCM queue, or nothing.
    bool PopPCMData(uint8_t* destination, size_t length);
    // Producers of a user-fed clip append here.
    void QueuePCMData(const uint8_t* data, size_t length);

    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    // PCM samples and seconds of the sound; 0 for a user-fed clip or without a sound.
    unsigned int GetSampleCount() const;
    float GetLengthSeconds() const;
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    bool Is3D() const { return m_3D; }
    bool IsStream() const { return m_Stream; }
    bool UsesHardware() const { return m_UseHardware; }
    bool IsUserFed() const { return m_UserFed; }
    bool IsStreamed() const { return m_Streamed; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    int GetLoadState() const { return m_LoadState; }
    WWW* GetDownload() const { return m_Download; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int m_Frequency = 0;
    int32_t m_Type = 0;
    int32_t m_Format = 0;
    int m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int m_BitsPerSample = 0;
    std::vector<uint8_t> m_AudioData;
    std::vector<uint8_t> m_PCMQueue;
    std::mutex m_QueueMutex;
    bool m_Stream = false;
    WWW* m_Download = nullptr;
    bool m_Streamed = false;
    bool m_UserFed = false;
    AudioKit::Sound* m_Sound = nullptr;
    int32_t m_LoadState = kNotLoaded;
    std::vector<std::pair<AudioKit::Sound*, AudioKit::Channel>> m_StreamInstances;
};

template <class TransferFunction> inline void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.TransferSInt32(m_Format, "m_Format", 16);
    transfer.TransferSInt32(m_Type, "m_Type", 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Transfer(m_Stream, "m_Stream", 16);
}
