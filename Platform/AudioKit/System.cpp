// The system object's front: set-up, output and driver choice, channel slots, sound, DSP unit
// and reverb creation, the DSP lock and clock, the 3D listener and settings. The mixer is in
// SystemMixer.cpp.
#include "Platform/AudioKit/System.h"

#include "Platform/AudioKit/AudioSession.h"
#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/DSPProcessor.h"
#include "Platform/AudioKit/OggDecoder.h"
#include "Platform/AudioKit/PCMDecoder.h"
#include "Platform/AudioKit/PacedOutput.h"
#include "Platform/AudioKit/Reverb.h"
#include "Platform/AudioKit/ReverbPresets.h"
#include "Platform/AudioKit/SDLOutput.h"
#include "Platform/AudioKit/SFXReverbProcessor.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/SpectrumAnalyzer.h"
#include "Platform/AudioKit/UserStreamDecoder.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{

namespace
{
// Sets the audio system up and down and owns what it hands out: sounds, groups, DSP units and
// reverbs live in lists here, and callers get plain pointers that stay good until the matching
// release or close. Output settings are made first, init then builds the slots and buffers and
// starts the output backend, createSound decodes data, and playSound ties a sound to a channel
// slot. The recursive DSP lock guards the state shared with the mixer, while slow or blocking work
// such as decoding and starting or stopping the output is done outside it.
constexpr int kMaxChannelSlots = 4095;
constexpr int kDefaultPriority = 128;
// The part of a sound's mode that a channel takes over when it starts; playSound masks off the
// rest.
constexpr uint32_t kChannelModeBits = kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D;

struct DefaultOutput
{
    OutputType output = kOutputAutodetect;
    std::string wavPath;
};

// The static is built on the first call, so the defaults are ready even when another file's static
// initialiser asks for them.
DefaultOutput& GetDefaultOutput()
{
    static DefaultOutput defaults;
    return defaults;
}

// Each size check comes before its compare, so short data is not read past its end. A RIFF file
// needs 12 bytes: the tag at 0, a four-byte length that is skipped, and WAVE at 8.
SoundType DetectType(const uint8_t* data, size_t size)
{
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    return kSoundTypeUnknown;
}

// Raw data has no header, so its format, channel count and rate come from exinfo, which must not
// be null in that case. The raw and default cases set result here; the WAV and Ogg decoders
// receive it by reference.
std::unique_ptr<SoundDecoder> CreateMemoryDecoder(const uint8_t* data, size_t size, SoundType type,
                                                  const CreateSoundExInfo* exinfo, Result& result)
{
    switch (type)
    {
    case kSoundTypeRaw: {
        auto decoder = PCMDecoder::Create(data, size, static_cast<SoundFormat>(exinfo->format), exinfo->numchannels,
                                          exinfo->defaultfrequency);
        result = decoder != nullptr ? kOK : kErrFormat;
        return decoder;
    }
    case kSoundTypeWAV:
        return PCMDecoder::CreateFromWAV(data, size, result);
    case kSoundTypeOggVorbis:
        return OggDecoder::CreateFromMemory(data, size, result);
    default:
        result = kErrFormat;
        return nullptr;
    }
}
} // namespace

// A system copies these values in its constructor, so a change reaches only systems created
// afterwards.
void SetDefaultOutput(OutputType output, const std::string& wavPath)
{
    GetDefaultOutput().output = output;
    GetDefaultOutput().wavPath = wavPath;
}

// The caller owns the new system and ends it with release, which deletes it.
Result System_Create(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new System();
    return kOK;
}

System::System() : m_Output(GetDefaultOutput().output), m_WavPath(GetDefaultOutput().wavPath)
{
    if (m_WavPath.empty())
        m_WavPath = "vorix_audio_output.wav";
}

// Calling close here is harmless after an explicit close, because close returns early when the
// system is not initialised.
System::~System()
{
    close();
}

// The object deletes itself, so it must have come from System_Create, and neither it nor anything
// it handed out may be used afterwards.
Result System::release()
{
    delete this;
    return kOK;
}

// init picks the backend from m_Output, so the choice is locked while the system runs and opens
// again after close.
Result System::setOutput(OutputType output)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (m_Initialized)
        return kErrInitialized;
    m_Output = output;
    return kOK;
}

Result System::getOutput(OutputType* output) const
{
    if (output == nullptr)
        return kErrInvalidParam;
    *output = m_Output;
    return kOK;
}

