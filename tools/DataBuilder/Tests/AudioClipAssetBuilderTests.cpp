// Audio clips made by the data builder from WAV and Ogg Vorbis files and loaded back from the
// written shared assets into a running audio manager: sample counts, rates, channels and
// settings; the game's generated sounds; and bad sound files refused by field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "tools/DataBuilder/Tests/BuiltDataFolder.h"

namespace
{
// Builds audio clips from small content files and loads them back to compare them with the numbers
// they were made from. SetUp writes two good sounds and two unreadable ones, Build wraps a test's
// asset entries in a whole description, and BuiltDataFolder holds the output. A test that loads
// clips must build first, then call StartAudio, and only then ask for a clip, because loading also
// awakes it. TearDown takes the audio manager out of the shared manager context, so each test
// begins without one.
class AudioClipAssetBuilderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The output is chosen once for the suite, before StartAudio makes a manager in any test.
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        StartEngineForTests(&RegisterPlayerEngineClasses);
    }

    void SetUp() override
    {
        // The content folder sits beside the data folder and borrows its unique name: for a data
        // folder ending in "abc" it ends in "abc-content". BuiltDataFolder does not know of it, so
        // TearDown removes it.
        m_Content = std::filesystem::path(m_Data.Folder()).parent_path() /
                    (std::filesystem::path(m_Data.Folder()).filename().string() + "-content");
        std::filesystem::create_directories(m_Content / "Audio");
        WriteContent("Audio/Short.wav", MakeWAV(MakeSineSamples(1000, 1, 50, 0.5f), 1, 11025));
        // Two interleaved channels of 22050 values each, one second at 22050 Hz. The clip's sample
        // count is per channel, so the test expects 22050 and not 44100.
        std::vector<float> stereo(2 * 22050);
        for (size_t i = 0; i < stereo.size(); ++i)
            stereo[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
        WriteContent("Audio/Second.ogg", EncodeOggVorbis(stereo, 2, 22050));
        // The name and the first four letters are those of an Ogg file, but no readable stream
        // follows, so the refusal has to come from reading further than the signature.
        WriteContent("Audio/Noise.ogg", std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 1, 2, 3});
        WriteContent("Audio/Text.wav", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    }

    void TearDown() override
    {
        // The slot is taken by reference so that clearing it changes the context itself. It is
        // null in tests that never called StartAudio. This runs before m_Data is destroyed, so the
        // manager goes before the loaded clips.
        if (GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kAudioManager])
        {
            DestroyObjectNow(slot);
            slot = nullptr;
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_Content, ignored);
    }

    // The name is relative to the content folder, and its parent folder must already exist; SetUp
    // makes only "Audio".
    void WriteContent(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(m_Content / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Takes the inside of the assets array, one or more JSON objects separated by commas, and adds
    // a single empty scene. Sounds that SetUp does not write, such as Audio/Plop.wav, come from
    // the generated content folder.
    bool Build(const std::string& assets, std::string& error)
    {
        const std::string description =
            R"({"assets": [)" + assets + R"(], "scenes": [{"path": "Tank", "gameObjects": []}]})";
        return m_Data.Build(description, error, m_Content.string(), VORIX_GENERATED_CONTENT);
    }

    // The running audio manager the player loads its clips into.
    static void StartAudio()
    {
        auto* manager =
            static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager, 0, nullptr, kCreateObjectDefault));
        // The manager is in its slot before it awakes, so TearDown finds and destroys it even when
        // the check below fails.
        GetManagerContext().m_Managers[ManagerContext::kAudioManager] = manager;
        manager->PostLoadAwake(kAwakeLoadedFromDisk);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
    }

    BuiltDataFolder m_Data;
    std::filesystem::path m_Content;
};
} // namespace

TEST_F(AudioClipAssetBuilderTest, ClipsComeBackWithTheirSamplesRatesAndSettings)
{
    std::string error;
    // Left-out settings are covered too: Second and Plop do not give "3D" and are expected to be
    // 3D, while Short and Plop do not give "stream" and are expected not to stream.
    ASSERT_TRUE(Build(R"({"name": "Short", "class": "AudioClip", "source": "Audio/Short.wav", "3D": false},
                         {"name": "Second", "class": "AudioClip", "source": "Audio/Second.ogg", "stream": true},
                         {"name": "Music", "class": "AudioClip", "source": "Audio/TankMusic.ogg", "3D": false,
                          "stream": true},
                         {"name": "Plop", "class": "AudioClip", "source": "Audio/Plop.wav"})",
                      error))
        << error;
    StartAudio();
    struct Case
    {
        const char* name;
        unsigned int samples;
        int rate;
        int channels;
        int type;
        bool is3D;
        bool stream;
    };
    // A beat of 0.75 s at 22050 Hz is 16537.5 frames, rounded up to 16538, so the music has 32 *
    // 16538 = 529216 frames, 16 more than an exact 24 s. Plop's 6615 frames are 0.3 s.
    const Case cases[] = {
        {"Short", 1000, 11025, 1, AudioKit::kSoundTypeWAV, false, false},
        {"Second", 22050, 22050, 2, AudioKit::kSoundTypeOggVorbis, true, true},
        // The game's music loop and an effect, as the sound generator writes them.
        // Thirty-two beats of 0.75 s, each a whole number of frames.
        {"Music", 32 * 16538, 22050, 2, AudioKit::kSoundTypeOggVorbis, false, true},
        {"Plop", 6615, 22050, 1, AudioKit::kSoundTypeWAV, true, false},
    };
    for (const Case& c : cases)
    {
        // The first call loads every clip of the file and the later ones only search by name.
        auto* clip = dynamic_pptr_cast<AudioClip*>(m_Data.LoadSharedAsset(c.name));
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoaded) << c.name;
        EXPECT_EQ(clip->GetSampleCount(), c.samples) << c.name;
        EXPECT_EQ(clip->GetFrequency(), c.rate) << c.name;
        EXPECT_EQ(clip->GetChannelCount(), c.channels) << c.name;
        EXPECT_EQ(clip->GetType(), c.type) << c.name;
        EXPECT_EQ(clip->GetFormat(), AudioKit::kSoundFormatPCM16) << c.name;
        EXPECT_EQ(clip->Is3D(), c.is3D) << c.name;
        EXPECT_EQ(clip->IsStream(), c.stream) << c.name;
    }
}

TEST_F(AudioClipAssetBuilderTest, BadSoundsNameTheirField)
{
    struct Case
    {
        const char* asset;
        const char* error;
    };
    // Each entry has one mistake. In the last one the source is good, so only the quoted "yes" can
    // be what is refused.
    const Case cases[] = {
        {R"({"name": "A", "class": "AudioClip"})", "field source: is not the name of a sound file"},
        {R"({"name": "A", "class": "AudioClip", "source": "Audio/Missing.ogg"})",
         "field source: Audio/Missing.ogg is not a readable file"},
        {R"({"name": "A", "class": "AudioClip", "source": "../Audio/Short.wav"})",
         "field source: ../Audio/Short.wav is not a readable file"},
        {R"({"name": "A", "class": "AudioClip", "source": "Audio/Noise.ogg"})",
         "field source: Audio/Noise.ogg is not a readable Ogg Vorbis file"},
        {R"({"name": "A", "class": "AudioClip", "source": "Audio/Text.wav"})",
         "field source: Audio/Text.wav is neither a readable WAV nor an Ogg Vorbis file"},
        {R"({"name": "A", "class": "AudioClip", "source": "Audio/Short.wav", "stream": "yes"})",
         "field stream: is not true or false"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(c.asset, error)) << c.asset;
        // The builder may put the content file and the asset in front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
