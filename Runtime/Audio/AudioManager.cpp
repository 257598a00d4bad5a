// The audio manager: kit start-up and tear-down, the per-frame and fixed-step passes, pause
// and resume, and the creation of kit sounds and channels.
#include "Runtime/Audio/AudioManager.h"

#include "Platform/AudioKit/AudioSession.h"
#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipStreaming.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <vector>

namespace
{
// The number of channels passed to the kit's init.
constexpr int kMaxKitChannels = 100;
constexpr unsigned int kStreamBufferBytes = 64000;
constexpr int kDSPBufferCount = 4;
constexpr int kSpeakerModeProLogic = 7;
constexpr int kTypeMPEG = 13;
constexpr int kTypeAudioQueue = 24;
constexpr int kTypeRaw = 16;
constexpr uint32_t kPolicySoftwareOnly = 1;
constexpr uint32_t kPolicyHardwareOnly = 2;
// Decode buffers are counted in PCM frames: 16384 frames last about 0.37 s at 44100 Hz. For the
// user stream, 4096 mono 16-bit frames are 8192 bytes, about 0.19 s at 22050 Hz.
constexpr unsigned int kDownloadDecodeFrames = 16384;
constexpr unsigned int kUserStreamDecodeFrames = 4096;
constexpr int kUserStreamFrequency = 22050;

// These flags live outside the manager, so they can be set before one exists and they survive its
// destruction.
struct ProcessAudioFlags
{
    bool reloadPending = false;
    bool overrideOtherAudio = false;
};

ProcessAudioFlags& GetProcessAudioFlags()
{
    static ProcessAudioFlags flags;
    return flags;
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

uint32_t DimensionBit(bool is3D)
{
    return is3D ? AudioKit::kMode3D : AudioKit::kMode2D;
}

// On a device list change the output moves to driver 0. With no driver left, or a failed query,
// the current selection stays and the query's result is returned.
AudioKit::Result FMODSystemCallback(AudioKit::System* system, AudioKit::SystemCallbackType type, void*, void*)
{
    if (type != AudioKit::kSystemCallbackDeviceListChanged)
        return AudioKit::kOK;
    int drivers = 0;
    const AudioKit::Result result = system->getNumDrivers(&drivers);
    if (result != AudioKit::kOK || drivers == 0)
        return result;
    const AudioKit::Result selected = system->setDriver(0);
    if (selected != AudioKit::kOK)
        ErrorString(FormatToString("FMOD failed to initialize default device...(%s)", AudioKit::ResultText(selected)));
    return selected;
}

// Walks a manager list whose current node may leave the list during the call.
template <class T, class Function> void ForEachInList(ListHead<T>& list, Function function)
{
    for (auto it = list.begin(); it != list.end();)
    {
        T* owner = it->GetData();
        // Advanced before the call, because the callback may unlink its own node. It must not
        // unlink the following one, which the iterator already points to.
        ++it;
        function(*owner);
    }
}

// Collects raw pointers before the caller's loop starts, so the loop must not destroy objects that
// are still to be visited.
template <class T> std::vector<T*> FindObjectsOf()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(T::GetClassIDStatic(), &objects);
    std::vector<T*> result;
    result.reserve(objects.size());
    for (Object* object : objects)
        result.push_back(static_cast<T*>(object));
    return result;
}
} // namespace

void SetAudioReloadPending(bool pending)
{
    GetProcessAudioFlags().reloadPending = pending;
}

bool IsAudioReloadPending()
{
    return GetProcessAudioFlags().reloadPending;
}

void SetOverrideOtherAudio(bool override)
{
    GetProcessAudioFlags().overrideOtherAudio = override;
}

bool GetOverrideOtherAudio()
{
    return GetProcessAudioFlags().overrideOtherAudio;
}

