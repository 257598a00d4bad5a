// Writes 16-bit stereo PCM into a WAV file: to a temporary file while it runs, renamed to its
// name with the header's sizes filled in when it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace AudioKit
{

class WavFileWriter
{
public:
    WavFileWriter() = default;
    ~WavFileWriter() { Close(); }
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    bool Open(const std::string& path, int sampleRate);
    // Interleaved stereo floats, clipped to -1 … 1.
    void Write(const float* frames, unsigned int count);
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }

private:
    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_File;
    std::string m_Path;
    std::string m_TempPath;
    uint32_t m_DataBytes = 0;
    int m_SampleRate = 44100;
};

} // namespace AudioKit