// The choice is written back into m_Output, so once init or a driver query has run, getOutput
// reports SDL instead of autodetect.
void System::ResolveAutodetect()
{
    if (m_Output == kOutputAutodetect)
        m_Output = kOutputSDL;
}

// Asking for the count also settles autodetect, since the answer depends on the output. Every
// output other than SDL reports one driver.
Result System::getNumDrivers(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    ResolveAutodetect();
    *count = m_Output == kOutputSDL ? SDLOutput::CountDevices() : 1;
    return kOK;
}

Result System::getDriver(int* driver) const
{
    if (driver == nullptr)
        return kErrInvalidParam;
    *driver = m_Driver;
    return kOK;
}

// With two devices, 0 and 1 are accepted and 2 is refused. When the count is 0, any index that is
// not negative is accepted.
Result System::setDriver(int driver)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || (count > 0 && driver >= count))
        return kErrInvalidParam;
    m_Driver = driver;
    return kOK;
}

// Driver 0 gets an answer even when no device is present, because the count is raised to at least
// 1. The figures are the same for every driver and are not asked of the device; each out pointer
// may be null.
Result System::getDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency,
                             SpeakerMode* speakerMode)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= std::max(count, 1))
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = 0;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 48000;
    // The mixer writes stereo on every output.
    if (speakerMode != nullptr)
        *speakerMode = kSpeakerModeStereo;
    return kOK;
}

Result System::setSpeakerMode(SpeakerMode mode)
{
    if (mode < kSpeakerModeRaw || mode > kSpeakerModeProLogic)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (m_Initialized)
        return kErrInitialized;
    m_SpeakerMode = mode;
    return kOK;
}

Result System::getSpeakerMode(SpeakerMode* mode) const
{
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = m_SpeakerMode;
    return kOK;
}

// The mix buffers are sized for kMixCapacityFrames, so a longer block is refused: 4096 passes,
// 4097 does not. init hands the length to the backend's Start, which is why it can't change while
// the system is initialised.
Result System::setDSPBufferSize(unsigned int length, int count)
{
    if (length == 0 || length > kMixCapacityFrames || count < 2)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (m_Initialized)
        return kErrInitialized;
    m_DSPBufferLength = length;
    m_DSPBufferCount = count;
    return kOK;
}

Result System::getDSPBufferSize(unsigned int* length, int* count) const
{
    if (length != nullptr)
        *length = m_DSPBufferLength;
    if (count != nullptr)
        *count = m_DSPBufferCount;
    return kOK;
}

Result System::setStreamBufferSize(unsigned int size, TimeUnit unit)
{
    if (size == 0 || (unit != kTimeUnitRawBytes && unit != kTimeUnitPCM && unit != kTimeUnitMS))
        return kErrInvalidParam;
    m_StreamBufferSize = size;
    return kOK;
}

// The callback runs inside update, on the thread that calls update and without the DSP lock being
// taken for it.
Result System::setCallback(SystemCallback callback)
{
    m_Callback = callback;
    return kOK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    m_RolloffCallback = callback;
    return kOK;
}

Result System::getSoftwareFormat(int* sampleRate, int* outputChannels) const
{
    if (sampleRate != nullptr)
        *sampleRate = m_OutputRate;
    if (outputChannels != nullptr)
        *outputChannels = 2;
    return kOK;
}