// Dereferences the registered manager, so it needs one to exist; code that can run without a
// manager uses GetAudioManagerPtr and tests for null.
AudioManager& GetAudioManager()
{
    return static_cast<AudioManager&>(*GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(LookupManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager::AudioManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
}

AudioManager::~AudioManager()
{
    // The kit's objects have to go before the system that made them. CloseFMOD keeps the system
    // object itself, so it is released here.
    CloseFMOD();
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
    m_PlayingSources.Clear();
    m_PausedSources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_ReverbZones.Clear();
}

// Logs a failure without recording it, unlike CheckInit, which also stores it as the last error.
bool AudioManager::CheckKitResult(int result)
{
    if (result == AudioKit::kOK)
        return true;
    ErrorString(AudioKit::ResultText(static_cast<AudioKit::Result>(result)));
    return false;
}

// Records the failure silently. Sound and channel creation use this, so their callers see a null
// result and find the cause in the last error.
void AudioManager::StoreError(int result)
{
    m_LastErrorCode = result;
    m_LastErrorString = AudioKit::ResultText(static_cast<AudioKit::Result>(result));
}

// Returns false for a warning as well, so the caller decides whether to go on, as InitOutput does
// when the speaker mode is refused.
bool AudioManager::CheckInit(int result, const char* message, bool warning)
{
    if (result == AudioKit::kOK)
        return true;
    StoreError(result);
    const std::string text = std::string(message) + m_LastErrorString;
    if (warning)
        WarningString(text);
    else
        ErrorString(text);
    return false;
}

// Runs at first load and again on each reload. The order matters: InitOutput initializes the
// system, and the callbacks and groups are set up on the running system after that.
bool AudioManager::InitFMOD()
{
    AudioKit::Debug_SetLevel(0);
    // CloseFMOD closes the system without releasing it, so a reload finds the object here and
    // reuses it.
    if (m_FMODSystem == nullptr)
    {
        AudioKit::System* system = nullptr;
        if (!CheckInit(AudioKit::System_Create(&system), "FMOD failed to initialize ... "))
            return false;
        // Stays set even if a later step fails. A non-null system therefore does not prove that
        // the channel groups exist, and they need their own null test.
        m_FMODSystem = system;
    }
    if (!InitOutput())
        return false;
    AudioKit::System& system = *m_FMODSystem;
    if (!CheckInit(system.setStreamBufferSize(kStreamBufferBytes, AudioKit::kTimeUnitRawBytes),
                   "FMOD failed to initialize ... "))
        return false;
    if (!CheckInit(system.setCallback(&FMODSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckInit(system.set3DRolloffCallback(&FMODRolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;
    const char* groupsFailed = "FMOD failed to setup channel groups ... ";
    if (!CheckInit(system.getMasterChannelGroup(&m_ChannelGroupMaster), groupsFailed) ||
        !CheckInit(system.createChannelGroup(nullptr, &m_ChannelGroupIgnoreVolume), groupsFailed) ||
        !CheckInit(system.createChannelGroup(nullptr, &m_ChannelGroupWetMix), groupsFailed) ||
        !CheckInit(system.createChannelGroup(nullptr, &m_ChannelGroupDryMix), groupsFailed))
        return false;
    // The dry and wet groups are put under the master, whose volume is the listener volume;
    // listener filters sit on the wet one.
    m_ChannelGroupMaster->addGroup(m_ChannelGroupDryMix);
    m_ChannelGroupMaster->addGroup(m_ChannelGroupWetMix);
    m_ChannelGroupIgnoreVolume->setVolume(1.0f);
    return true;
}

// Session errors are logged and do not stop the start-up. Other audio playing gives the ambient
// category, unless the override flag is set; in the remaining cases the solo category is chosen.
uint32_t AudioManager::ChooseSessionCategory()
{
    AudioKit::AudioSession& session = AudioKit::AudioSession::Get();
    const int initialized = session.Initialize(nullptr, nullptr);
    if (initialized != 0)
        PrintConsole("Error initializing AudioSession(errNO:%d)\n", initialized);
    // Starts at 0, so a query that fails without writing an answer leads to the solo category.
    uint32_t otherAudioPlaying = 0;
    const int queried = session.GetOtherAudioIsPlaying(&otherAudioPlaying);
    if (queried != 0)
        PrintConsole("Querying audio session failed (errNO:%d)\n", queried);
    // Mix with the other audio only when it plays and the game does not take the output.
    if (otherAudioPlaying != 0 && !GetOverrideOtherAudio())
        return AudioKit::kAudioSessionCategoryAmbient;
    return AudioKit::kAudioSessionCategorySoloAmbient;
}

// Chooses output, speaker mode and buffer size and then calls init. These settings have to precede
// init, which is why changing the speaker mode needs a full reload.
bool AudioManager::InitOutput()
{
    AudioKit::System& system = *m_FMODSystem;
    int drivers = 0;
    system.getNumDrivers(&drivers);
    // Without a driver the silent output is selected, so that the rest of the start-up can still
    // go through.
    if (drivers == 0 &&
        !CheckInit(system.setOutput(AudioKit::kOutputNoSound), "FMOD failed to initialize nosound device... "))
        return false;
    int driver = 0;
    system.getDriver(&driver);
    AudioKit::SpeakerMode driverMode = AudioKit::kSpeakerModeStereo;
    if (!CheckInit(system.getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &driverMode),
                   "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverMode;
    // Lowers the request to what the driver offers: driver mode 2 against a requested 6 gives 2,
    // while a requested 7 stays. Writing the result back lets the comparison in PostLoadAwake
    // match afterwards.
    if (m_DriverSpeakerMode < m_SpeakerMode && m_SpeakerMode != kSpeakerModeProLogic)
        m_SpeakerMode = m_DriverSpeakerMode;
    CheckInit(system.setSpeakerMode(static_cast<AudioKit::SpeakerMode>(m_SpeakerMode)),
              "FMOD failed to set speaker mode ... ", true);

    AudioKit::SessionDriverData session;
    session.sessionCategory = ChooseSessionCategory();
    // A size of 0 keeps the kit's own buffer setting.
    if (m_DSPBufferSize != 0 &&
        !CheckInit(system.setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), kDSPBufferCount),
                   "FMOD failed to set DSP Buffer size ... "))
        return false;
    return CheckInit(system.init(kMaxKitChannels, 0, &session), "FMOD failed to initialize ... ");
}

// Tears down from the users to the resources: sources, filters and zones first, then the groups,
// then the clips' sounds, and the system last. Calling it without a system does nothing.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // Searched by class and not through the manager's lists, because a source that is not playing
    // can still hold kit objects.
    for (AudioSource* source : FindObjectsOf<AudioSource>())
        source->ReleaseKitObjects();
    for (AudioListener* listener : FindObjectsOf<AudioListener>())
        listener->ReleaseFilterDSPs();
    // Filters on game objects without a source or listener hold units too; none may outlive
    // the kit state it was made in.
    for (AudioFilter* filter : FindObjectsOf<AudioFilter>())
        filter->ReleaseDSP();
    for (AudioReverbZone* zone : FindObjectsOf<AudioReverbZone>())
        zone->ReleaseReverb();
    AudioKit::ChannelGroup** groups[] = {&m_ChannelGroupIgnoreVolume, &m_ChannelGroupDryMix, &m_ChannelGroupWetMix,
                                         &m_ChannelGroupMaster};
    // Goes through the addresses of the members so that the members themselves become null.
    // ApplyFilters then sees no wet mix group until InitFMOD has made a new one.
    for (AudioKit::ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    // Sounds go after the sources, whose channels play them.
    for (AudioClip* clip : FindObjectsOf<AudioClip>())
        clip->ReleaseSounds();
    m_FMODSystem->close();
}

// Rebuilds the kit state and what hangs on it: clips reload their sounds, listeners create filter
// units for the new wet mix group, and zones make their reverbs again. Sources are not restarted
// here; SetPause does that for the ones it had paused.
void AudioManager::ReloadAudioSystem()
{
    CloseFMOD();
    InitFMOD();
    for (AudioClip* clip : FindObjectsOf<AudioClip>())
        clip->Reload();
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.ApplyFilters(); });
    ForEachInList(m_ReverbZones, [](AudioReverbZone& zone) { zone.CreateReverb(); });
}

void AudioManager::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    // The first load starts the kit; a later load of changed settings finds it running and goes on
    // to the checks below.
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_IsPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    AudioKit::SpeakerMode running = AudioKit::kSpeakerModeStereo;
    m_FMODSystem->getSpeakerMode(&running);
    // A loaded speaker mode that differs from the running one needs a reload, since the mode is
    // set before init.
    if (running != m_SpeakerMode)
    {
        ReloadAudioSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    // Loading brings the listener volume back to the stored m_Volume and drops a value set through
    // SetListenerVolume.
    m_ListenerVolume = m_Volume;
    if (m_ChannelGroupMaster != nullptr)
        m_ChannelGroupMaster->setVolume(m_ListenerVolume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // Every source scheduled this frame gets its start clock and unpause in one mixer block.
    m_FMODSystem->lockDSP();
    unsigned int high = 0;
    unsigned int low = 0;
    m_FMODSystem->getDSPClock(&high, &low);
    // Joins the two halves so that adding a delay carries over: high 1, low 0xFFFFFF00 plus a
    // delay of 0x200 gives high 2, low 0x100.
    const uint64_t clock = static_cast<uint64_t>(high) << 32 | low;
    ForEachInList(m_ScheduledSources, [&](AudioSource& source) {
        AudioKit::Channel channel = source.GetChannel();
        if (source.GetScheduledDelay() != 0)
        {
            const uint64_t start = clock + source.GetScheduledDelay();
            channel.setDelay(AudioKit::kDelayDSPClockStart, static_cast<unsigned int>(start >> 32),
                             static_cast<unsigned int>(start));
        }
        // A source paused since it was scheduled keeps its channel paused; the others start here.
        channel.setPaused(source.IsPaused());
        // Joins the playing list before that list is walked below, so a newly started source gets
        // its update in the same frame.
        AddPlayingSource(source);
    });
    m_FMODSystem->unlockDSP();
    m_ScheduledSources.Clear();

    // Listeners go before sources, because sources measure their distance from the listener. The
    // kit's own update comes last, so it works with this frame's positions.
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachInList(m_PlayingSources, [](AudioSource& source) { source.Update(); });
    m_FMODSystem->update();
}

// Serves the listeners and sources in fixed velocity mode. The kit is not updated here; that
// happens in the next Update.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    ForEachInList(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachInList(m_PlayingSources, [](AudioSource& source) { source.FixedUpdate(); });
}

void AudioManager::SetPause(bool paused)
{
    m_IsPaused = paused;
    if (paused)
    {
        ForEachInList(m_PlayingSources, [&](AudioSource& source) {
            // Leaves this one source alone and goes on with the next; a source that is not playing
            // must not be started by the later resume.
            if (!source.IsPlaying())
                return;
            source.Pause();
            m_PausedSources.PushBack(source.GetPlayNode());
        });
        return;
    }
    if (IsAudioReloadPending())
    {
        // Cleared before the rebuild, so one request leads to one reload.
        SetAudioReloadPending(false);
        // The rebuild stops every source and empties the paused list; the sources paused
        // before it play again afterwards, from where they were paused.
        std::vector<std::pair<PPtr<AudioSource>, unsigned int>> resumed;
        // Positions are read before the reload, because the channels that know them are released
        // in it. The references are PPtr, so a source destroyed meanwhile is skipped below and not
        // dereferenced.
        ForEachInList(m_PausedSources,
                      [&](AudioSource& source) { resumed.emplace_back(&source, source.GetTimeSamples()); });
        ReloadAudioSystem();
        for (const auto& [source, position] : resumed)
        {
            if (AudioSource* live = source)
                live->PlayFrom(position);
        }
    }
    // This is the plain resume. After a reload the paused list has already been emptied, and the
    // sources were restarted above.
    ForEachInList(m_PausedSources, [](AudioSource& source) { source.Play(0); });
}

// Takes effect through a full reload, and InitOutput may lower the stored mode to what the driver
// offers.
void AudioManager::SetSpeakerMode(int speakerMode)
{
    m_SpeakerMode = speakerMode;
    ReloadAudioSystem();
}

// Leaves m_Volume as it is, so the next PostLoadAwake undoes this value. Without a kit system the
// volume is dropped and not kept for later.
void AudioManager::SetListenerVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    m_ListenerVolume = volume;
    if (m_ChannelGroupMaster != nullptr)
        m_ChannelGroupMaster->setVolume(volume);
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                         const Vector3f& up)
{
    if (m_FMODSystem == nullptr)
        return;
    const AudioKit::Vector kitPosition = ToKit(position);
    const AudioKit::Vector kitVelocity = ToKit(velocity);
    const AudioKit::Vector kitForward = ToKit(forward);
    const AudioKit::Vector kitUp = ToKit(up);
    // Index 0 is the one kit listener in use, so if several listeners update, the last call wins.
    m_FMODSystem->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

int AudioManager::GetOutputSampleRate() const
{
    // Stays 0 without a kit system, so callers must not divide by the result unchecked.
    int rate = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getSoftwareFormat(&rate, nullptr);
    return rate;
}

// The listener added last is the active one: after adding A and then B it is B, and removing B
// makes it A again. Null when the list is empty.
AudioListener* AudioManager::GetActiveListener()
{
    ListNode<AudioListener>* last = m_Listeners.Back();
    return last != nullptr ? last->GetData() : nullptr;
}

void AudioManager::AddAudioListener(AudioListener& listener)
{
    m_Listeners.PushBack(listener.GetNode());
}

void AudioManager::RemoveAudioListener(AudioListener& listener)
{
    listener.GetNode().RemoveFromList();
}

// The playing and paused lists share the source's play node, so a source is in one of them at a
// time.
void AudioManager::AddPlayingSource(AudioSource& source)
{
    m_PlayingSources.PushBack(source.GetPlayNode());
}

// Takes the source out of the playing list until Update starts it. The delay is added to the mixer
// clock, which counts output samples: 24000 at 48000 Hz is half a second, and 0 sets no start
// clock.
void AudioManager::ScheduleSource(AudioSource& source, uint64_t delay)
{
    source.GetPlayNode().RemoveFromList();
    source.SetScheduledDelay(delay);
    m_ScheduledSources.PushBack(source.GetScheduleNode());
}

// Unlinking the play node covers both the playing and the paused list; the schedule node covers a
// start that is still waiting.
void AudioManager::RemoveAudioSource(AudioSource& source)
{
    source.GetPlayNode().RemoveFromList();
    source.GetScheduleNode().RemoveFromList();
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    m_ReverbZones.PushBack(zone.GetZoneNode());
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetZoneNode().RemoveFromList();
}

// Physics moves bodies in fixed steps, so an object with a rigid body on itself or on any ancestor
// measures its velocity there. For example, a listener on a child of a moving vehicle body gets
// the fixed mode.
int AudioManager::ResolveVelocityUpdateMode(GameObject& gameObject)
{
    if (gameObject.FindComponentByClassID(ClassID::Rigidbody) != nullptr)
        return kVelocityUpdateModeFixed;
    const Transform* transform = gameObject.QueryComponent<Transform>();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* owner = parent->GetGameObjectPtr();
        if (owner != nullptr && owner->FindComponentByClassID(ClassID::Rigidbody) != nullptr)
            return kVelocityUpdateModeFixed;
    }
    return kVelocityUpdateModeDynamic;
}

// Makes a sound from encoded bytes in memory. The bytes travel in the name argument, which the
// open-memory mode tells the kit to read as data of info.length bytes. Returns null and stores the
// error on failure.
AudioKit::Sound* AudioManager::CreateFMODSound(const void* data, size_t size, bool is3D, bool hardware, int type,
                                               int format, int frequency, int channels, bool stream)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned int>(size);
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = format;
    info.suggestedsoundtype = type;
    uint32_t mode = AudioKit::kModeLoopNormal | DimensionBit(is3D) | AudioKit::kModeSoftware |
                    AudioKit::kModeMPEGSearch | AudioKit::kMode3DCustomRolloff | AudioKit::kModeOpenMemory;
    uint32_t policy = kPolicySoftwareOnly;
    if (stream)
    {
        mode |= AudioKit::kModeCreateStream;
        // Streamed MPEG data goes to the audio queue codec, the one the hardware or software
        // policy is meant for; decoded samples keep their own type.
        if (type == kTypeMPEG)
            info.suggestedsoundtype = kTypeAudioQueue;
        policy = hardware ? kPolicyHardwareOnly : kPolicySoftwareOnly;
        // Points at the local variable, so changing policy before the second createSound call is
        // enough to change what info asks for.
        info.audioqueuepolicy = &policy;
    }
    if (type == kTypeRaw)
        mode |= AudioKit::kModeOpenRaw;
    AudioKit::Sound* sound = nullptr;
    const char* name = static_cast<const char*>(data);
    AudioKit::Result result = m_FMODSystem->createSound(name, mode, &info, &sound);
    // One retry with the software policy; a second failure falls through to the common error path.
    if (result == AudioKit::kErrNeedsHardware)
    {
        PrintConsole("Hardware codec is not available (Maybe iPod is playing?). Falling back on software\n");
        policy = kPolicySoftwareOnly;
        result = m_FMODSystem->createSound(name, mode, &info, &sound);
    }
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return nullptr;
    }
    // Created with the loop mode but handed out with looping off, so a new channel plays once
    // unless looping is turned on.
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

// Opens a stream whose bytes come through the file callbacks. Until the first Ogg page has arrived
// the open callback answers not-ready, so a null result can be temporary and a later call may
// succeed.
AudioKit::Sound* AudioManager::CreateFMODStreamFromWWW(WWW* download, bool is3D, int type, int format, int frequency,
                                                       int channels)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = format;
    info.suggestedsoundtype = type;
    info.decodebuffersize = kDownloadDecodeFrames;
    info.userdata = download;
    info.useropen = &FMODFileOpenCallback;
    info.userclose = &FMODFileCloseCallback;
    info.userread = &FMODFileReadCallback;
    info.userseek = &FMODFileSeekCallback;
    uint32_t mode = AudioKit::kModeLoopNormal | DimensionBit(is3D) | AudioKit::kModeSoftware |
                    AudioKit::kModeCreateStream | AudioKit::kModeIgnoreTags | AudioKit::kMode3DCustomRolloff;
    // Raw data has no header to read, so the format, frequency and channel count in info have to
    // be right.
    if (type == kTypeRaw)
        mode |= AudioKit::kModeOpenRaw;
    AudioKit::Sound* sound = nullptr;
    // The pointer stands in for a file name, and FMODFileOpenCallback casts it back. The stream
    // keeps using the download, which must therefore outlive the sound.
    const AudioKit::Result result =
        m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return nullptr;
    }
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

// The sound has no file or memory behind it; the kit pulls bytes from the clip's queue through
// FMODPCMReadCallback. Producers must queue mono 16-bit samples at 22050 Hz, as set here.
AudioKit::Sound* AudioManager::CreateFMODUserStream(AudioClip& clip, bool is3D)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    info.length = 0;
    info.numchannels = 1;
    info.defaultfrequency = kUserStreamFrequency;
    info.format = AudioKit::kSoundFormatPCM16;
    info.decodebuffersize = kUserStreamDecodeFrames;
    info.pcmreadcallback = &FMODPCMReadCallback;
    // The read callback gets the clip back from this pointer, so the clip has to release the sound
    // before it is destroyed.
    info.userdata = &clip;
    const uint32_t mode = AudioKit::kModeLoopNormal | DimensionBit(is3D) | AudioKit::kModeSoftware |
                          AudioKit::kModeOpenUser | AudioKit::kModeCreateStream | AudioKit::kModeIgnoreTags |
                          AudioKit::kMode3DCustomRolloff;
    AudioKit::Sound* sound = nullptr;
    const AudioKit::Result result = m_FMODSystem->createSound(nullptr, mode, &info, &sound);
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return nullptr;
    }
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

// Starting paused lets the caller set up the channel before it is heard. A missing sound or system
// gives an empty channel without storing an error; a failed playSound stores one.
AudioKit::Channel AudioManager::PlayFMODSound(AudioKit::Sound* sound, bool paused)
{
    if (m_FMODSystem == nullptr || sound == nullptr)
        return {};
    AudioKit::Channel channel;
    const AudioKit::Result result = m_FMODSystem->playSound(AudioKit::kChannelFree, sound, paused, &channel);
    if (result != AudioKit::kOK)
    {
        StoreError(result);
        return {};
    }
    return channel;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)
