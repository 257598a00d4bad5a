// Channel groups: nesting and the settings their channels inherit.
#include "Platform/AudioKit/ChannelGroup.h"

#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/System.h"

#include <algorithm>
#include <mutex>

namespace AudioKit
{

// Links groups into a tree through parent pointers and keeps each group's ordered list of effect
// units. The setters and the calls that change the tree or add units hold the system's DSP mutex,
// and changes to parents or units also mark the system's chains as changed. A channel's inherited
// settings come from GetEffective, which walks from its group to the root. GetEffective and
// RemoveDSP take no lock themselves.
Result ChannelGroup::release()
{
    return m_System->ReleaseGroup(this);
}

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    if (group == nullptr || group == m_System->GetMasterGroup())
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // A group cannot become its own ancestor.
    for (const ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
    {
        // The walk starts at this group, so adding a group to itself is refused too. If A is under
        // B, A.addGroup(B) meets B on the way up and fails; a cycle would make the loop in
        // GetEffective endless.
        if (g == group)
            return kErrInvalidParam;
    }
    group->m_Parent = this;
    m_System->MarkChainsChanged();
    return kOK;
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // Detaching first keeps a unit from being listed twice. Adding a unit to the group it is
    // already in moves it to the end: A, B becomes B, A.
    if (dsp->GetGroup() != nullptr)
        dsp->GetGroup()->RemoveDSP(dsp);
    // Allocated with the first unit and kept after units are removed. It holds two floats per
    // frame, so a capacity of 1024 frames takes 2048 floats.
    if (m_Buffer.empty())
        m_Buffer.assign(m_System->GetMixCapacityFrames() * 2, 0.0f);
    m_DSPs.push_back(dsp);
    dsp->SetGroup(this);
    m_System->MarkChainsChanged();
    // No connection object is made: the caller receives null even on success and must not
    // dereference it.
    if (connection != nullptr)
        *connection = nullptr;
    return kOK;
}

Result ChannelGroup::getNumDSPs(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    *count = static_cast<int>(m_DSPs.size());
    return kOK;
}

Result ChannelGroup::getWaveData(float* waveArray, int numValues, int channelOffset) const
{
    // Only the master group can answer, because the data read is the system's output; other groups
    // get kErrUnsupported whatever the arguments.
    if (this != m_System->GetMasterGroup())
        return kErrUnsupported;
    return m_System->OutputWaveData(waveArray, numValues, channelOffset);
}

Result ChannelGroup::getSpectrum(float* spectrumArray, int numValues, int channelOffset, int windowType) const
{
    if (this != m_System->GetMasterGroup())
        return kErrUnsupported;
    return m_System->OutputSpectrum(spectrumArray, numValues, channelOffset, windowType);
}

Result ChannelGroup::getDSP(int index, DSP** dsp) const
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // Checked under the lock, so the list cannot be changed by addDSP between the range test and
    // the read.
    if (index < 0 || index >= static_cast<int>(m_DSPs.size()))
        return kErrInvalidParam;
    *dsp = m_DSPs[static_cast<size_t>(index)];
    return kOK;
}

void ChannelGroup::RemoveDSP(DSP* dsp)
{
    const auto it = std::find(m_DSPs.begin(), m_DSPs.end(), dsp);
    // A unit that is not in this list keeps its group pointer, and the chains are not marked.
    if (it == m_DSPs.end())
        return;
    m_DSPs.erase(it);
    dsp->SetGroup(nullptr);
    m_System->MarkChainsChanged();
}

Result ChannelGroup::setVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    // NaN fails the comparison and becomes 0, as negative values do. There is no upper limit, so
    // 2.0 is kept, unlike a channel's volume.
    m_Volume = volume >= 0.0f ? volume : 0.0f;
    return kOK;
}

Result ChannelGroup::getVolume(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = m_Volume;
    return kOK;
}

Result ChannelGroup::setPitch(float pitch)
{
    // Negated so that NaN is refused along with negative values; 0 is accepted.
    if (!(pitch >= 0.0f))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Pitch = pitch;
    return kOK;
}

Result ChannelGroup::getPitch(float* pitch) const
{
    if (pitch == nullptr)
        return kErrInvalidParam;
    *pitch = m_Pitch;
    return kOK;
}

Result ChannelGroup::setPaused(bool paused)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Paused = paused;
    return kOK;
}

Result ChannelGroup::getPaused(bool* paused) const
{
    if (paused == nullptr)
        return kErrInvalidParam;
    *paused = m_Paused;
    return kOK;
}

Result ChannelGroup::setMute(bool mute)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Mute = mute;
    return kOK;
}

Result ChannelGroup::getMute(bool* mute) const
{
    if (mute == nullptr)
        return kErrInvalidParam;
    *mute = m_Mute;
    return kOK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent) const
{
    if (parent == nullptr)
        return kErrInvalidParam;
    *parent = m_Parent;
    return kOK;
}

Result ChannelGroup::getName(std::string* name) const
{
    if (name == nullptr)
        return kErrInvalidParam;
    *name = m_Name;
    return kOK;
}

void ChannelGroup::GetEffective(float& volume, float& pitch, bool& paused) const
{
    volume = 1.0f;
    pitch = 1.0f;
    paused = false;
    for (const ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
    {
        // Volumes and pitches multiply along the path: 0.5 inside a parent at 0.5 gives 0.25. A
        // muted group contributes 0 but keeps its stored volume for unmuting, and one paused
        // ancestor pauses everything below it.
        volume *= g->m_Mute ? 0.0f : g->m_Volume;
        pitch *= g->m_Pitch;
        paused = paused || g->m_Paused;
    }
}

} // namespace AudioKit
