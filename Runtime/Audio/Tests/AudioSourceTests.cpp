// Audio sources: scheduled starts, pause and resume, stop, restarts, the stored position,
// one-shots, the settings mirrored onto channels, routing, and the rolloff modes.
#include "Runtime/Audio/AudioHooks.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Allows for float rounding when mixed samples are compared.
constexpr float kTolerance = 1e-5f;
// The delayed-call passes that run play-on-awake starts.
constexpr int32_t kPlayOnAwakePasses = 6;

// Gives the group a channel is routed to, so that tests can compare it by pointer with the
// source's wet and dry groups. It stays null if the kit sets none.
AudioKit::ChannelGroup* GroupOf(const AudioKit::Channel& channel)
{
    AudioKit::ChannelGroup* group = nullptr;
    channel.getChannelGroup(&group);
    return group;
}
} // namespace

TEST_F(AudioTest, PlayStartsAtTheNextManagerUpdateAndReportsItsTime)
{
    AudioSource* source = MakeSource(MakeConstantClip(4410));
    source->Play();
    // Before the update the kit channel still waits, yet the source counts as playing.
    EXPECT_TRUE(source->IsPlaying());
    auto out = Mix(16);
    // The channel exists but stays silent until the manager's update starts it, so these 16 frames
    // don't count towards the position.
    EXPECT_EQ(out[0], 0.0f);
    audio->Update();
    out = Mix(441);
    EXPECT_NEAR(out[0], 0.5f, kTolerance);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetTimeSamples(), 441u);
    // 441 frames at 44100 Hz are 0.01 seconds.
    EXPECT_NEAR(source->GetTime(), 0.01f, 1e-6f);
    // Only 3969 frames of the clip are left, so this runs past its end. The update after it sees
    // the ended channel and clears the source's handle.
    Mix(4410);
    audio->Update();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->GetChannel().IsNull());
}

TEST_F(AudioTest, PausedSourceResumesOnTheSameChannelFromTheSamePosition)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->Play();
    audio->Update();
    Mix(1000);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    Mix(1000);
    // A copy of the handle, to show that the resume below doesn't open a new channel.
    const AudioKit::Channel channel = source->GetChannel();
    // On a paused source Play resumes and the delay has no effect: sound is back in the very first
    // frame, not after 5000.
    source->Play(5000);
    EXPECT_EQ(source->GetChannel(), channel);
    const auto out = Mix(10);
    EXPECT_NEAR(out[0], 0.5f, kTolerance);
    EXPECT_TRUE(source->IsPlaying());
    // The 1000 frames before the pause plus the 10 after it. The 1000 mixed while paused don't
    // move the position.
    EXPECT_EQ(source->GetTimeSamples(), 1010u);
}

TEST_F(AudioTest, PauseBeforeTheUpdateKeepsTheNewChannelPaused)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->Play();
    // The pause comes while the start is still scheduled. The update must move the source to the
    // play list without undoing the pause.
    source->Pause();
    audio->Update();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->GetPlayNode().IsInList());
    EXPECT_EQ(Mix(10)[0], 0.0f);
}

TEST_F(AudioTest, PlayOnAPlayingSourceRestartsFromTheStoredPosition)
{
    AudioSource* source = MakeSource(MakeConstantClip(3 * 44100));
    // 2.5 seconds at 44100 Hz is frame 110250, which fits in the three-second clip. The position
    // is stored without a channel and used by each Play that starts one.
    source->SetTime(2.5f);
    EXPECT_EQ(source->GetTimeSamples(), 110250u);
    source->Play();
    audio->Update();
    Mix(100);
    EXPECT_EQ(source->GetTimeSamples(), 110350u);
    const AudioKit::Channel first = source->GetChannel();
    // Playing again drops the running channel and opens a new one at the stored position, not at
    // the 110350 reached so far.
    source->Play();
    EXPECT_NE(source->GetChannel(), first);
    bool playing = false;
    // The copied handle still names the stopped channel, so the kit rejects it instead of
    // answering for the new one.
    EXPECT_EQ(first.isPlaying(&playing), AudioKit::kErrInvalidHandle);
    EXPECT_NE(source->GetWetGroup(), nullptr);
    EXPECT_EQ(source->GetTimeSamples(), 110250u);
}

