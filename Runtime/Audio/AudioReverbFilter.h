// The reverb filter: the fifteen parameters of the kit's reverb unit, or one of the kit's 27
// reverb presets that overrides them (preset 27 and any other value: the fields as they are).
#pragma once

#include "Runtime/Audio/AudioFilter.h"

#include <cstdint>

// Holds the settings of a reverb filter as plain fields plus a preset number, and serializes both.
// Setters write one field through Store and then call Changed, while Update is what copies a
// preset into the fields and sends them to the unit. The preset number therefore decides whose
// values count: with 0 to 26 the table's values replace most fields on each Update, with other
// numbers the fields go out as they stand.
class AudioReverbFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioReverbFilter, AudioFilter)

public:
    // Any value outside 0 to 26 keeps the fields; this is the one the engine uses.
    static constexpr int32_t kUserPreset = 27;

    AudioReverbFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    // Applies the preset first, so a preset wins over single fields set by scripts.
    void Update() override;

    int32_t GetReverbPreset() const { return m_ReverbPreset; }
    // The number is stored unchecked, so 40 is kept, returned by GetReverbPreset and treated like
    // kUserPreset. Going from a preset to kUserPreset brings no earlier values back: the fields
    // keep the numbers the preset left in them.
    void SetReverbPreset(int32_t preset);
    // Copies a preset's values into the fields (dry level and reflections delay keep theirs).
    void ApplyPreset();

    float GetDryLevel() const { return m_DryLevel; }
    // Lasts under a preset too, because ApplyPreset does not write this field.
    void SetDryLevel(float value) { Store(m_DryLevel, value); }
    float GetRoom() const { return m_Room; }
    // Under a preset from 0 to 26 this value holds only until the next Update, which writes the
    // preset's room level over it.
    void SetRoom(float value) { Store(m_Room, value); }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(float value) { Store(m_RoomHF, value); }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetRoomRolloff(float value) { Store(m_RoomRolloff, value); }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value) { Store(m_DecayTime, value); }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value) { Store(m_DecayHFRatio, value); }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsLevel(float value) { Store(m_ReflectionsLevel, value); }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    void SetReflectionsDelay(float value) { Store(m_ReflectionsDelay, value); }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbLevel(float value) { Store(m_ReverbLevel, value); }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value) { Store(m_ReverbDelay, value); }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value) { Store(m_Diffusion, value); }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value) { Store(m_Density, value); }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value) { Store(m_HFReference, value); }
    float GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(float value) { Store(m_RoomLF, value); }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value) { Store(m_LFReference, value); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Writes the field before calling Changed, so whatever that call sets off finds the new value.
    // Nothing is clamped here: SetDecayTime(50) stores 50, and CheckConsistency is what cuts it to
    // 20.
    void Store(float& field, float value)
    {
        field = value;
        Changed();
    }

    // In the order of the unit's parameters 0 to 14.
    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    // Starts at the bottom of the range CheckConsistency allows, while m_ReverbLevel below starts
    // at 0, inside its range.
    float m_ReflectionsLevel = -10000.0f;
    float m_ReflectionsDelay = 0.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    // Not a parameter of the unit and not sent to it. The default leaves the field values above in
    // force.
    int32_t m_ReverbPreset = kUserPreset;
};

template <class TransferFunction> inline void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    // Transferred after the other floats although it is parameter 7 of the unit; the order here is
    // separate from the index order in Update.
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    // Saved beside the fields, so a loaded preset from 0 to 26 replaces the loaded values it
    // covers at the next Update.
    transfer.TransferInt(m_ReverbPreset, "m_ReverbPreset");
}
