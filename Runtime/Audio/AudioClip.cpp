// Audio clips: the creation paths of their kit sounds, channels per playback (one stream sound
// per simultaneous playback of a stream), streaming from downloads and the PCM queue.
#include "Runtime/Audio/AudioClip.h"

#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kPCMQueueReserve = 65536;
constexpr int kUserFedFrequency = 22050;
constexpr int kUserFedChannels = 1;
// Load modes that carry this bit were prepared on the loading thread already.
constexpr int kAwakePreparedOnLoadingThread = 2;

AudioManager* Manager()
{
    return GetAudioManagerPtr();
}
} // namespace

AudioClip::AudioClip(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode)
{
}

AudioClip::~AudioClip()
{
    ReleaseSounds();
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void AudioClip::PostLoadAwake(AwakeFromLoadMode mode)
{
    NamedObject::PostLoadAwake(mode);
    if ((mode & kAwakePreparedOnLoadingThread) == 0)
        LoadSound();
}

void AudioClip::ThreadAwake()
{
    LoadSound();
}

AudioKit::Sound* AudioClip::CreateSound()
{
    AudioManager* manager = Manager();
    if (manager == nullptr)
        return nullptr;
    if (m_Streamed && m_Download != nullptr)
        return manager->CreateFMODStreamFromWWW(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels);
    if (m_Streamed && !m_UserFed)
        return m_Sound;
    if (m_UserFed)
    {
        m_Frequency = kUserFedFrequency;
        m_Channels = kUserFedChannels;
        return manager->CreateFMODUserStream(*this, m_3D);
    }
    if (m_AudioData.empty() && m_Frequency == 0 && m_Channels == 0)
        return nullptr;
    return manager->CreateFMODSound(m_AudioData.data(), m_AudioData.size(), m_3D, m_UseHardware, m_Type, m_Format,
                                    m_Frequency, m_Channels, m_Stream);
}

bool AudioClip::LoadSound()
{
    ReleaseSounds();
    m_Sound = CreateSound();
    if (m_Sound == nullptr)
        return false;
    m_LoadState = kLoaded;
    if (m_Stream && !m_UseHardware)
        m_StreamInstances.emplace_back(m_Sound, AudioKit::Channel());
    int bits = 0;
    m_Sound->getFormat(nullptr, nullptr, &m_Channels, &bits);
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = static_cast<int>(frequency);
    // Hardware streams get a sound of their own for each playback.
    if (m_UseHardware && m_Stream)
    {
        m_Sound->release();
        m_Sound = nullptr;
    }
    return true;
}

void AudioClip::ReleaseSounds()
{
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->release();
    }
    else
    {
        for (auto& [sound, channel] : m_StreamInstances)
        {
            if (!channel.IsNull())
                channel.stop();
            if (sound != nullptr)
                sound->release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
}

AudioKit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = Manager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return {};
    AudioKit::Channel channel;
    if (!m_Stream)
    {
        channel = manager->PlayFMODSound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Sound = manager->CreateFMODSound(m_AudioData.data(), m_AudioData.size(), m_3D, m_UseHardware, m_Type,
                                           m_Format, m_Frequency, m_Channels, true);
        channel = manager->PlayFMODSound(m_Sound, true);
    }
    else
    {
        AudioKit::System& system = *manager->GetFMODSystem();
        bool found = false;
        for (auto& [sound, instanceChannel] : m_StreamInstances)
        {
            m_Sound = sound;
            bool paused = false;
            if (instanceChannel.IsNull())
            {
                if (system.playSound(AudioKit::kChannelFree, sound, true, &instanceChannel) != AudioKit::kOK)
                    continue;
            }
            else if (instanceChannel.getPaused(&paused) == AudioKit::kOK)
            {
                // A live channel is busy while it plays or is paused.
                bool playing = false;
                instanceChannel.isPlaying(&playing);
                if (playing || paused)
                    continue;
            }
            else if (system.playSound(AudioKit::kChannelReuse, sound, true, &instanceChannel) != AudioKit::kOK)
            {
                continue;
            }
            channel = instanceChannel;
            found = true;
            break;
        }
        if (!found)
        {
            m_Sound = manager->CreateFMODSound(m_AudioData.data(), m_AudioData.size(), m_3D, m_UseHardware, m_Type,
                                               m_Format, m_Frequency, m_Channels, true);
            channel = manager->PlayFMODSound(m_Sound, true);
            if (!channel.IsNull())
                m_StreamInstances.emplace_back(m_Sound, channel);
            else if (m_Sound != nullptr)
            {
                // The sound has no channel to play on: it would only leak.
                m_Sound->release();
                m_Sound = m_StreamInstances.empty() ? nullptr : m_StreamInstances.front().first;
            }
        }
    }
    if (!channel.IsNull())
        channel.setMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

bool AudioClip::IsReadyToPlay()
{
    if (!(m_Streamed && m_Download != nullptr) && !m_UserFed)
        return true;
    if (m_LoadState == kLoaded)
        return true;
    if (!LoadSound())
    {
        m_LoadState = kNotLoaded;
        return false;
    }
    m_LoadState = kLoaded;
    return true;
}

void AudioClip::Reload()
{
    if (m_AudioData.empty() && IsPersistent())
        GetPersistentManager().ReloadObjectFromDisk(*this);
    LoadSound();
}

bool AudioClip::InitFromMemory(const uint8_t* data, size_t size, bool is3D, bool hardware, bool stream, bool streamed,
                               int type, int format)
{
    m_3D = is3D;
    m_UseHardware = hardware;
    m_Stream = stream;
    m_Streamed = streamed;
    m_Type = type;
    m_Format = format;
    m_AudioData.assign(data, data + size);
    return LoadSound();
}

void AudioClip::SetDownload(WWW* download, bool userFed)
{
    if (download != m_Download)
    {
        if (download != nullptr)
            download->Retain();
        if (m_Download != nullptr)
            m_Download->Release();
    }
    m_Download = download;
    if (m_Download != nullptr)
    {
        m_Streamed = true;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_PCMQueue.reserve(kPCMQueueReserve);
        }
        LoadSound();
    }
    m_UserFed = userFed;
    if (m_UserFed)
    {
        m_Streamed = true;
        LoadSound();
    }
}

bool AudioClip::PopPCMData(uint8_t* destination, size_t length)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (m_PCMQueue.size() < length)
        return false;
    std::memcpy(destination, m_PCMQueue.data(), length);
    m_PCMQueue.erase(m_PCMQueue.begin(), m_PCMQueue.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

void AudioClip::QueuePCMData(const uint8_t* data, size_t length)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    m_PCMQueue.insert(m_PCMQueue.end(), data, data + length);
}

unsigned int AudioClip::GetSampleCount() const
{
    unsigned int length = 0;
    if (!m_UserFed && m_Sound != nullptr)
        m_Sound->getLength(&length, AudioKit::kTimeUnitPCM);
    return length;
}

float AudioClip::GetLengthSeconds() const
{
    unsigned int milliseconds = 0;
    if (!m_UserFed && m_Sound != nullptr)
        m_Sound->getLength(&milliseconds, AudioKit::kTimeUnitMS);
    return static_cast<float>(milliseconds) / 1000.0f;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