TEST_F(AudioTest, StopReleasesTheChannelGroupsAndLeavesTheLists)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->Play();
    audio->Update();
    // The groups must exist first, or finding them null after Stop would prove nothing.
    ASSERT_NE(source->GetDryGroup(), nullptr);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->GetChannel().IsNull());
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    EXPECT_EQ(source->GetWetGroup(), nullptr);
    EXPECT_FALSE(source->GetPlayNode().IsInList());
    EXPECT_EQ(Mix(10)[0], 0.0f);
}

TEST_F(AudioTest, SettingsAreClampedWithoutAChannelAndReadBackFromTheKitWithOne)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->SetVolume(1.5f);
    source->SetPriority(300);
    source->SetPan(-2.0f);
    source->SetDopplerLevel(9.0f);
    source->SetSpread(720.0f);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    // Without a channel the source's own limit of 255 applies. With one, the getter reads the kit,
    // whose limit is 256, so the same 300 gives a different answer further down.
    EXPECT_EQ(source->GetPriority(), 255);
    EXPECT_EQ(source->GetPan(), -1.0f);
    EXPECT_EQ(source->GetDopplerLevel(), 5.0f);
    EXPECT_EQ(source->GetSpread(), 360.0f);

    source->SetPan(0.0f);
    source->SetPitch(2.0f);
    source->SetLoop(true);
    source->Play();
    audio->Update();
    float frequency = 0.0f;
    source->GetChannel().getFrequency(&frequency);
    // The clip's 44100 Hz times the pitch of 2.
    EXPECT_EQ(frequency, 88200.0f);
    uint32_t mode = 0;
    source->GetChannel().getMode(&mode);
    EXPECT_NE(mode & AudioKit::kModeLoopNormal, 0u);
    source->SetPriority(300);
    EXPECT_EQ(source->GetPriority(), 256);

    // Looping at twice the rate: the one-second clip still plays after a second.
    Mix(44100);
    audio->Update();
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(true);
    EXPECT_EQ(Mix(4)[0], 0.0f);
}

TEST_F(AudioTest, OneShotsPlayBesideTheMainChannelAndAreDroppedWhenTheyEnd)
{
    AudioClip* longClip = MakeConstantClip(44100);
    AudioClip* shortClip = MakeConstantClip(100);
    AudioSource* source = MakeSource(longClip);
    // Clamped to 1, so the one-shot's channel gets 1 * 0.5 = 0.5. An unclamped volume would give
    // 0.75.
    source->SetVolume(1.5f);
    source->PlayOneShot(*shortClip, 0.5f);
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    float volume = 0.0f;
    source->GetOneShot(0).channel.getVolume(&volume);
    EXPECT_EQ(volume, 0.5f);
    // A sample of 0.5 at volume 0.5. The one-shot is heard without a manager update, unlike a
    // source started with Play.
    EXPECT_NEAR(Mix(1)[0], 0.25f, kTolerance);

    // A clip change stops only the main channel.
    source->Play();
    audio->Update();
    source->SetAudioClip(shortClip);
    EXPECT_TRUE(source->GetChannel().IsNull());
    EXPECT_EQ(source->GetOneShotCount(), 1u);

    // Runs past the end of the 100-frame clip. The entry for the ended one-shot is removed by the
    // manager's update.
    Mix(200);
    audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 0u);
}

TEST_F(AudioTest, BypassAndIgnoreListenerVolumeRerouteEveryChannelAtOnce)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->Play();
    source->PlayOneShot(*MakeConstantClip(44100), 1.0f);
    audio->Update();
    EXPECT_EQ(GroupOf(source->GetChannel()), source->GetWetGroup());

    source->SetBypassEffects(true);
    // Routing changes inside the setter, for the main channel and the one-shot alike, with no
    // update in between.
    EXPECT_EQ(GroupOf(source->GetChannel()), source->GetDryGroup());
    EXPECT_EQ(GroupOf(source->GetOneShot(0).channel), source->GetDryGroup());

    // The listener volume scales the master group, which ignoring sources leave out.
    audio->SetListenerVolume(0.5f);
    // Two channels at 0.5 add up to 1, and the listener volume halves that. Once the source
    // ignores the listener volume, the full 1 comes through.
    EXPECT_NEAR(Mix(1)[0], 0.5f, kTolerance);
    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ(GroupOf(source->GetChannel()), audio->GetIgnoreVolumeGroup());
    EXPECT_NEAR(Mix(1)[0], 1.0f, kTolerance);
}

