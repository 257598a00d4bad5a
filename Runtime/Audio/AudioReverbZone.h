// The reverb zone: a 3D reverb of the audio kit at the game object's position, acting fully
// within the minimum distance and not at all beyond the maximum distance, with one of the kit's
// 27 presets or fourteen user properties. Setters clamp at once; the audio manager keeps the
// zones that are enabled and re-creates their kit reverbs after a rebuild of the audio system.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

namespace AudioKit
{
// A forward declaration is enough because the zone holds just a pointer; the kit's full reverb
// header stays in the source file.
class Reverb;
}

// Holds its settings twice: in the serialized fields, which exist all the time, and in the kit
// reverb, which may be missing. The fields are the source, and UpdateReverb copies from them to
// the kit, so a lost kit reverb can be rebuilt from the zone alone.
class AudioReverbZone : public Behaviour
{
    VORIX_OBJECT_CLASS(AudioReverbZone, Behaviour)

public:
    // Presets 0 to 26 are the kit's; 27 (and any other value) selects the user properties.
    static constexpr int32_t kUserPreset = 27;

    AudioReverbZone(BaseAllocator* allocator, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // Limits the fields without telling the kit; on loading, PostLoadAwake sends the values on.
    void CheckConsistency() override { ClampProperties(); }
    // Places the kit reverb at the transform's position.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The preset's record, or the OFF record carrying the zone's fourteen properties.
    AudioKit::ReverbProperties BuildProperties(int32_t preset) const;
    // Overwrites the fourteen property fields, but not the two distances, which belong to no
    // preset.
    void LoadPreset();
    void ClampProperties();
    void UpdateReverb();
    // May be called repeatedly. Without an audio system it leaves the zone without a kit reverb,
    // and a later call tries again.
    void CreateReverb();
    void ReleaseReverb();
    // Null before a successful CreateReverb and after ReleaseReverb. The zone keeps ownership, so
    // callers must not release the result or hold it past a rebuild.
    AudioKit::Reverb* GetKitReverb() const { return m_KitReverb; }
    ListNode<AudioReverbZone>& GetZoneNode() { return m_ZoneNode; }

    float GetMinDistance() const { return m_MinDistance; }
    // Raising the minimum above the maximum raises the maximum too: with the default 15, a minimum
    // of 20 makes both 20. Lowering it again leaves the maximum at 20.
    void SetMinDistance(float value) { Store(m_MinDistance, value); }
    float GetMaxDistance() const { return m_MaxDistance; }
    // A maximum below the minimum is raised to it, so asking for 5 with a minimum of 10 stores 10.
    void SetMaxDistance(float value) { Store(m_MaxDistance, value); }
    int32_t GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int32_t preset);

    int32_t GetRoom() const { return m_Room; }
    void SetRoom(int32_t value) { Store(m_Room, value); }
    int32_t GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(int32_t value) { Store(m_RoomHF, value); }
    int32_t GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(int32_t value) { Store(m_RoomLF, value); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { Store(m_DecayTime, value); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { Store(m_DecayHFRatio, value); }
    int32_t GetReflections() const { return m_Reflections; }
    void SetReflections(int32_t value) { Store(m_Reflections, value); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value) { Store(m_ReflectionsDelay, value); }
    int32_t GetReverb() const { return m_Reverb; }
    void SetReverb(int32_t value) { Store(m_Reverb, value); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { Store(m_ReverbDelay, value); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { Store(m_HFReference, value); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { Store(m_LFReference, value); }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    void SetRoomRolloffFactor(float value) { Store(m_RoomRolloffFactor, value); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { Store(m_Diffusion, value); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { Store(m_Density, value); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Shared path of the distance and property setters. T is deduced from both arguments, so a
    // setter's parameter must have exactly the field's type. Clamping comes before the kit update,
    // so a decay time of 50 reaches neither the kit nor the getter, which reports 20. While one of
    // the kit's presets is selected, UpdateReverb sends that preset's record instead of the stored
    // property.
    template <class T> void Store(T& field, T value)
    {
        field = value;
        ClampProperties();
        UpdateReverb();
        SetDirty();
    }
    void Set3DAttributes();

    // Links the zone into a list without a separate allocation; the destructor unlinks it.
    ListNode<AudioReverbZone> m_ZoneNode;
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    // The zeros from here to m_Density are placeholders that the constructor overwrites through
    // LoadPreset.
    int32_t m_Room = 0;
    int32_t m_RoomHF = 0;
    int32_t m_RoomLF = 0;
    float m_DecayTime = 0.0f;
    float m_DecayHFRatio = 0.0f;
    int32_t m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int32_t m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f;
    float m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f;
    float m_Density = 0.0f;
    // Owned by the zone and released in ReleaseReverb. It stays allocated while the zone is
    // disabled.
    AudioKit::Reverb* m_KitReverb = nullptr;
};

// The list node and the kit pointer are runtime state and are left out. The property fields are
// transferred whatever the preset, but after loading they count just for the user preset, because
// LoadPreset replaces them otherwise.
template <class TransferFunction> inline void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.TransferInt(m_ReverbPreset, "m_ReverbPreset");
    transfer.TransferInt(m_Room, "m_Room");
    transfer.TransferInt(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.TransferInt(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.TransferInt(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.TransferInt(m_RoomLF, "m_RoomLF");
}
