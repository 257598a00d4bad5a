// A channel group: channels and child groups mix through it, scaled by its volume and pitch
// and held by its pause, together with those of its parents up to the master group. Its DSP
// chain processes the mix of its channels and child groups before it goes on to the parent.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <string>
#include <vector>

namespace AudioKit
{

class DSP;
class DSPConnection;

class ChannelGroup
{
public:
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    // Its channels and child groups move to the master group. The master group itself is
    // owned by the system and only reset.
    Result release();
    // Makes group a child of this one (moving it from any other parent).
    Result addGroup(ChannelGroup* group);
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setPitch(float pitch);
    Result getPitch(float* pitch) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    Result getParentGroup(ChannelGroup** parent) const;
    Result getName(std::string* name) const;
    // Appends the unit to the end of the chain (taking it out of any other chain); connection,
    // when given, is set to null: the kit keeps no connection objects.
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getNumDSPs(int* count) const;
    // The latest output frames and their spectrum, as Channel's; only the master group keeps
    // its output (other groups answer kErrUnsupported).
    Result getWaveData(float* waveArray, int numValues, int channelOffset) const;
    Result getSpectrum(float* spectrumArray, int numValues, int channelOffset, int windowType) const;
    Result getDSP(int index, DSP** dsp) const;

    // Kit-internal, under the DSP lock: the product of volumes (0 when muted), the product of
    // pitches and whether any group up the chain is paused.
    void GetEffective(float& volume, float& pitch, bool& paused) const;
    void RemoveDSP(DSP* dsp);
    bool HasChain() const { return !m_DSPs.empty(); }

private:
    friend class System;
    ChannelGroup(System* system, const char* name) : m_System(system), m_Name(name != nullptr ? name : "") {}

    System* m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    std::vector<DSP*> m_DSPs;
    // The group's mix while it has a chain, sized when the first unit joins.
    std::vector<float> m_Buffer;
};

} // namespace AudioKit
