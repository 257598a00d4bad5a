// Sounds: WAV, raw and Ogg Vorbis data decoded whole or streamed, user-fed streams, file
// callbacks, refusals of bad data, and the WAV writer output.
#include "Platform/AudioKit/AudioSession.h"
#include "Platform/AudioKit/Tests/AudioKitTestFixture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

using namespace AudioKit;

namespace
{
// Generates samples, encodes or wraps them, and checks what the kit reports and mixes; where
// playback is timed, a test asks for an exact number of output frames, so lengths and positions
// are checked to the frame. Ogg data goes from StereoSine through the encoder into a memory sound
// or a stream, and WithLastGranule can change its stated length on the way. The callback tests
// keep their source in a local object, which the callbacks reach through the user data or the name
// pointer. The last two tests replace the fixture's system, since they choose their own driver
// data or output.
std::vector<float> StereoSine(int frames, int periodFrames)
{
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        const float v = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * i / periodFrames));
        samples[static_cast<size_t>(i) * 2] = v;
        samples[static_cast<size_t>(i) * 2 + 1] = -v;
    }
    return samples;
}

// The Ogg page checksum: CRC-32 of polynomial 0x04c11db7, unreflected, over the page with its
// checksum field zeroed.
uint32_t OggPageChecksum(const uint8_t* page, size_t size)
{
    // The register starts at zero and is returned without a final inversion, unlike the common zip
    // CRC-32, so a stock routine would not give the same value.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        // Bytes 22 to 25 are the checksum field itself and count as zero, so the result is the
        // same whatever checksum the page holds now. Each byte enters at the top of the register
        // because bits are taken highest first.
        crc ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The stream with the granule position of its last page replaced, checksum made valid again.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule)
{
    // The stream is walked page by page, since only the headers tell where the last page starts.
    // The stream is taken by value, so the caller's copy stays usable for the next granule.
    size_t last = 0;
    for (size_t at = 0; at + 27 <= ogg.size();)
    {
        EXPECT_EQ(std::memcmp(&ogg[at], "OggS", 4), 0);
        const uint8_t segments = ogg[at + 26];
        // A page is its 27-byte header, a table of segment sizes and the segments themselves. With
        // two segments of 255 and 10 bytes that makes 27 + 2 + 265 = 294 bytes.
        size_t size = 27 + segments;
        for (uint8_t i = 0; i < segments; ++i)
            size += ogg[at + 27 + i];
        last = at;
        // The page that reaches the end of the data is the last one, and its offset is kept in
        // last.
        if (at + size >= ogg.size())
            break;
        at += size;
    }
    // The granule position is eight bytes, lowest first, at offset 6 of the page header.
    for (int i = 0; i < 8; ++i)
        ogg[last + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(granule >> (8 * i));
    // This must follow the granule change, because the checksum covers those bytes. Otherwise a
    // decoder could drop the page as damaged and the stated length would never be looked at.
    const uint32_t crc = OggPageChecksum(&ogg[last], ogg.size() - last);
    for (int i = 0; i < 4; ++i)
        ogg[last + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return ogg;
}
} // namespace

TEST_F(AudioKitTest, StatedLengthsAndRatesBeyondWhatTheDataHoldsAreRefused)
{
    // A stream decodes to its frames; the same data claiming more frames than its bytes can
    // hold is refused as a sample and as a stream. Its audio spans several pages, so that the
    // last page's granule position is the stream's end, not the base of its only page.
    const auto ogg = EncodeOggVorbis(StereoSine(8 * 22050, 147), 2, 22050);
    ASSERT_FALSE(ogg.empty());
    for (const uint32_t mode : {0u, static_cast<uint32_t>(kModeCreateStream)})
    {
        // The true granule position goes through the same rewriting first, which shows that the
        // refusals below come from the length and not from a badly rebuilt page.
        Sound* resealed = CreateFromMemory(WithLastGranule(ogg, 8 * 22050), mode);
        ASSERT_NE(resealed, nullptr) << mode;
        unsigned int length = 0;
        resealed->getLength(&length, kTimeUnitMS);
        // 8 * 22050 frames at 22050 Hz last 8 seconds.
        EXPECT_EQ(length, 8000u) << mode;
        resealed->release();
        // The first value still fits a signed 32-bit int, the second needs 64 bits, so a length
        // cut down to 32 bits would turn the second into 0.
        for (const uint64_t granule : {uint64_t(0x7fffffff), uint64_t(1) << 62})
            EXPECT_EQ(CreateFromMemory(WithLastGranule(ogg, granule), mode, kErrFormat), nullptr) << granule;
    }

    // A WAV's rate is refused beyond any sound's, including rates that do not fit an int.
    for (const uint32_t rate : {0u, 10000000u, 0x80000000u, 0xFFFFFFFFu})
    {
        auto wav = MakeWAV(MakeSineSamples(100, 1, 10, 0.5f), 1, 44100);
        // The sample rate is the four-byte field at offset 24 of the WAV header. The values
        // 0x80000000 and 0xFFFFFFFF would be negative as an int.
        std::memcpy(&wav[24], &rate, 4);
        EXPECT_EQ(CreateFromMemory(wav, 0, kErrFormat), nullptr) << rate;
    }
    // A high but playable rate is still accepted: 96 frames at 96000 Hz are exactly 1 ms.
    auto wav = MakeWAV(MakeSineSamples(96, 1, 10, 0.5f), 1, 96000);
    Sound* fast = CreateFromMemory(wav, 0);
    ASSERT_NE(fast, nullptr);
    unsigned int length = 0;
    fast->getLength(&length, kTimeUnitMS);
    EXPECT_EQ(length, 1u);
}

TEST_F(AudioKitTest, WAVSampleReportsItsFormatAndLength)
{
    Sound* sound = CreateWAVSound(MakeSineSamples(22050, 2, 100, 0.5f), 2);
    ASSERT_NE(sound, nullptr);
    unsigned int length = 0;
    sound->getLength(&length, kTimeUnitPCM);
    // The PCM length counts frames, not single samples, so stereo does not double it; at 44100 Hz
    // 22050 frames are 500 ms.
    EXPECT_EQ(length, 22050u);
    sound->getLength(&length, kTimeUnitMS);
    EXPECT_EQ(length, 500u);
    SoundType type;
    int channels = 0;
    int bits = 0;
    sound->getFormat(&type, nullptr, &channels, &bits);
    EXPECT_EQ(type, kSoundTypeWAV);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    float frequency = 0.0f;
    sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    EXPECT_EQ(frequency, 44100.0f);
}

TEST_F(AudioKitTest, RawPCMTakesItsFormatFromTheRecord)
{
    // Every sample is the same, so converting from 8000 Hz to the output rate cannot change the
    // level that is checked.
    const std::vector<int16_t> samples(300, 8192);
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    // The length is in bytes: 300 samples of two bytes are 600, which the sound must report as 300
    // mono frames.
    info.length = static_cast<unsigned int>(samples.size() * 2);
    info.numchannels = 1;
    info.defaultfrequency = 8000;
    info.format = kSoundFormatPCM16;
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(samples.data()),
                                    kModeOpenMemory | kModeOpenRaw | kMode2D, &info, &sound),
              kOK);
    unsigned int length = 0;
    sound->getLength(&length, kTimeUnitPCM);
    EXPECT_EQ(length, 300u);
    Play(sound);
    const auto out = Mix(2);
    // 8192 / 32768 = 0.25.
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
}