// Runs in two stages: the mixer's state is built under the DSP lock, then the lock is dropped
// before the audio session and the backend are started. If the backend fails to start, close
// undoes the first stage and the system can be initialised again.
Result System::init(int maxChannels, unsigned int /*flags*/, void* extraDriverData)
{
    if (maxChannels < 1)
        return kErrInvalidParam;
    {
        std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
        if (m_Initialized)
            return kErrInitialized;
        ResolveAutodetect();
        // The request is capped, so 10000 channels give 4095 slots. The vector keeps this size
        // until close, so slot numbers and references to voices stay good meanwhile.
        m_Voices.assign(static_cast<size_t>(std::min(maxChannels, kMaxChannelSlots)), ChannelVoice());
        m_MasterGroup.reset(new ChannelGroup(this, "master"));
        // Two floats per frame for interleaved stereo: 4096 frames take 8192 floats. Sizing for
        // the largest block here lets the mixer work without allocating.
        m_MixBuffer.assign(static_cast<size_t>(kMixCapacityFrames) * 2, 0.0f);
        m_ReverbBuffer.assign(static_cast<size_t>(kMixCapacityFrames) * 2, 0.0f);
        m_ReverbProcessor = std::make_unique<SFXReverbProcessor>(m_OutputRate);
        m_OutputHistory.frames.assign(kHistoryFrames * 2, 0.0f);
        m_OutputHistory.next = 0;
        // One history per slot, with no frames yet; playSound indexes this list by slot, so it
        // must match m_Voices in length.
        m_VoiceHistories.assign(m_Voices.size(), History());
        m_Analyzer = std::make_unique<SpectrumAnalyzer>();
        m_ChainsChanged = true;
        m_DSPClock = 0;
        // Set before the backend starts, because close returns early on a system that is not
        // initialised and would otherwise skip the teardown when Start fails.
        m_Initialized = true;
    }
    if (extraDriverData != nullptr)
    {
        const auto* session = static_cast<const SessionDriverData*>(extraDriverData);
        AudioSession::Get().SetCategory(session->sessionCategory);
    }
    AudioSession::Get().SetActive(true);

    // An output without a case here, such as the manual one, gets no backend; its blocks are mixed
    // by calls to Mix.
    switch (m_Output)
    {
    case kOutputNoSound:
        m_OutputBackend = std::make_unique<PacedOutput>(std::string());
        break;
    case kOutputWavWriter:
        m_OutputBackend = std::make_unique<PacedOutput>(m_WavPath);
        break;
    case kOutputSDL:
        m_OutputBackend = std::make_unique<SDLOutput>();
        break;
    default:
        break;
    }
    // Start is called without the DSP lock, which the output's thread takes for itself. On failure
    // close still calls Stop on this backend, so Stop has to cope with a Start that did not
    // succeed.
    if (m_OutputBackend != nullptr && m_OutputBackend->Start(*this, m_OutputRate, m_DSPBufferLength) != kOK)
    {
        close();
        return kErrOutputInit;
    }
    // Sets the baseline for update. Left at -1, it would make the first update report a device
    // change that never happened.
    if (m_Output == kOutputSDL)
        m_KnownDriverCount = SDLOutput::CountDevices();
    return kOK;
}

// Can be called repeatedly: a second call finds no backend and returns kOK. Don't call it while
// holding lockDSP, since the output's thread may be waiting for that lock as it is being stopped.
Result System::close()
{
    // The output's thread takes the DSP lock: stop it before taking the lock here.
    if (m_OutputBackend != nullptr)
    {
        m_OutputBackend->Stop();
        m_OutputBackend.reset();
    }
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kOK;
    // Voices hold plain pointers to their sound and group, so they are ended while both still
    // exist.
    for (ChannelVoice& voice : m_Voices)
    {
        if (voice.active)
            EndVoice(voice);
    }
    // From here on, every sound, DSP unit, reverb and group pointer the system handed out is
    // dangling.
    m_Sounds.clear();
    m_DSPs.clear();
    m_Reverbs.clear();
    // The chain order holds plain pointers to groups, so it is emptied before the groups are
    // freed.
    m_ChainOrder.clear();
    m_Groups.clear();
    m_MasterGroup.reset();
    m_ReverbProcessor.reset();
    m_VoiceHistories.clear();
    m_Voices.clear();
    m_Initialized = false;
    AudioSession::Get().SetActive(false);
    return kOK;
}

// Does nothing beyond the initialised check unless the output is SDL. A change is seen by
// comparing device counts: going from 2 to 3 calls the callback once. The new count is stored
// before the callback runs, so an update made from inside it does not report the same change
// again.
Result System::update()
{
    if (!m_Initialized)
        return kErrInitialization;
    if (m_Output != kOutputSDL)
        return kOK;
    const int count = SDLOutput::CountDevices();
    if (count != m_KnownDriverCount)
    {
        m_KnownDriverCount = count;
        if (m_Callback != nullptr)
            m_Callback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    }
    return kOK;
}

// The system keeps ownership of the master group. Its pointer stays good until close, as
// ReleaseGroup resets this group instead of freeing it.
Result System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kErrInitialization;
    *group = m_MasterGroup.get();
    return kOK;
}

// The list holds owning pointers, not the groups themselves, so a pointer given out here stays
// good when the list grows.
Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kErrInitialization;
    // A new group mixes straight into the output until it is added under another group.
    m_Groups.emplace_back(new ChannelGroup(this, name));
    *group = m_Groups.back().get();
    return kOK;
}

