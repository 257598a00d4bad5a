// SDL2 audio device output.
#include "Platform/AudioKit/SDLOutput.h"

#include "Platform/AudioKit/System.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <tuple>
#include <type_traits>

namespace AudioKit
{

namespace
{
// The format record that SDL_OpenAudioDevice takes, named after its parameter.
template <class R, class... Arguments> std::tuple<Arguments...> ParameterTypes(R (*)(Arguments...));
using DeviceFormat =
    std::remove_const_t<std::remove_pointer_t<std::tuple_element_t<2, decltype(ParameterTypes(&SDL_OpenAudioDevice))>>>;

// Asking SDL first keeps repeated calls from adding further references to the audio subsystem.
bool StartSDLAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
} // namespace

int SDLOutput::CountDevices()
{
    if (!StartSDLAudio())
        return 0;
    // SDL gives a negative count when it cannot list the devices; callers see that as none.
    const int count = SDL_GetNumAudioDevices(0);
    return count < 0 ? 0 : count;
}

std::string SDLOutput::DeviceName(int index)
{
    const char* name = SDL_GetAudioDeviceName(index, 0);
    return name != nullptr ? name : "";
}

Result SDLOutput::Start(System& system, int sampleRate, unsigned int blockFrames)
{
    Stop();
    if (!StartSDLAudio())
        return kErrOutputInit;
    DeviceFormat wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    // The field has 16 bits, so the cap also keeps the cast from wrapping.
    wanted.samples = static_cast<Uint16>(std::min<unsigned int>(blockFrames, 4096));
    wanted.callback = &SDLOutput::Callback;
    wanted.userdata = this;
    DeviceFormat obtained{};
    // The callback reads these two members, so they are set before the device exists.
    m_System = &system;
    m_BlockFrames = blockFrames;
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // count on stereo floats.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_Device == 0)
        return kErrOutputInit;
    // SDL opens devices paused, which lets the mixer learn the real rate before the first
    // callback.
    system.SetOutputRate(obtained.freq);
    SDL_PauseAudioDevice(m_Device, 0);
    return kOK;
}

void SDLOutput::Stop()
{
    if (m_Device == 0)
        return;
    SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
}

void SDLOutput::Callback(void* userData, uint8_t* stream, int length)
{
    auto* output = static_cast<SDLOutput*>(userData);
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo float frame takes 8 bytes, so a length of 8192 is 1024 frames.
    unsigned int frames = static_cast<unsigned int>(length) / (2 * sizeof(float));
    while (frames > 0)
    {
        // SDL may ask for more than one block; 1024 frames with blocks of 512 become two mixes.
        const unsigned int n = std::min(frames, output->m_BlockFrames);
        output->m_System->MixBlock(out, n);
        out += n * 2;
        frames -= n;
    }
}

} // namespace AudioKit
