// A handle to a playing channel: a mixer slot and the slot's generation. When the kit ends or
// steals the channel the generation moves on, and every call on the old handle answers
// kErrInvalidHandle. A default handle is null.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <cstdint>

namespace AudioKit
{

class ChannelGroup;
struct ChannelVoice;

class Channel
{
public:
    Channel() = default;
    Channel(System* system, int slot, uint32_t generation) : m_System(system), m_Slot(slot), m_Generation(generation) {}

    bool IsNull() const { return m_System == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const Channel& other) const = default;
    int GetSlot() const { return m_Slot; }

    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    // True while the channel has not ended, paused or not.
    Result isPlaying(bool* playing) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // Playback rate in Hz.
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency) const;
    Result setPan(float pan);
    Result getPan(float* pan) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    // 0 is the most important, 256 the least; stealing takes the least important channel.
    Result setPriority(int priority);
    Result getPriority(int* priority) const;
    // Loop bits (kModeLoopOff, kModeLoopNormal) and kMode2D / kMode3D.
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode) const;
    Result setPosition(unsigned int position, TimeUnit unit);
    Result getPosition(unsigned int* position, TimeUnit unit) const;
    Result setDelay(DelayType type, unsigned int clockHigh, unsigned int clockLow);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    // The channel's latest numValues output frames on one side (0 left, 1 right), oldest
    // first; the channel records its output from the first call on, so that call reads silence.
    Result getWaveData(float* waveArray, int numValues, int channelOffset) const;
    // The magnitudes of numValues bins over the latest 2 x numValues frames (see SpectrumAnalyzer).
    Result getSpectrum(float* spectrumArray, int numValues, int channelOffset, int windowType) const;
    Result setUserData(void* userData);
    Result getUserData(void** userData) const;

    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity) const;
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance) const;
    Result set3DDopplerLevel(float level);
    Result get3DDopplerLevel(float* level) const;
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const;
    Result set3DConeOrientation(const Vector* orientation);
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level) const;
    Result set3DSpread(float angle);
    Result get3DSpread(float* angle) const;

private:
    template <class Operation> Result WithVoice(Operation operation) const;

    System* m_System = nullptr;
    int m_Slot = -1;
    uint32_t m_Generation = 0;
};

} // namespace AudioKit
