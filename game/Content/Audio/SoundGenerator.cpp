// The game's sounds, synthesised at build time: a seamless music loop for the tank and the
// short effects of touches, food, bubbles, buttons and rewards. Every sound comes from fixed
// seeds and fixed notes, so each build writes the same files.
//
// Usage: VorixSoundGenerator <output folder>
// Writes TankMusic.ogg (24 s loop, 22050 Hz stereo), Bubbles.ogg, Touch.wav, Plop.wav,
// Click.wav and Chime.wav (22050 Hz mono, each under a second).
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A small xorshift generator: the same sequence on every build.
class Random
{
public:
    explicit Random(uint32_t seed) : m_State(seed != 0 ? seed : 1) {}
    // Uniform in [0, 1).
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State >> 8) / 16777216.0f;
    }
    float Signed() { return Next() * 2.0f - 1.0f; }

private:
    uint32_t m_State;
};

// One channel of samples in [-1, 1].
using Samples = std::vector<float>;

int FrameCount(float seconds)
{
    return static_cast<int>(std::lround(seconds * kRate));
}

float NoteFrequency(int midiNote)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Scales the sound so that its loudest sample is at the peak.
void Normalize(Samples& samples, float peak)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    if (loudest <= 0.0f)
        return;
    for (float& sample : samples)
        sample *= peak / loudest;
}

// Short fades at both ends so that an effect starts and stops without a click.
void FadeEnds(Samples& samples, float seconds)
{
    const int fade = std::min(FrameCount(seconds), static_cast<int>(samples.size()) / 2);
    for (int i = 0; i < fade; ++i)
    {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[static_cast<size_t>(i)] *= gain;
        samples[samples.size() - 1 - static_cast<size_t>(i)] *= gain;
    }
}

// A resonant band-pass (state-variable filter) whose centre moves with the sample index.
class BandPass
{
public:
    float Process(float input, float centre, float damping)
    {
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * centre / static_cast<float>(kRate));
        m_Low += f * m_Band;
        const float high = input - m_Low - damping * m_Band;
        m_Band += f * high;
        return m_Band;
    }

private:
    float m_Low = 0.0f;
    float m_Band = 0.0f;
};

// Music ------------------------------------------------------------------------------------

// A plucked, kalimba-like note added into the loop at a start frame; its tail wraps around the
// end of the loop so that the loop has no seam.
void AddPluck(Samples& loop, int start, int midiNote, float gain, float decaySeconds)
{
    const float frequency = NoteFrequency(midiNote);
    const int length = FrameCount(decaySeconds * 5.0f);
    const size_t size = loop.size();
    for (int i = 0; i < length; ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float envelope = std::exp(-t / decaySeconds) * std::min(1.0f, t * 400.0f);
        const float tone =
            std::sin(kTwoPi * frequency * t) + 0.3f * std::sin(kTwoPi * frequency * 2.76f * t) * std::exp(-t * 12.0f);
        loop[(static_cast<size_t>(start) + static_cast<size_t>(i)) % size] += gain * envelope * tone;
    }
}

// A soft pad chord over one bar, faded in and out across the bar's edges (wrapping around the
// loop) so that consecutive chords overlap smoothly.
void AddPad(Samples& loop, int start, int barFrames, const std::vector<int>& notes, float gain)
{
    const int overlap = barFrames / 4;
    const int length = barFrames + overlap;
    const size_t size = loop.size();
    for (int i = 0; i < length; ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        float envelope = 1.0f;
        if (i < overlap)
            envelope = static_cast<float>(i) / static_cast<float>(overlap);
        else if (i > barFrames)
            envelope = 1.0f - static_cast<float>(i - barFrames) / static_cast<float>(overlap);
        envelope = envelope * envelope * (3.0f - 2.0f * envelope);
        float tone = 0.0f;
        for (int note : notes)
        {
            const float frequency = NoteFrequency(note);
            // Two slightly detuned voices beat slowly, as a chorus would.
            tone += std::sin(kTwoPi * frequency * t) + 0.6f * std::sin(kTwoPi * frequency * 1.003f * t + 1.0f);
        }
        loop[(static_cast<size_t>(start) + static_cast<size_t>(i)) % size] += gain * envelope * tone;
    }
}