// Picks the data source from the mode, builds a decoder for it and loads the sound from that
// decoder. The sources are tried in order: kModeOpenUser wins over kModeOpenMemory, and file
// callbacks count only when neither flag is set.
Result System::CreateDecoderSound(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* exinfo, Sound& sound)
{
    const bool stream = (mode & kModeCreateStream) != 0;
    const unsigned int blockFrames = exinfo != nullptr ? exinfo->decodebuffersize : 0;
    Result result = kOK;
    std::unique_ptr<SoundDecoder> decoder;
    if (mode & kModeOpenUser)
    {
        if (exinfo == nullptr)
            return kErrInvalidParam;
        // The decoder is given the sound's address. That address stays good when createSound later
        // moves ownership into m_Sounds, because the sound is already on the heap.
        decoder = UserStreamDecoder::Create(&sound, exinfo->pcmreadcallback, static_cast<SoundFormat>(exinfo->format),
                                            exinfo->numchannels, exinfo->defaultfrequency, blockFrames, exinfo->length);
        sound.m_Type = kSoundTypeUser;
        sound.m_Format = static_cast<SoundFormat>(exinfo->format);
        if (decoder == nullptr)
            return kErrInvalidParam;
    }
    else if (mode & kModeOpenMemory)
    {
        if (exinfo == nullptr || nameOrData == nullptr)
            return kErrInvalidParam;
        const auto* data = reinterpret_cast<const uint8_t*>(nameOrData);
        // kModeOpenRaw overrides the suggested type, since raw data has nothing to recognise.
        // Otherwise the caller's suggestion is used as it is, and the data is inspected only when
        // the suggestion is unknown.
        SoundType type = (mode & kModeOpenRaw) ? kSoundTypeRaw : static_cast<SoundType>(exinfo->suggestedsoundtype);
        if (type == kSoundTypeUnknown)
            type = DetectType(data, exinfo->length);
        decoder = CreateMemoryDecoder(data, exinfo->length, type, exinfo, result);
        sound.m_Type = type;
        sound.m_Format = type == kSoundTypeRaw ? static_cast<SoundFormat>(exinfo->format) : kSoundFormatPCM16;
    }
    else if (exinfo != nullptr && exinfo->useropen != nullptr && exinfo->userread != nullptr)
    {
        UserFile file{exinfo->userclose, exinfo->userread, exinfo->userseek};
        // The name is passed on untouched, so it means whatever the caller's open callback takes
        // it to mean. The callback fills in the size, handle and user data that the decoder then
        // works with.
        result = exinfo->useropen(nameOrData, 0, &file.size, &file.handle, &file.userData);
        if (result != kOK)
            return result;
        // Only Ogg Vorbis data arrives through file callbacks.
        decoder = OggDecoder::CreateFromUserFile(file, result);
        sound.m_Type = kSoundTypeOggVorbis;
    }
    else
    {
        // A plain name without open and read callbacks ends here; the system opens no files by
        // itself.
        return kErrUnsupported;
    }
    // A missing decoder always gives an error, even if result was left at kOK.
    if (decoder == nullptr)
        return result == kOK ? kErrFormat : result;
    // A stream takes ownership of the decoder, to go on reading while it plays. A sample only
    // borrows it for InitSample, and the decoder is destroyed on return.
    return stream ? sound.InitStream(std::move(decoder), blockFrames) : sound.InitSample(*decoder);
}

Result System::createSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* exinfo, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!m_Initialized)
        return kErrInitialization;
    // The size field must match this build's structure exactly, so a caller compiled against a
    // different layout is refused before any other field is read.
    if (exinfo != nullptr && exinfo->cbsize != static_cast<int>(sizeof(CreateSoundExInfo)))
        return kErrInvalidParam;
    // Decoding runs outside the DSP lock, so the mixer goes on meanwhile.
    std::unique_ptr<Sound> created(new Sound(this, mode & ~kModeOpenMemory));
    // On failure the half-made sound is freed on return and the caller's pointer stays null; the
    // sound joins the list only once it is complete.
    const Result result = CreateDecoderSound(nameOrData, mode, exinfo, *created);
    if (result != kOK)
        return result;
    if (exinfo != nullptr && (mode & kModeOpenUser))
        created->m_UserData = exinfo->userdata;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    m_Sounds.push_back(std::move(created));
    *sound = m_Sounds.back().get();
    return kOK;
}

