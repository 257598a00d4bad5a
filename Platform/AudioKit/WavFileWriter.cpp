// WAV file writing for the WAV writer output.
#include "Platform/AudioKit/WavFileWriter.h"

#include <algorithm>
#include <cstdio>

namespace AudioKit
{

namespace
{
// Converts mixed floats to 16-bit stereo samples and stores them behind a 44-byte WAV header. Open
// writes that header with zero sizes, Write appends samples and counts their bytes, and Close
// rewrites the header from the count before renaming the file.
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr uint32_t kHeaderBytes = 44;

void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void MakeHeader(uint8_t* header, int sampleRate, uint32_t dataBytes)
{
    const uint32_t rate = static_cast<uint32_t>(sampleRate);
    std::copy_n("RIFF", 4, header);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data.
    PutU32(header + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, header + 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);
    PutU16(header + 22, kChannels);
    PutU32(header + 24, rate);
    // At 44100 Hz this is 44100 * 2 * 2 = 176400 bytes a second.
    PutU32(header + 28, rate * kChannels * kBytesPerSample);
    PutU16(header + 32, kChannels * kBytesPerSample);
    PutU16(header + 34, 8 * kBytesPerSample);
    std::copy_n("data", 4, header + 36);
    PutU32(header + 40, dataBytes);
}
} // namespace

bool WavFileWriter::Open(const std::string& path, int sampleRate)
{
    // A file still open is finished under its old name, so this must come before the paths change.
    Close();
    m_Path = path;
    m_TempPath = path + ".tmp";
    m_SampleRate = sampleRate;
    m_File.reset(std::fopen(m_TempPath.c_str(), "wb"));
    if (m_File == nullptr)
        return false;
    uint8_t header[kHeaderBytes];
    MakeHeader(header, sampleRate, 0);
    m_DataBytes = 0;
    return std::fwrite(header, 1, kHeaderBytes, m_File.get()) == kHeaderBytes;
}

void WavFileWriter::Write(const float* frames, unsigned int count)
{
    if (m_File == nullptr)
        return;
    int16_t block[512];
    const unsigned int samples = count * kChannels;
    for (unsigned int done = 0; done < samples;)
    {
        const unsigned int n = std::min<unsigned int>(samples - done, 512);
        // The cast cuts towards zero, so 0.5 becomes 16383; clamping first keeps the product
        // within 16 bits.
        for (unsigned int i = 0; i < n; ++i)
            block[i] = static_cast<int16_t>(std::clamp(frames[done + i], -1.0f, 1.0f) * 32767.0f);
        std::fwrite(block, sizeof(int16_t), n, m_File.get());
        done += n;
    }
    m_DataBytes += samples * kBytesPerSample;
}

bool WavFileWriter::Close()
{
    if (m_File == nullptr)
        return false;
    uint8_t header[kHeaderBytes];
    FILE* file = m_File.get();
    MakeHeader(header, m_SampleRate, m_DataBytes);
    std::fseek(file, 0, SEEK_SET);
    const bool wrote = std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes;
    // The file is closed before the rename, so buffered samples are written out first.
    m_File.reset();
    return wrote && std::rename(m_TempPath.c_str(), m_Path.c_str()) == 0;
}

} // namespace AudioKit
