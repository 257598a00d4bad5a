// The audio filter base: unit creation and release, bypass by enabled state, parameter hand-over.
#include "Runtime/Audio/AudioFilter.h"

#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioManager.h"

AudioFilter::AudioFilter(BaseAllocator* allocator, ObjectCreationMode mode, int dspType)
    : Behaviour(allocator, mode), m_DSPType(dspType)
{
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::CreateDSP()
{
    // An existing unit is kept, so callers may ask repeatedly. Without a manager or kit system
    // nothing is made, and a later call tries again.
    if (m_DSP != nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    AudioKit::DSP* dsp = nullptr;
    if (system->createDSPByType(static_cast<AudioKit::DSPType>(m_DSPType), &dsp) != AudioKit::kOK)
        return;
    // Must be set before Update, because SetDSPParameter drops values while there is no unit.
    // Update then gives the new unit the stored settings.
    m_DSP = dsp;
    m_DSP->setBypass(!GetEnabled());
    Update();
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->release();
    m_DSP = nullptr;
}

void AudioFilter::AddToManager()
{
    CreateDSP();
    // Needed when the unit already existed, since CreateDSP then returns without pushing
    // parameters.
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The unit is bypassed and not released, so it keeps its place in its chain for the next
    // enable.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioFilter::PostLoadAwake(AwakeFromLoadMode mode)
{
    Behaviour::PostLoadAwake(mode);
    Update();
}

void AudioFilter::SetDSPParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

void AudioFilter::Changed()
{
    Update();
    SetDirty();
}