// Tries the caller's preferred slot, then the first idle one, then takes a playing one. A larger
// priority number means less important, and ties go to the lowest slot: with 128, 200, 200 slot 1
// is taken. If every slot is below 128, the result is -1 and nothing is ended. The caller must
// hold the DSP lock.
int System::FindFreeSlot(int reuseSlot)
{
    if (reuseSlot >= 0 && reuseSlot < static_cast<int>(m_Voices.size()) && !m_Voices[reuseSlot].active)
        return reuseSlot;
    for (size_t i = 0; i < m_Voices.size(); ++i)
    {
        if (!m_Voices[i].active)
            return static_cast<int>(i);
    }
    // Every slot plays: steal the least important channel unless it outranks a new channel.
    int victim = -1;
    for (size_t i = 0; i < m_Voices.size(); ++i)
    {
        if (victim < 0 || m_Voices[i].priority > m_Voices[victim].priority)
            victim = static_cast<int>(i);
    }
    if (victim < 0 || m_Voices[victim].priority < kDefaultPriority)
        return -1;
    // Ending the old channel first makes its handle stale, so its owner can't control the sound
    // that takes the slot next.
    EndVoice(m_Voices[victim]);
    return victim;
}

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    if (sound == nullptr || channel == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kErrInitialization;
    // A stream plays on one channel at a time: a new playback takes it over from the start.
    if (sound->IsStream() && sound->m_StreamSlot >= 0)
        EndVoice(m_Voices[sound->m_StreamSlot]);
    // Reuse is only a preference: FindFreeSlot takes the handle's old slot if it is idle, and
    // otherwise searches as for any new channel.
    const int reuse = channelIndex == kChannelReuse && !channel->IsNull() ? channel->GetSlot() : -1;
    const int slot = FindFreeSlot(reuse);
    if (slot < 0)
        return kErrChannelAlloc;
    ChannelVoice& voice = m_Voices[slot];
    History& history = m_VoiceHistories[static_cast<size_t>(slot)];
    // Clears what the slot's previous channel recorded, so wave data for the new one starts from
    // silence. A history that was never filled is empty, and this does nothing.
    std::fill(history.frames.begin(), history.frames.end(), 0.0f);
    // The generation is carried over the reset below. A fresh ChannelVoice would put it back to
    // its starting value, and an old handle to this slot could match again.
    const uint32_t generation = voice.generation;
    voice = ChannelVoice();
    voice.generation = generation;
    voice.active = true;
    voice.sound = sound;
    // A new channel starts in the master group, at the sound's own rate and with the sound's loop
    // and 2D/3D mode.
    voice.group = m_MasterGroup.get();
    voice.paused = paused;
    voice.frequency = static_cast<float>(sound->GetFrequency());
    uint32_t soundMode = 0;
    sound->getMode(&soundMode);
    voice.mode = soundMode & kChannelModeBits;
    if (sound->IsStream())
    {
        // A stream has one decoder and so one read position: it is rewound for this voice, and the
        // slot is noted so that the next playSound of the same stream can end this playback.
        sound->SeekFrame(0, voice.readCursor);
        sound->m_StreamSlot = slot;
    }
    *channel = Channel(this, slot, generation);
    return kOK;
}

// Channels playing the sound are ended before it is erased, since each holds a plain pointer to
// it.
Result System::ReleaseSound(Sound* sound)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    for (ChannelVoice& voice : m_Voices)
    {
        if (voice.active && voice.sound == sound)
            EndVoice(voice);
    }
    const auto it = std::find_if(m_Sounds.begin(), m_Sounds.end(), [&](const auto& s) { return s.get() == sound; });
    if (it == m_Sounds.end())
        return kErrInvalidHandle;
    m_Sounds.erase(it);
    return kOK;
}

