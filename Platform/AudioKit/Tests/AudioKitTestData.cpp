// Test sound data: WAV writing and Ogg Vorbis encoding.
#include "Platform/AudioKit/Tests/AudioKitTestData.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

// Builds sound data in memory for the tests, so that they need no files on disk. Sine samples can
// be wrapped in a 16-bit WAV image, while float samples are encoded into a complete Ogg Vorbis
// stream. The functions share no state and return their bytes by value. The sine starts at zero
// and is the same on each channel; amplitude is a share of full scale and must not go beyond 1, or
// the peaks no longer fit 16 bits.
std::vector<int16_t> MakeSineSamples(int frames, int channels, int periodFrames, float amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * i / periodFrames;
        const auto value = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = value;
    }
    return samples;
}

// Writes a 44-byte header followed by the samples. 100 stereo frames are 200 samples or 400 data
// bytes, so the whole image has 444 bytes.
std::vector<uint8_t> MakeWAV(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    // The bytes are put out lowest first by shifting, as WAV wants them, whatever the byte order
    // of the machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 are 36.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // Format 1 is plain PCM.
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    const size_t start = bytes.size();
    bytes.resize(start + dataBytes);
    // The samples are copied as they lie in memory, which matches the file format on little-endian
    // machines.
    std::memcpy(bytes.data() + start, samples.data(), dataBytes);
    return bytes;
}

// Runs libvorbis from setup to the last page and returns the stream's bytes, or an empty vector if
// the encoder refuses the channel count or rate. samples must hold whole frames; a partial one at
// the end is dropped by the division.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int sampleRate)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.4f) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Any serial number will do, since the output holds a single logical stream.
    ogg_stream_init(&stream, 1);

    // A page only points into the stream's own memory, so its bytes are copied out before the next
    // libogg call.
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, because Vorbis audio has to begin on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const int frames = static_cast<int>(samples.size()) / channels;
    constexpr int kChunk = 1024;
    // The last round writes 0 frames, which marks the end of the stream.
    for (int done = 0;; done += kChunk)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0; in that last round the difference is
        // negative and is raised to 0.
        const int n = std::max(0, std::min(kChunk, frames - done));
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[static_cast<size_t>((done + i) * channels + c)];
        }
        vorbis_analysis_wrote(&dsp, n);
        // Each chunk may complete several blocks or none, so the encoder is drained before more
        // samples go in. The round with 0 frames passes through here too, which brings out the
        // final blocks.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                // pageout hands over pages only once they are well filled; what remains is flushed
                // after the loop.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage(page);
            }
        }
        if (n <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    // Cleared in reverse order of setup: the block belongs to the DSP state, which in turn refers
    // to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
