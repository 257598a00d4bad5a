// The reverb filter's parameters and presets.
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Platform/AudioKit/ReverbPresets.h"

#include <algorithm>

// Clamps the fields of a reverb unit, fills them from a kit preset and sends them to the unit.
// Update joins the last two steps: it copies the chosen preset over the fields, then passes the
// fields on by index. SetReverbPreset stores a new choice and goes through the same path at once.
AudioReverbFilter::AudioReverbFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeSFXReverb)
{
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // These four levels share one range with 0 at the top: 250 becomes 0 and -12000 becomes
    // -10000.
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomLF})
        *level = std::clamp(*level, -10000.0f, 0.0f);
    m_RoomRolloff = std::clamp(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    // Tested before the lookup, so a number without a table entry never reaches it. Preset 26 is
    // copied; 27 or -1 returns with the fields untouched and without SetDirty.
    if (m_ReverbPreset < 0 || m_ReverbPreset >= AudioKit::kReverbPresetCount)
        return;
    const AudioKit::ReverbProperties& preset = AudioKit::GetReverbPreset(m_ReverbPreset);
    m_Room = static_cast<float>(preset.Room);
    m_RoomHF = static_cast<float>(preset.RoomHF);
    m_RoomLF = static_cast<float>(preset.RoomLF);
    m_DecayTime = preset.DecayTime;
    m_DecayHFRatio = preset.DecayHFRatio;
    m_ReflectionsLevel = static_cast<float>(preset.Reflections);
    m_ReverbLevel = static_cast<float>(preset.Reverb);
    m_ReverbDelay = preset.ReverbDelay;
    m_HFReference = preset.HFReference;
    m_LFReference = preset.LFReference;
    m_RoomRolloff = preset.RoomRolloffFactor;
    m_Diffusion = preset.Diffusion;
    m_Density = preset.Density;
    SetDirty();
}

void AudioReverbFilter::Update()
{
    ApplyPreset();
    // The position in this array is the parameter index passed below, so the order must match the
    // unit's: m_RoomLF sits at 13, behind m_HFReference, not beside m_RoomHF.
    const float values[] = {m_DryLevel,    m_Room,         m_RoomHF,           m_RoomRolloff,
                            m_DecayTime,   m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                            m_ReverbLevel, m_ReverbDelay,  m_Diffusion,        m_Density,
                            m_HFReference, m_RoomLF,       m_LFReference};
    for (int i = 0; i < 15; ++i)
        SetDSPParameter(i, values[i]);
}

void AudioReverbFilter::SetReverbPreset(int32_t preset)
{
    m_ReverbPreset = preset;
    ApplyPreset();
    Update();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
