// The audio tests' fixture: a time manager and an awoken audio manager on the manual kit
// output, clips made from test sound data, sources on new game objects, and mixing.
#pragma once

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Gives each test a fresh audio manager whose kit mixes only when Mix is called, so positions and
// samples can be checked to the frame. SetUp makes the time manager before the audio manager, and
// TearDown destroys the test's objects before both. Tests create clips and sources through the
// helpers, which record them in m_Objects, then usually call Play, audio->Update and Mix in that
// order. A test that needs other stored settings calls MakeManager with a patch, which replaces
// the manager and the audio pointer.
class AudioTest : public ::testing::Test
{
protected:
    static constexpr int kTypeWAV = 20;
    static constexpr int kTypeOggVorbis = 14;
    static constexpr int kFormatPCM16 = 2;

    void SetUp() override
    {
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] =
            static_cast<GameManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
        audio = MakeManager();
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
    }

    void TearDown() override
    {
        // Runs from the front, where game objects are inserted, to the back, where clips are
        // appended, so sources go before the clips they use.
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        DestroyManager();
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kTimeManager));
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        // This flag is global and would otherwise make a resume in a later test rebuild its kit.
        SetAudioReloadPending(false);
    }

    // A manager in the context, awoken (or, with patch, read from its stored fields after the
    // patch changed them, as a loaded manager would be).
    template <class Patch> AudioManager* MakeManager(Patch patch)
    {
        // The old manager goes first, so two never exist in the context together.
        DestroyManager();
        auto* manager =
            static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
        std::vector<uint8_t> bytes;
        WriteObjectToBuffer(*manager, bytes, 0);
        patch(bytes);
        ReadObjectFromBuffer(*manager, bytes, 0);
        // Placed in the context before waking, so code that looks the manager up during its start
        // finds this one.
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = manager;
        manager->PostLoadAwake(kAwakeLoadedFromDisk);
        audio = manager;
        return manager;
    }
    AudioManager* MakeManager()
    {
        return MakeManager([](std::vector<uint8_t>&) {});
    }
    void DestroyManager()
    {
        // The check lets this run when there is no manager, as in TearDown after a test has
        // destroyed it.
        if (GameManager* manager = GetManagerFromContext(ManagerContext::kAudioManager))
            DestroyObjectNow(manager);
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = nullptr;
        audio = nullptr;
    }

    // Writes exactly sizeof(T) bytes, so T must have the stored field's width, and offset +
    // sizeof(T) must lie within the buffer.
    template <class T> static void PatchAt(std::vector<uint8_t>& bytes, size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }

    AudioClip* MakeClip(const std::vector<uint8_t>& data, int type, bool is3D = false, bool stream = false)
    {
        auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip, 0, nullptr, kCreateObjectDefault));
        m_Objects.push_back(clip);
        EXPECT_TRUE(clip->InitFromMemory(data.data(), data.size(), is3D, false, stream, false, type, kFormatPCM16));
        return clip;
    }

    // A mono 44100 Hz clip of constant samples (16384 plays as 0.5).
    AudioClip* MakeConstantClip(int frames, int16_t value = 16384)
    {
        return MakeClip(MakeWAV(std::vector<int16_t>(static_cast<size_t>(frames), value), 1, 44100), kTypeWAV);
    }

    AudioSource* MakeSource(AudioClip* clip, const char* name = "source")
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform", "AudioSource"});
        m_Objects.insert(m_Objects.begin(), gameObject);
        auto* source = gameObject->QueryComponent<AudioSource>();
        source->SetAudioClip(clip);
        return source;
    }

    // Advances the kit by the given number of frames and returns them as interleaved stereo: frame
    // n is at n * 2 and n * 2 + 1.
    std::vector<float> Mix(unsigned int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(audio->GetFMODSystem()->Mix(frames, out.data()), AudioKit::kOK);
        return out;
    }

    AudioManager* audio = nullptr;
    std::vector<Object*> m_Objects;
};