TEST_F(AudioKitTest, BadDataIsRefused)
{
    // The three refusals are data with no known signature, a WAV cut at 30 bytes inside its
    // 44-byte header, and an Ogg stream cut at 20 bytes inside its first 27-byte page header.
    const std::vector<uint8_t> noise(100, 0x55);
    CreateFromMemory(noise, 0, kErrFormat);
    auto wav = MakeWAV(MakeSineSamples(100, 1, 10, 0.5f), 1, 44100);
    CreateFromMemory(std::vector<uint8_t>(wav.begin(), wav.begin() + 30), 0, kErrFormat);
    auto ogg = EncodeOggVorbis(StereoSine(4096, 64), 2, 22050);
    CreateFromMemory(std::vector<uint8_t>(ogg.begin(), ogg.begin() + 20), 0, kErrFormat);

    AudioKit::CreateSoundExInfo info;
    // The WAV is whole here, so the refusal is due to the record: its size field holds 124 where
    // the other tests give sizeof(info).
    info.cbsize = 124;
    Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound),
              kErrInvalidParam);
}

TEST_F(AudioKitTest, OggVorbisDecodesToItsLengthAsSampleAndAsStream)
{
    const auto source = StereoSine(22050, 147);
    const auto ogg = EncodeOggVorbis(source, 2, 22050);
    ASSERT_FALSE(ogg.empty());
    for (const uint32_t mode : {0u, static_cast<uint32_t>(kModeCreateStream)})
    {
        Sound* sound = CreateFromMemory(ogg, mode);
        ASSERT_NE(sound, nullptr);
        unsigned int length = 0;
        sound->getLength(&length, kTimeUnitPCM);
        EXPECT_EQ(length, 22050u) << mode;
        SoundType type;
        int channels = 0;
        sound->getFormat(&type, nullptr, &channels, nullptr);
        EXPECT_EQ(type, kSoundTypeOggVorbis);
        EXPECT_EQ(channels, 2);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, 22050.0f);

        // Played at the output rate, the channel lasts exactly the decoded frames and carries
        // the encoded sine on both sides.
        Channel channel = Play(sound, true);
        channel.setFrequency(44100.0f);
        channel.setPaused(false);
        // One frame short of the end the channel must still live, and the single frame after that
        // must finish it. A decoder that gives one frame too few or too many fails one of the two
        // checks.
        const auto out = Mix(22049);
        EXPECT_TRUE(IsLive(channel)) << mode;
        Mix(1);
        EXPECT_FALSE(IsLive(channel)) << mode;
        double error = 0.0;
        // The right side is the negated left, so swapped or merged channels would show as a large
        // error. Vorbis is lossy, hence a tolerance, and the start and end of the signal are left
        // out.
        for (int i = 2000; i < 20000; ++i)
            error = std::max(error, static_cast<double>(std::fabs(out[i * 2] - source[i * 2]) +
                                                        std::fabs(out[i * 2 + 1] - source[i * 2 + 1])));
        EXPECT_LT(error, 0.1) << mode;
    }
}