// Detaches the group's DSP units, then frees the group and hands its channels and child groups to
// the master group. The units themselves stay alive in m_DSPs until they are released or the
// system closes.
Result System::ReleaseGroup(ChannelGroup* group)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    // The loop ends only because RemoveDSP takes the unit out of this same list; taking from the
    // back avoids walking a list that is changing.
    while (!group->m_DSPs.empty())
        group->RemoveDSP(group->m_DSPs.back());
    // The master group must outlast every channel, so releasing it only puts its settings back to
    // neutral.
    if (group == m_MasterGroup.get())
    {
        group->m_Volume = 1.0f;
        group->m_Pitch = 1.0f;
        group->m_Paused = false;
        group->m_Mute = false;
        return kOK;
    }
    const auto it = std::find_if(m_Groups.begin(), m_Groups.end(), [&](const auto& g) { return g.get() == group; });
    if (it == m_Groups.end())
        return kErrInvalidHandle;
    // Idle slots are moved as well, so no voice keeps a pointer to the freed group.
    for (ChannelVoice& voice : m_Voices)
    {
        if (voice.group == group)
            voice.group = m_MasterGroup.get();
    }
    for (const auto& other : m_Groups)
    {
        if (other->m_Parent == group)
            other->m_Parent = m_MasterGroup.get();
    }
    m_Groups.erase(it);
    // The chain order may still list the erased group, so it is marked for rebuilding while the
    // lock keeps the mixer out.
    m_ChainsChanged = true;
    return kOK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kErrInitialization;
    // The processor is built for the current output rate. An unsupported type gives null, and
    // nothing is added to the list.
    std::unique_ptr<DSPProcessor> processor = CreateDSPProcessor(type, m_OutputRate);
    if (processor == nullptr)
        return kErrInvalidParam;
    m_DSPs.emplace_back(new DSP(this, type, std::move(processor)));
    *dsp = m_DSPs.back().get();
    return kOK;
}

// The unit is looked up before it is used, so an unknown pointer is refused without being
// followed. It leaves its group's chain before being freed, or the chain would keep a dangling
// pointer.
Result System::ReleaseDSP(DSP* dsp)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    const auto it = std::find_if(m_DSPs.begin(), m_DSPs.end(), [&](const auto& d) { return d.get() == dsp; });
    if (it == m_DSPs.end())
        return kErrInvalidHandle;
    if (dsp->GetGroup() != nullptr)
        dsp->GetGroup()->RemoveDSP(dsp);
    m_DSPs.erase(it);
    return kOK;
}

Result System::createReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParam;
    *reverb = nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (!m_Initialized)
        return kErrInitialization;
    m_Reverbs.emplace_back(new Reverb(this));
    m_Reverbs.back()->m_Properties = GetReverbPreset(kReverbPresetOff);
    *reverb = m_Reverbs.back().get();
    return kOK;
}

Result System::ReleaseReverb(Reverb* reverb)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    const auto it = std::find_if(m_Reverbs.begin(), m_Reverbs.end(), [&](const auto& r) { return r.get() == reverb; });
    if (it == m_Reverbs.end())
        return kErrInvalidHandle;
    m_Reverbs.erase(it);
    return kOK;
}

// Holds the mixer off until unlockDSP, so keep the span short. The mutex is recursive: the same
// thread may go on calling the system meanwhile, but each lock needs its own unlock from that
// thread.
Result System::lockDSP()
{
    m_DSPMutex.lock();
    return kOK;
}

Result System::unlockDSP()
{
    m_DSPMutex.unlock();
    return kOK;
}

// Splits the 64-bit frame count into two halves: 4294967301 gives high 1 and low 5. Both are read
// under one lock, so they belong together. At 44100 Hz the low half alone wraps after about 27
// hours.
Result System::getDSPClock(unsigned int* high, unsigned int* low) const
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (high != nullptr)
        *high = static_cast<unsigned int>(m_DSPClock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned int>(m_DSPClock);
    return kOK;
}

// There is one listener, index 0. A null vector leaves that attribute as it was, so a caller can
// move the listener without restating its orientation; the vectors are stored as given, without
// being normalised.
Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (position != nullptr)
        m_ListenerPosition = *position;
    if (velocity != nullptr)
        m_ListenerVelocity = *velocity;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return kOK;
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) const
{
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    if (position != nullptr)
        *position = m_ListenerPosition;
    if (velocity != nullptr)
        *velocity = m_ListenerVelocity;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return kOK;
}

// All three values are checked before any is stored, so a refused call changes nothing. The
// distance factor must be above zero, while the other two may be zero.
Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (distanceFactor <= 0.0f || dopplerScale < 0.0f || rolloffScale < 0.0f)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return kOK;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const
{
    if (dopplerScale != nullptr)
        *dopplerScale = m_DopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = m_DistanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = m_RolloffScale;
    return kOK;
}

} // namespace AudioKit
