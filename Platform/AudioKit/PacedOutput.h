// An output without a device: a thread mixes one block per block duration, in real time,
// and hands it to a WAV file or drops it.
#pragma once

#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/WavFileWriter.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace AudioKit
{

class PacedOutput : public AudioOutput
{
public:
    // An empty path drops the blocks.
    explicit PacedOutput(std::string wavPath) : m_WavPath(std::move(wavPath)) {}
    ~PacedOutput() override { Stop(); }

    Result Start(System& system, int sampleRate, unsigned int blockFrames) override;
    void Stop() override;

private:
    void Run(System& system, int sampleRate, unsigned int blockFrames);

    std::string m_WavPath;
    WavFileWriter m_Writer;
    std::vector<float> m_Block;
    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
};

} // namespace AudioKit