// A feedback echo run twice round the loop, so that the echoes of the end reach its start.
void AddLoopedEcho(Samples& loop, float delaySeconds, float feedback, float mix)
{
    const size_t size = loop.size();
    const size_t delay = static_cast<size_t>(FrameCount(delaySeconds));
    Samples echo(size, 0.0f);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < size; ++i)
        {
            const size_t from = (i + size - delay) % size;
            echo[i] = (loop[from] + echo[from]) * feedback;
        }
    }
    for (size_t i = 0; i < size; ++i)
        loop[i] += mix * echo[i];
}

// 24 seconds: eight bars of four beats at 80 beats a minute over A minor, F, C and G, with a
// pentatonic melody that a fixed seed picks.
void MakeMusic(Samples& left, Samples& right)
{
    constexpr float kBeatSeconds = 0.75f;
    constexpr int kBars = 8;
    const int beatFrames = FrameCount(kBeatSeconds);
    const int barFrames = beatFrames * 4;
    const size_t size = static_cast<size_t>(barFrames) * kBars;
    const std::vector<std::vector<int>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int roots[] = {45, 41, 36, 43};
    const int pentatonic[] = {69, 72, 74, 76, 79, 81};
    Samples pads(size, 0.0f), bells(size, 0.0f), bass(size, 0.0f);
    Random random(0x5eed1234u);
    for (int bar = 0; bar < kBars; ++bar)
    {
        const int chord = bar % 4;
        AddPad(pads, bar * barFrames, barFrames, chords[static_cast<size_t>(chord)], 0.05f);
        AddPluck(bass, bar * barFrames, roots[chord], 0.35f, 0.9f);
        AddPluck(bass, bar * barFrames + 2 * beatFrames, roots[chord] + 7, 0.2f, 0.6f);
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            // Fewer notes on the off-beats; the last bar thins out before the loop starts over.
            const float chance = (eighth % 2 == 0 ? 0.7f : 0.3f) * (bar == kBars - 1 ? 0.5f : 1.0f);
            if (random.Next() >= chance)
                continue;
            const int note = pentatonic[static_cast<int>(random.Next() * 6.0f) % 6];
            AddPluck(bells, bar * barFrames + eighth * beatFrames / 2, note, 0.18f + 0.07f * random.Next(), 0.35f);
        }
    }
    AddLoopedEcho(bells, kBeatSeconds * 0.75f, 0.4f, 0.6f);
    left.assign(size, 0.0f);
    right.assign(size, 0.0f);
    for (size_t i = 0; i < size; ++i)
    {
        // The bells lean left, their echo lands right; pads and bass sit in the middle.
        const float shared = pads[i] + bass[i];
        left[i] = shared + bells[i] * 0.8f;
        right[i] = shared + bells[i] * 0.55f;
    }
    float loudest = 0.0f;
    for (size_t i = 0; i < size; ++i)
        loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    for (size_t i = 0; i < size; ++i)
    {
        left[i] *= 0.7f / loudest;
        right[i] *= 0.7f / loudest;
    }
}

// Effects ----------------------------------------------------------------------------------

// A stir of the water: noise through a band-pass that sweeps up and back.
Samples MakeTouch()
{
    Samples samples(static_cast<size_t>(FrameCount(0.35f)));
    Random random(0x7a11u);
    BandPass filter;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(samples.size());
        const float centre = 700.0f + 1800.0f * std::sin(std::numbers::pi_v<float> * t);
        const float envelope = std::sin(std::numbers::pi_v<float> * t) * std::exp(-t * 2.0f);
        samples[i] = filter.Process(random.Signed(), centre, 0.5f) * envelope;
    }
    Normalize(samples, 0.6f);
    FadeEnds(samples, 0.005f);
    return samples;
}

// Food dropping into the water: a falling tone with a quick decay.
Samples MakePlop()
{
    Samples samples(static_cast<size_t>(FrameCount(0.3f)));
    float phase = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        const float frequency = 180.0f + 520.0f * std::exp(-t * 30.0f);
        phase += kTwoPi * frequency / kRate;
        samples[i] = std::sin(phase) * std::exp(-t * 14.0f) * std::min(1.0f, t * 2000.0f);
    }
    Normalize(samples, 0.7f);
    FadeEnds(samples, 0.004f);
    return samples;
}