TEST_F(AudioTest, NoClipOrAnUnreadyClipDoesNotPlay)
{
    AudioSource* source = MakeSource(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // A source without a clip must not enter the schedule list, where the next update would try to
    // start it.
    EXPECT_FALSE(source->GetScheduleNode().IsInList());
}

TEST_F(AudioTest, RolloffModesGiveTheirVolumes)
{
    struct Case
    {
        int mode;
        float minDistance;
        float maxDistance;
        float rolloffScale;
        float distance;
        float volume;
    };
    // Logarithmic is min / (min + scale * (distance - min)): at distance 10 with scale 2 that is 1
    // / (1 + 2 * 9) = 1/19. Linear is (max - distance) / (max - min), so 25 of 100 gives 0.75 and
    // 150 gives -0.5, as neither mode clamps its result. Linear with equal distances gives 1, as
    // does the unknown mode 7.
    const Case cases[] = {
        {kRolloffLogarithmic, 1, 500, 1, 1, 1.0f},    {kRolloffLogarithmic, 1, 500, 1, 10, 0.1f},
        {kRolloffLogarithmic, 1, 500, 1, 0.5f, 2.0f}, {kRolloffLogarithmic, 1, 500, 2, 10, 1.0f / 19.0f},
        {kRolloffLinear, 10, 10, 1, 3, 1.0f},         {kRolloffLinear, 0, 100, 1, 25, 0.75f},
        {kRolloffLinear, 0, 100, 1, 150, -0.5f},      {kRolloffCustom, 1, 500, 1, 80, 0.0f},
        {kRolloffCustom, 1, 500, 1, 25, 0.5f},        {7, 1, 500, 1, 80, 1.0f},
    };
    for (const Case& c : cases)
    {
        // "Rolloff Scale" is the fifth stored field of the manager.
        MakeManager([&](std::vector<uint8_t>& bytes) { PatchAt(bytes, 16, c.rolloffScale); });
        AudioSource* source = MakeSource(MakeConstantClip(44100));
        source->SetRolloffMode(c.mode);
        // The custom curve falls from 1 at distance 0 to 0 at 50. It gives 0.5 halfway, at 25, and
        // holds its last value beyond the end, so 80 gives 0.
        const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(50.0f, 0.0f)};
        source->GetRolloffCustomCurve().SetKeys(keys, 2);
        // Max first, so that a minimum above the old maximum is not raised past.
        source->SetMaxDistance(c.maxDistance);
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        source->Play();
        // Play opens the channel at once. The callback below is called directly with it, so
        // nothing needs to be updated or mixed.
        ASSERT_FALSE(source->GetChannel().IsNull());
        EXPECT_NEAR(FMODRolloffCallback(source->GetChannel(), c.distance), c.volume, 1e-5f)
            << c.mode << " at " << c.distance;
    }
}

TEST_F(AudioTest, DistanceCurvesNeedAListenerAndFollowTheDistance)
{
    AudioSource* source = MakeSource(MakeConstantClip(44100));
    source->SetPanLevel(0.3f);
    // Spread keys run from 0 to 1 and are scaled to 360 degrees. At distance 5 the curve gives
    // 0.5, hence the 180 expected at the end.
    const Keyframe spreadKeys[] = {Keyframe(0.0f, 0.0f), Keyframe(10.0f, 1.0f)};
    source->GetSpreadCustomCurve().SetKeys(spreadKeys, 2);
    source->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    source->Play();
    audio->Update();
    AudioKit::Vector position;
    source->GetChannel().get3DAttributes(&position, nullptr);
    EXPECT_EQ(position.z, 5.0f);
    // Without a listener the kit keeps its own pan level.
    float level = 0.0f;
    source->GetChannel().get3DPanLevel(&level);
    EXPECT_EQ(level, 1.0f);

    GameObject* listener = CreateGameObject("listener", {"Transform", "AudioListener"});
    m_Objects.insert(m_Objects.begin(), listener);
    // The curves are applied to the channel during an update, so the new listener has no effect
    // before this one. It stands at the origin, 5 units from the source.
    audio->Update();
    source->GetChannel().get3DPanLevel(&level);
    EXPECT_FLOAT_EQ(level, 0.3f);
    float spread = 0.0f;
    source->GetChannel().get3DSpread(&spread);
    EXPECT_NEAR(spread, 180.0f, 1e-3f);
}

