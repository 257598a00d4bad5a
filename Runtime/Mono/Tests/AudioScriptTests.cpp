// The audio API from scripts: sources playing a clip the test makes, their settings and clamps,
// the listener's volume and pause, clip facts, filters and reverb zones, the audio getters and
// the temporary object of a positioned one-shot.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Runs the audio calls of the managed probes against a real audio manager whose output makes no
// sound. The fixture first picks that output, then creates, registers and wakes the manager, and
// then loads one clip from WAV bytes built in memory. The test hands the clip's wrapper to the
// probes and compares the text they return, where an empty string is the expected answer.
// Tear-down goes from users to owners: game objects with audio components, the scene, the clip and
// last the manager.
constexpr int kTypeWAV = 20;
constexpr int kFormatPCM16 = 2;

class AudioScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        audio = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(audio, nullptr);
        // Registered before it is woken. TearDown empties this slot before destroying the manager,
        // so the context never holds a dead pointer.
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = audio;
        audio->PostLoadAwake(kAwakeDefault);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
        // Half a second of a constant tone at 44100 Hz.
        const std::vector<uint8_t> wav = MakeWAV(std::vector<int16_t>(22050, 8000), 1, 44100);
        clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
        ASSERT_TRUE(clip->InitFromMemory(wav.data(), wav.size(), false, false, false, false, kTypeWAV, kFormatPCM16));
    }

    void TearDown() override
    {
        // The probes' own game objects: those that carry an audio component.
        std::vector<Object*> components;
        for (int32_t classID : {ClassID::AudioBehaviour, ClassID::AudioFilter, ClassID::AudioReverbZone})
            Object::FindObjectsOfClassID(classID, &components);
        // A set, because a game object with both a source and a filter turns up once per component
        // but may be destroyed only once.
        std::set<GameObject*> owners;
        for (Object* component : components)
        {
            if (GameObject* owner = static_cast<Component*>(component)->GetGameObjectPtr())
                owners.insert(owner);
        }
        // A second loop, since destroying an owner takes its components along and would leave
        // later entries of the component list dangling.
        for (GameObject* owner : owners)
            DestroyObjectNow(owner);
        ScriptSceneFixture::TearDown();
        DestroyObjectNow(clip);
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = nullptr;
        DestroyObjectNow(audio);
    }

    std::string CallWithClip(const char* probe)
    {
        void* arguments[] = {GetOrCreateManagedWrapper(clip)};
        return CallProbeClassString("AudioProbes", probe, arguments, 1);
    }

    AudioManager* audio = nullptr;
    AudioClip* clip = nullptr;
};
} // namespace

TEST_F(AudioScriptTests, SourcesListenerClipsFiltersAndZonesFromScripts)
{
    {
        // Its own scope ties the expected message to the Playback probe alone.
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallWithClip("Playback"), "");
        EXPECT_TRUE(capture.HasMessage(
            "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead."));
    }
    for (const char* probe : {"ListenerAndClip", "OneShotAt"})
    {
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallWithClip(probe), "") << probe;
    }
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("AudioProbes", "FiltersAndZones", nullptr, 0), "");
}