TEST_F(AudioKitTest, LoopingStreamRestartsAtTheEnd)
{
    const auto ogg = EncodeOggVorbis(StereoSine(4000, 100), 2, 44100);
    Sound* sound = CreateFromMemory(ogg, kModeCreateStream);
    Channel channel = Play(sound, true);
    // Looping is switched on while the channel is paused, before it has played a frame.
    channel.setMode(kModeLoopNormal);
    channel.setPaused(false);
    Mix(9000);
    EXPECT_TRUE(IsLive(channel));
    unsigned int position = 0;
    channel.getPosition(&position, kTimeUnitPCM);
    // Two full passes of 4000 frames leave 9000 - 8000 = 1000 frames into the third.
    EXPECT_EQ(position, 1000u);
}

namespace
{
// Mono samples waiting to be played; the test appends to them and ReadFromQueue takes them from
// the front.
struct FedQueue
{
    std::deque<int16_t> samples;
};

// Fills the whole request or nothing. When too few samples wait, the queue stays untouched, so the
// same samples are still there at the next attempt.
Result ReadFromQueue(Sound* sound, void* data, unsigned int length)
{
    void* userData = nullptr;
    sound->getUserData(&userData);
    auto* queue = static_cast<FedQueue*>(userData);
    // The length is in bytes, and each sample takes two.
    const size_t count = length / 2;
    if (queue->samples.size() < count)
        return kErrNotReady;
    auto* out = static_cast<int16_t*>(data);
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = queue->samples.front();
        queue->samples.pop_front();
    }
    return kOK;
}
} // namespace

TEST_F(AudioKitTest, UserFedStreamIsSilentWhileStarvedAndPlaysWhatArrives)
{
    FedQueue queue;
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = kSoundFormatPCM16;
    // A block of 64 mono 16-bit frames is 128 bytes, so one pull takes 64 samples from the queue.
    info.decodebuffersize = 64;
    info.pcmreadcallback = &ReadFromQueue;
    info.userdata = &queue;
    Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, kModeOpenUser | kModeCreateStream | kMode2D, &info, &sound), kOK);
    Channel channel = Play(sound);
    auto out = Mix(128);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    // A starved stream is silent but not finished; the channel has to survive so that it can play
    // data that comes later.
    EXPECT_TRUE(IsLive(channel));

    // Four blocks are queued, more than the 100 frames mixed next. Each sample gives 16384 / 32768
    // = 0.5.
    queue.samples.assign(64 * 4, 16384);
    out = Mix(100);
    EXPECT_NEAR(out[50 * 2], 0.5f, 1e-6f);
    // The length starts at 1 so that the 0 reported for an endless stream is seen to be written.
    unsigned int length = 1;
    sound->getLength(&length, kTimeUnitPCM);
    EXPECT_EQ(length, 0u);
}