// A few bubbles rising: short chirps at times a fixed seed picks.
Samples MakeBubbles()
{
    Samples samples(static_cast<size_t>(FrameCount(0.7f)), 0.0f);
    Random random(0xb0bb1e5u);
    for (int bubble = 0; bubble < 6; ++bubble)
    {
        const int start = FrameCount(0.55f * random.Next());
        const float base = 500.0f + 700.0f * random.Next();
        const float gain = 0.5f + 0.5f * random.Next();
        float phase = 0.0f;
        for (int i = 0; i < FrameCount(0.09f) && static_cast<size_t>(start + i) < samples.size(); ++i)
        {
            const float t = static_cast<float>(i) / kRate;
            phase += kTwoPi * base * (1.0f + 8.0f * t) / kRate;
            samples[static_cast<size_t>(start + i)] += gain * std::sin(phase) * std::exp(-t * 45.0f);
        }
    }
    Normalize(samples, 0.6f);
    FadeEnds(samples, 0.004f);
    return samples;
}

// A menu button: a short wooden tick.
Samples MakeClick()
{
    Samples samples(static_cast<size_t>(FrameCount(0.08f)));
    Random random(0xc11cu);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        samples[i] = (std::sin(kTwoPi * 1200.0f * t) + 0.3f * random.Signed()) * std::exp(-t * 80.0f);
    }
    Normalize(samples, 0.5f);
    FadeEnds(samples, 0.002f);
    return samples;
}

// A reward: two bell notes a fifth apart, with the inharmonic partials of a small bell.
Samples MakeChime()
{
    Samples samples(static_cast<size_t>(FrameCount(0.9f)), 0.0f);
    const float partials[][2] = {{1.0f, 1.0f}, {2.76f, 0.4f}, {5.4f, 0.2f}};
    const struct
    {
        float start;
        int note;
    } notes[] = {{0.0f, 84}, {0.15f, 91}};
    for (const auto& note : notes)
    {
        const int start = FrameCount(note.start);
        for (size_t i = static_cast<size_t>(start); i < samples.size(); ++i)
        {
            const float t = static_cast<float>(i - static_cast<size_t>(start)) / kRate;
            float tone = 0.0f;
            for (const auto& partial : partials)
                tone += partial[1] * std::sin(kTwoPi * NoteFrequency(note.note) * partial[0] * t) *
                        std::exp(-t * 4.0f * partial[0]);
            samples[i] += tone * std::min(1.0f, t * 1000.0f);
        }
    }
    Normalize(samples, 0.6f);
    FadeEnds(samples, 0.01f);
    return samples;
}

// Files ------------------------------------------------------------------------------------

void PutLittleEndian(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

int16_t ToPCM16(float sample)
{
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// A mono 16-bit PCM RIFF file.
bool WriteWav(const std::string& path, const Samples& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, kRate, 4);
    PutLittleEndian(bytes, kRate * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (float sample : samples)
        PutLittleEndian(bytes, static_cast<uint16_t>(ToPCM16(sample)), 2);
    return WriteFile(path, bytes);
}

void AppendPage(std::string& bytes, const ogg_page& page)
{
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// The channels as one Ogg Vorbis stream at the quality (-0.1 to 1).
bool WriteOgg(const std::string& path, const std::vector<const Samples*>& channels, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), kRate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "Fennoway sound generator");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the files the same from build to build.
    ogg_stream_init(&stream, 0x46454e4e);

    std::string bytes;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(bytes, page);

    constexpr size_t kChunk = 1024;
    const size_t frames = channels[0]->size();
    // Whole chunks, then a count of 0 that ends the stream.
    for (size_t offset = 0;; offset += kChunk)
    {
        const size_t count = offset < frames ? std::min(kChunk, frames - offset) : 0;
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t c = 0; c < channels.size(); ++c)
                std::memcpy(buffer[c], channels[c]->data() + offset, sizeof(float) * count);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(bytes, page);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(bytes, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return WriteFile(path, bytes);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: VorixSoundGenerator <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Samples left, right;
    MakeMusic(left, right);
    const Samples bubbles = MakeBubbles();
    struct Wav
    {
        const char* name;
        Samples samples;
    };
    const Wav wavs[] = {
        {"Touch.wav", MakeTouch()}, {"Plop.wav", MakePlop()}, {"Click.wav", MakeClick()}, {"Chime.wav", MakeChime()}};
    bool written = WriteOgg((folder / "TankMusic.ogg").string(), {&left, &right}, 0.1f) &&
                   WriteOgg((folder / "Bubbles.ogg").string(), {&bubbles}, 0.3f);
    for (const Wav& wav : wavs)
        written = written && WriteWav((folder / wav.name).string(), wav.samples);
    if (!written)
    {
        std::fprintf(stderr, "The sounds could not be written to %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