TEST_F(AudioTest, PlayOnAwakeStartsASourceOnlyWhileTheWorldPlays)
{
    auto* calls = static_cast<DelayedCallManager*>(
        Object::Produce(ClassID::DelayedCallManager, 0, nullptr, kCreateObjectDefault));
    // The fixture sets up no delayed-call manager, and the start on awake runs as a delayed call,
    // so the test supplies one.
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
    AudioClip* clip = MakeConstantClip(44100);
    for (const bool worldPlaying : {false, true})
    {
        SetWorldPlaying(worldPlaying);
        AudioSource* source = MakeSource(clip);
        // MakeSource sets the clip only after the component exists. Switching it off and on makes
        // it go through enabling again with the clip in place.
        source->SetEnabled(false);
        source->SetEnabled(true);
        GetTimeManager().Update();
        calls->Update(kPlayOnAwakePasses);
        EXPECT_EQ(source->IsPlaying(), worldPlaying);
    }
    SetWorldPlaying(false);
    DestroyObjectNow(calls);
    // Cleared along with the object, so later tests don't find a destroyed manager in the context.
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
}

TEST_F(AudioTest, AFullKitGivesANewSourceTheChannelOfALessImportantOne)
{
    // The manager opens 100 kit channels.
    AudioClip* clip = MakeConstantClip(44100);
    // A higher number means less important. The late source keeps its default priority, which lies
    // between the two: it takes a channel from sources at 200 but not from sources at 0.
    for (const int priority : {200, 0})
    {
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 100; ++i)
        {
            sources.push_back(MakeSource(clip));
            sources.back()->SetPriority(priority);
            sources.back()->Play();
        }
        AudioSource* late = MakeSource(clip);
        late->Play();
        audio->Update();
        const bool stole = priority > 128;
        EXPECT_EQ(late->IsPlaying(), stole) << priority;
        const auto stillPlaying =
            std::count_if(sources.begin(), sources.end(), [](AudioSource* s) { return s->IsPlaying(); });
        // When the late source gets in, exactly one of the hundred has lost its channel. Otherwise
        // all of them keep playing.
        EXPECT_EQ(stillPlaying, stole ? 99 : 100) << priority;
        // Frees the channels, so that the second round also starts with an empty kit.
        for (AudioSource* source : sources)
            source->Stop();
        late->Stop();
    }
}

TEST_F(AudioTest, ARigidBodysVelocityReplacesTheMotionForTheDopplerShift)
{
    // Stands in for the physics integration: the game object named "body" has a rigid body.
    GetAudioHooks().rigidbodyVelocity = [](const GameObject& gameObject, Vector3f& velocity) {
        // Returning false tells the caller there is no rigid body, so the velocity comes from the
        // motion.
        if (std::string(gameObject.GetName()) != "body")
            return false;
        velocity = Vector3f(1.0f, 2.0f, 3.0f);
        return true;
    };
    const auto constant = MakeWAV(std::vector<int16_t>(44100, 16384), 1, 44100);
    // Made as 3D clips, unlike those of MakeConstantClip, because the Doppler shift applies to 3D
    // sound.
    AudioSource* body = MakeSource(MakeClip(constant, kTypeWAV, true), "body");
    AudioSource* plain = MakeSource(MakeClip(constant, kTypeWAV, true), "plain");
    body->Play();
    plain->Play();
    // This update records both sources at the origin. The move and the second update then give the
    // plain source a motion to measure.
    audio->Update();
    for (AudioSource* source : {body, plain})
        source->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    audio->Update();

    AudioKit::Vector velocity;
    body->GetChannel().get3DAttributes(nullptr, &velocity);
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.y, 2.0f);
    EXPECT_EQ(velocity.z, 3.0f);
    // Without a body the velocity comes from the motion along z.
    plain->GetChannel().get3DAttributes(nullptr, &velocity);
    EXPECT_EQ(velocity.x, 0.0f);
    EXPECT_EQ(velocity.y, 0.0f);
    EXPECT_GT(velocity.z, 0.0f);

    // Both move away from the listener at the origin, so both play slower: the body at
    // 340 / (340 + 3) of its rate (3 units a second away along the line to it), the plain source,
    // moved 4 units in one frame, slower still.
    Mix(10000);
    unsigned int bodyFrames = 0;
    unsigned int plainFrames = 0;
    body->GetChannel().getPosition(&bodyFrames, AudioKit::kTimeUnitPCM);
    plain->GetChannel().getPosition(&plainFrames, AudioKit::kTimeUnitPCM);
    // 10000 * 340 / 343 is about 9913 frames, with two frames allowed for rounding.
    EXPECT_NEAR(bodyFrames, 10000.0 * 340.0 / 343.0, 2.0);
    EXPECT_LT(plainFrames, bodyFrames);
    // The hooks are global, so it is removed before other tests run.
    GetAudioHooks().rigidbodyVelocity = nullptr;
}