namespace
{
// A file still arriving: only the first received bytes can be read, and position is the next byte
// to hand out.
struct PartialFile
{
    std::vector<uint8_t> bytes;
    size_t received = 0;
    size_t position = 0;
};

Result OpenPartial(const char* name, int, unsigned int* size, void** handle, void** userData)
{
    // The name is really the address of the test's PartialFile, so the system must pass the
    // pointer on unchanged.
    auto* file = reinterpret_cast<PartialFile*>(const_cast<char*>(name));
    // Below 40 bytes the open itself says to try again, and createSound is expected to return that
    // same result.
    if (file->received < 40)
        return kErrNotReady;
    *size = static_cast<unsigned int>(file->bytes.size());
    *handle = file;
    *userData = nullptr;
    return kOK;
}

Result ClosePartial(void*, void*)
{
    // The test owns the PartialFile, so there is nothing to free.
    return kOK;
}

Result ReadPartial(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    auto* file = static_cast<PartialFile*>(handle);
    // Without this check the unsigned subtraction below would wrap to a huge count.
    if (file->received < file->position)
        return kErrNotReady;
    const size_t count = std::min<size_t>(size, file->received - file->position);
    // No bytes now but more to come means wait, while no bytes with the whole file received means
    // the end.
    if (count == 0 && file->received < file->bytes.size())
        return kErrNotReady;
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    *bytesRead = static_cast<unsigned int>(count);
    // A short read hands over its bytes together with the end-of-file result: with 30 bytes left
    // and 100 asked for, 30 are copied and reported.
    return count < size ? kErrFileEOF : kOK;
}
} // namespace

TEST_F(AudioKitTest, StreamOverFileCallbacksWaitsForItsHeaderThenDecodes)
{
    PartialFile file;
    file.bytes = EncodeOggVorbis(StereoSine(8000, 100), 2, 44100);
    AudioKit::CreateSoundExInfo info;
    info.cbsize = sizeof(info);
    info.useropen = &OpenPartial;
    info.userclose = &ClosePartial;
    info.userread = &ReadPartial;
    Sound* sound = nullptr;
    const char* name = reinterpret_cast<const char*>(&file);
    // One byte below what OpenPartial asks for.
    file.received = 39;
    EXPECT_EQ(m_System->createSound(name, kModeCreateStream | kMode2D, &info, &sound), kErrNotReady);

    file.received = file.bytes.size();
    // OpenPartial does not rewind, so the second attempt sets the position itself.
    file.position = 0;
    ASSERT_EQ(m_System->createSound(name, kModeCreateStream | kMode2D, &info, &sound), kOK);
    Channel channel = Play(sound);
    Mix(7999);
    EXPECT_TRUE(IsLive(channel));
    // 7999 + 2 passes the 8000 encoded frames, so the channel must be gone.
    Mix(2);
    EXPECT_FALSE(IsLive(channel));
}

TEST_F(AudioKitTest, InitTakesTheSessionCategoryFromTheDriverData)
{
    // The fixture's system goes first, so the driver data is read by the init of a new one.
    m_System->release();
    m_System = nullptr;
    AudioKit::SetDefaultOutput(kOutputNoSoundManual);
    ASSERT_EQ(System_Create(&m_System), kOK);
    SessionDriverData data;
    data.sessionCategory = kAudioSessionCategoryAmbient;
    ASSERT_EQ(m_System->init(4, 0, &data), kOK);
    EXPECT_EQ(AudioSession::Get().GetCategory(), kAudioSessionCategoryAmbient);
    EXPECT_TRUE(AudioSession::Get().IsActive());
    m_System->close();
    EXPECT_FALSE(AudioSession::Get().IsActive());
    // A closed system opens again.
    EXPECT_EQ(m_System->init(4, 0, nullptr), kOK);
}

TEST_F(AudioKitTest, WavWriterOutputWritesTheMixToAFileWhenClosed)
{
    m_System->release();
    m_System = nullptr;
    // The seed and the fixture's address keep the names of separate runs apart.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vorix_audiokit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                       std::to_string(reinterpret_cast<uintptr_t>(this)) + ".wav");
    AudioKit::SetDefaultOutput(kOutputWavWriter, path.string());
    ASSERT_EQ(System_Create(&m_System), kOK);
    // The default is put back once the system exists; the writer output was already chosen at
    // creation.
    AudioKit::SetDefaultOutput(kOutputNoSoundManual);
    ASSERT_EQ(m_System->init(4, 0, nullptr), kOK);
    Play(CreateWAVSound(std::vector<int16_t>(44100, 16384), 1));
    // Mixing runs on its own thread in real time here, so the test waits for some blocks to be
    // written.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Only closing fills in the header's sizes and gives the file its final name, so it has to
    // come before reading.
    m_System->close();

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_GT(bytes.size(), 44u + 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The data size is stored lowest byte first at offset 40; the top byte is widened to unsigned
    // before its shift, which could overflow an int.
    const uint32_t dataBytes = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | static_cast<uint32_t>(bytes[43]) << 24;
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    // The thread may mix a silent block before the sound starts; the sound's level is in the file.
    int16_t loudest = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    // 16384 / 32768 = 0.5, and 0.5 * 32767 = 16383.5 is cut to 16383 by the writer.
    EXPECT_NEAR(loudest, 16383, 2);
}
