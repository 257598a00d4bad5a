// The machine's audio device through SDL2: the device's callback pulls blocks from the mixer.
#pragma once

#include "Platform/AudioKit/AudioOutput.h"

#include <cstdint>
#include <string>

namespace AudioKit
{

class SDLOutput : public AudioOutput
{
public:
    ~SDLOutput() override { Stop(); }

    // Starts SDL's audio part once; the number of output devices, 0 when there is none.
    static int CountDevices();
    static std::string DeviceName(int index);

    Result Start(System& system, int sampleRate, unsigned int blockFrames) override;
    void Stop() override;

private:
    static void Callback(void* userData, uint8_t* stream, int length);

    System* m_System = nullptr;
    uint32_t m_Device = 0;
    unsigned int m_BlockFrames = 0;
};

} // namespace AudioKit
