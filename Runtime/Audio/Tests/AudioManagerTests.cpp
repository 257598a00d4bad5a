// The audio manager: start-up from its stored settings, the scheduled start against the DSP
// clock, pausing and resuming all sources, the rebuild after a return from the background,
// the listener volume, the session category and the listener's attributes.
#include "Platform/AudioKit/AudioSession.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Byte offsets into the buffer the fixture gets by writing a fresh manager out. PatchAt overwrites
// the four bytes of an int there, so 12 covers bytes 12 to 15 and 20 covers bytes 20 to 23. A
// stored field added ahead of them would shift both.
constexpr size_t kSpeakerModeOffset = 12;
constexpr size_t kDSPBufferSizeOffset = 20;
} // namespace

TEST_F(AudioTest, StoredSettingsShapeTheKitAtAwake)
{
    struct Case
    {
        // The stored mode is what goes into the bytes, while speakerMode is what the manager and
        // the kit must both report after waking. A stored 5 comes back as 2, but a stored 7 stays
        // 7.
        int storedSpeakerMode;
        int dspBufferSize;
        int speakerMode;
        // A stored size of 0 leaves the kit at 1024 frames, while a nonzero one such as 512 is
        // taken as it is.
        unsigned int kitBufferLength;
    };
    // The driver reports stereo: a wider mode is lowered to it, except Pro Logic.
    const Case cases[] = {{5, 0, 2, 1024}, {7, 0, 7, 1024}, {2, 512, 2, 512}, {1, 0, 1, 1024}};
    for (const Case& c : cases)
    {
        // Each round replaces the previous manager, because the stored settings take effect when a
        // manager awakes.
        MakeManager([&](std::vector<uint8_t>& bytes) {
            PatchAt(bytes, kSpeakerModeOffset, c.storedSpeakerMode);
            PatchAt(bytes, kDSPBufferSizeOffset, c.dspBufferSize);
        });
        EXPECT_EQ(audio->GetSpeakerMode(), c.speakerMode) << c.storedSpeakerMode;
        AudioKit::SpeakerMode kitMode;
        audio->GetFMODSystem()->getSpeakerMode(&kitMode);
        EXPECT_EQ(kitMode, c.speakerMode);
        unsigned int length = 0;
        int count = 0;
        audio->GetFMODSystem()->getDSPBufferSize(&length, &count);
        EXPECT_EQ(length, c.kitBufferLength);
        EXPECT_EQ(count, 4);
    }
}

TEST_F(AudioTest, ScheduledSourcesStartAfterTheirDelayFromTheUpdatesClock)
{
    AudioSource* delayed = MakeSource(MakeConstantClip(44100), "delayed");
    AudioSource* immediate = MakeSource(MakeConstantClip(44100, 8192), "immediate");
    // Moves the DSP clock off zero first. A delay counted from clock zero would already be over at
    // frame 300, and the delayed source would sound at once.
    Mix(300);
    delayed->Play(100);
    immediate->Play(0);
    audio->Update();
    const auto out = Mix(200);
    EXPECT_NEAR(out[0], 0.25f, 1e-5f);
    // The mix is interleaved stereo, so frame n starts at index n * 2. Frame 99 holds only the
    // immediate source at 8192 / 32768 = 0.25, and frame 100 adds the delayed one at 0.5, which
    // makes 0.75.
    EXPECT_NEAR(out[99 * 2], 0.25f, 1e-5f);
    EXPECT_NEAR(out[100 * 2], 0.75f, 1e-5f);
    // Once started, a source has moved from the schedule list to the play list.
    EXPECT_FALSE(delayed->GetScheduleNode().IsInList());
    EXPECT_TRUE(delayed->GetPlayNode().IsInList());
}

TEST_F(AudioTest, PausingTakesOnlyPlayingSourcesAndResumingPlaysThemAgain)
{
    AudioSource* playing = MakeSource(MakeConstantClip(44100), "playing");
    AudioSource* paused = MakeSource(MakeConstantClip(44100), "paused");
    playing->Play();
    paused->Play();
    audio->Update();
    // Paused by its own call before the manager pauses, so the manager's resume must leave it
    // alone.
    paused->Pause();
    Mix(500);

    audio->SetPause(true);
    EXPECT_TRUE(audio->GetPause());
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(Mix(100)[0], 0.0f);

    audio->SetPause(false);
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(paused->IsPlaying());
    // The 100 frames mixed during the pause don't count: the position is still the 500 reached
    // before it.
    EXPECT_EQ(playing->GetTimeSamples(), 500u);
    EXPECT_NEAR(Mix(1)[0], 0.5f, 1e-5f);
}

