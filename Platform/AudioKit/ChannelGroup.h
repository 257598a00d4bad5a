// A channel group: channels and child groups mix through it, scaled by its volume and pitch
// and held by its pause, together with those of its parents up to the master group.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <string>

namespace AudioKit
{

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

    // Kit-internal, under the DSP lock: the product of volumes (0 when muted), the product of
    // pitches and whether any group up the chain is paused.
    void GetEffective(float& volume, float& pitch, bool& paused) const;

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
};

} // namespace AudioKit
