// Reverb zones: presets and user properties, clamping, and the kit reverb's life and settings.
#include "Runtime/Audio/AudioReverbZone.h"

#include "Platform/AudioKit/Reverb.h"
#include "Platform/AudioKit/ReverbPresets.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

AudioReverbZone::AudioReverbZone(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_ZoneNode(this)
{
    // Replaces the zero defaults of the property fields with the record of the default preset, so
    // the fields agree with m_ReverbPreset from the start.
    LoadPreset();
}

// The kit reverb belongs to the zone, so it is released here. The node then leaves whatever list
// holds it, because a list must not keep the node of a destroyed zone.
AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    m_ZoneNode.RemoveFromList();
}

// A value outside the kit's range, such as -1 or 27, takes the user branch. There the OFF record
// supplies any setting that the zone has no field for.
AudioKit::ReverbProperties AudioReverbZone::BuildProperties(int32_t preset) const
{
    if (preset >= 0 && preset < AudioKit::kReverbPresetCount)
        return AudioKit::GetReverbPreset(preset);
    // The user base is the OFF record with the zone's own properties.
    AudioKit::ReverbProperties properties = AudioKit::GetReverbPreset(AudioKit::kReverbPresetOff);
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.RoomRolloffFactor = m_RoomRolloffFactor;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    return properties;
}

// Copies the selected record into the fields, so the getters report the preset's values. With the
// user preset, BuildProperties reads these same fields and the copy changes nothing, which is why
// PostLoadAwake can call this without losing loaded user values.
void AudioReverbZone::LoadPreset()
{
    const AudioKit::ReverbProperties properties = BuildProperties(m_ReverbPreset);
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_RoomLF = properties.RoomLF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_LFReference = properties.LFReference;
    m_RoomRolloffFactor = properties.RoomRolloffFactor;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
}

void AudioReverbZone::ClampProperties()
{
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Needs the minimum already clamped: a minimum of 20 with a maximum of 15 gives a maximum of
    // 20, and -5 with -2 gives 0 for both.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    for (int32_t* level : {&m_Room, &m_RoomHF, &m_RoomLF})
        *level = std::clamp(*level, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

// Callers must have tested m_KitReverb, which is used here unchecked. Without a game object or
// transform the zone sits at the origin.
void AudioReverbZone::Set3DAttributes()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const AudioKit::Vector kitPosition{position.x, position.y, position.z};
    m_KitReverb->set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
}

// Does nothing without a kit reverb, so setters also work on a zone that has not been enabled.
// CreateReverb ends with this call and delivers what they stored.
void AudioReverbZone::UpdateReverb()
{
    if (m_KitReverb == nullptr)
        return;
    Set3DAttributes();
    const AudioKit::ReverbProperties properties = BuildProperties(m_ReverbPreset);
    m_KitReverb->setProperties(&properties);
}

void AudioReverbZone::Update()
{
    if (m_KitReverb != nullptr)
        Set3DAttributes();
}

void AudioReverbZone::CreateReverb()
{
    // An existing kit reverb is kept and just reactivated below; a new one is made when the
    // pointer is null.
    if (m_KitReverb == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        AudioKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
        if (system == nullptr)
            return;
        const AudioKit::Result result = system->createReverb(&m_KitReverb);
        // A failure is logged, but the pointer decides whether to go on, because the calls below
        // need an object.
        if (result != AudioKit::kOK)
            ErrorString(AudioKit::ResultText(result), GetInstanceID());
        if (m_KitReverb == nullptr)
            return;
    }
    m_KitReverb->setActive(true);
    UpdateReverb();
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb == nullptr)
        return;
    m_KitReverb->release();
    // Clearing the pointer makes a second release a no-op and lets CreateReverb build a new
    // object.
    m_KitReverb = nullptr;
}

void AudioReverbZone::AddToManager()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    // The kit reverb is switched off but kept, so enabling the zone again reuses the same object.
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}

void AudioReverbZone::PostLoadAwake(AwakeFromLoadMode mode)
{
    Behaviour::PostLoadAwake(mode);
    // Loaded property values give way to the record of the loaded preset, unless that is the user
    // preset.
    LoadPreset();
    UpdateReverb();
    SetDirty();
}

// Going from preset 5 to the user preset keeps the current values as the starting point, since
// LoadPreset then copies the fields onto themselves. An unchanged value returns before the zone is
// marked dirty.
void AudioReverbZone::SetReverbPreset(int32_t preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    LoadPreset();
    SetDirty();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