TEST_F(AudioTest, FirstResumeAfterTheForegroundRebuildsTheKitOnceAndPausedSourcesPlayOn)
{
    AudioClip* clip = MakeConstantClip(44100);
    AudioSource* source = MakeSource(clip);
    source->Play();
    audio->Update();
    Mix(700);
    audio->SetPause(true);

    // Without the pending flag the kit state stays: the DSP clock goes on.
    audio->SetPause(false);
    unsigned int high = 0;
    unsigned int low = 0;
    audio->GetFMODSystem()->getDSPClock(&high, &low);
    EXPECT_EQ(low, 700u);

    audio->SetPause(true);
    AudioKit::Sound* soundBefore = clip->GetSound();
    // The flag makes the next resume rebuild the kit, and that resume clears it, so a later resume
    // keeps the system it finds.
    SetAudioReloadPending(true);
    audio->SetPause(false);
    EXPECT_FALSE(IsAudioReloadPending());
    audio->GetFMODSystem()->getDSPClock(&high, &low);
    // A rebuilt system starts its DSP clock again at 0, which tells it apart from the old one at
    // 700.
    EXPECT_EQ(low, 0u);
    EXPECT_NE(clip->GetSound(), nullptr);
    (void)soundBefore;
    // The source paused before the rebuild plays on from where it was.
    EXPECT_TRUE(source->IsPlaying());
    audio->Update();
    EXPECT_NEAR(Mix(1)[0], 0.5f, 1e-5f);
    // 700 frames from before the rebuild plus the one just mixed.
    EXPECT_EQ(source->GetTimeSamples(), 701u);
}

TEST_F(AudioTest, ListenerVolumeNeedsASystem)
{
    DestroyManager();
    // Produced but never awoken, so it has no kit system and the volume stays at 1. It isn't in
    // the context either, which is why the test destroys it by hand.
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
    manager->SetListenerVolume(0.5f);
    EXPECT_EQ(manager->GetListenerVolume(), 1.0f);
    DestroyObjectNow(manager);
    MakeManager();
    audio->SetListenerVolume(0.5f);
    EXPECT_EQ(audio->GetListenerVolume(), 0.5f);
    float volume = 0.0f;
    audio->GetMasterGroup()->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
}

TEST_F(AudioTest, SessionMixesWithOtherAudioOnlyWhenItPlaysAndIsNotOverridden)
{
    struct Case
    {
        bool otherAudio;
        bool overrideSetting;
        uint32_t category;
    };
    const Case cases[] = {{true, false, 1}, {true, true, 2}, {false, false, 2}};
    for (const Case& c : cases)
    {
        AudioKit::AudioSession::Get().SetOtherAudioIsPlaying(c.otherAudio);
        SetOverrideOtherAudio(c.overrideSetting);
        // The category is chosen during the rebuild, so both inputs must be set before it.
        audio->ReloadAudioSystem();
        EXPECT_EQ(AudioKit::AudioSession::Get().GetCategory(), c.category) << c.otherAudio << c.overrideSetting;
    }
    // The session and the override setting outlive the fixture, so they are put back for the tests
    // that follow.
    AudioKit::AudioSession::Get().SetOtherAudioIsPlaying(false);
    SetOverrideOtherAudio(false);
}

TEST_F(AudioTest, ListenerSetsTheKitListenerWithItsVelocity)
{
    GameObject* gameObject = CreateGameObject("listener", {"Transform", "AudioListener"});
    m_Objects.insert(m_Objects.begin(), gameObject);
    auto* listener = gameObject->QueryComponent<AudioListener>();
    EXPECT_EQ(audio->GetActiveListener(), listener);
    GetTimeManager().MoveFrameClockTo(0.02);
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    audio->Update();
    AudioKit::Vector position;
    AudioKit::Vector velocity;
    audio->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, nullptr, nullptr);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    // Velocity is the distance moved over the frame time: 1 unit in 0.02 seconds gives 50 units a
    // second.
    EXPECT_NEAR(velocity.x, 50.0f, 1e-3f);
    EXPECT_EQ(listener->GetVelocityUpdateMode(), kVelocityUpdateModeDynamic);
}
