// The particle emitter: the abstract component that owns a particle system's particles and its
// per-system record, emits new particles at its rate (the concrete kinds decide where they
// start), and advances the system once per frame: emit, animate, collide, flag the renderer.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Filters/Particles/ManagedParticle.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Filters/Particles/ParticleSystemInfo.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class ParticleEmitter : public Component
{
    VORIX_ABSTRACT_OBJECT_CLASS(ParticleEmitter, Component)

public:
    ParticleEmitter(BaseAllocator* allocator, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Once per frame: every emitter in the active list advances by the frame's delta time.
    static void UpdateAllParticleSystems();
    // One system's frame (also the script's Simulate).
    void UpdateParticleSystem(float deltaTime);

    // Current and previous emitter positions := the world position in world space, else zero.
    void ResetEmitterPositions();
    // Adds up to count particles (within the limit) and lets the kind initialise them.
    void EmitCount(int32_t count, float invDeltaTime);
    // The script's burst: the positions are reset and the particles start without emitter motion.
    void Emit(int32_t count);
    // Appends one particle made by a script; angles in degrees. Ignored at the particle limit.
    void EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBAf& color,
                 float rotation, float angularVelocity);
    void ClearParticles();
    // Replaces the particles by the script's; those without energy are dropped.
    void SetParticles(const ManagedParticle* particles, int32_t count);
    // Copies count particles from first into out; false (with an error) for a range outside the array.
    bool GetParticles(int32_t first, int32_t count, ManagedParticle* out) const;
    int32_t GetParticleCount() const { return static_cast<int32_t>(m_Particles.size()); }
    const ParticleArray& GetParticleArray() const { return m_Particles; }
    ParticleArray& GetParticleArray() { return m_Particles; }
    const ParticleSystemInfo& GetInfo() const { return m_PrivateInfo; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }
    bool IsInActiveList() const { return m_EmittersListNode.IsInList(); }

    bool IsEmitting() const { return m_Emit; }
    void SetEmit(bool emit);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    float GetMinSize() const { return m_MinSize; }
    void SetMinSize(float value) { m_MinSize = value; }
    float GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(float value) { m_MaxSize = value; }
    float GetMinEnergy() const { return m_MinEnergy; }
    void SetMinEnergy(float value) { m_MinEnergy = value; }
    float GetMaxEnergy() const { return m_MaxEnergy; }
    void SetMaxEnergy(float value) { m_MaxEnergy = value; }
    float GetMinEmission() const { return m_MinEmission; }
    void SetMinEmission(float value) { m_MinEmission = value; }
    float GetMaxEmission() const { return m_MaxEmission; }
    void SetMaxEmission(float value) { m_MaxEmission = value; }
    float GetEmitterVelocityScale() const { return m_EmitterVelocityScale; }
    void SetEmitterVelocityScale(float value) { m_EmitterVelocityScale = value; }
    const Vector3f& GetWorldVelocity() const { return m_WorldVelocity; }
    void SetWorldVelocity(const Vector3f& value) { m_WorldVelocity = value; }
    const Vector3f& GetLocalVelocity() const { return m_LocalVelocity; }
    void SetLocalVelocity(const Vector3f& value) { m_LocalVelocity = value; }
    const Vector3f& GetRndVelocity() const { return m_RndVelocity; }
    void SetRndVelocity(const Vector3f& value) { m_RndVelocity = value; }
    const Vector3f& GetTangentVelocity() const { return m_TangentVelocity; }
    void SetTangentVelocity(const Vector3f& value) { m_TangentVelocity = value; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value) { m_UseWorldSpace = value; }
    bool GetRndRotation() const { return m_RndRotation; }
    void SetRndRotation(bool value) { m_RndRotation = value; }
    // Degrees per second.
    float GetAngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(float value) { m_AngularVelocity = value; }
    float GetRndAngularVelocity() const { return m_RndAngularVelocity; }
    void SetRndAngularVelocity(float value) { m_RndAngularVelocity = value; }
    bool GetOneShot() const { return m_OneShot; }
    void SetOneShot(bool value) { m_OneShot = value; }

    // The generator of the emission rate, shared by all emitters (seed 5).
    static XorshiftRandom& GetEmissionRandom();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    // Fills the particles from firstIndex to the end of the array: where they start and how
    // they move off. rotation is the emitter's world rotation in world space, else identity;
    // baseVelocity is in the simulation space.
    virtual void InitParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                               size_t firstIndex) = 0;

    // The start steps every kind runs for a new particle, each drawing from the kind's generator.
    // Energy: a random life, plus the frame the animator takes off in the same update.
    void InitParticleEnergy(XorshiftRandom& random, Particle& particle, float deltaTime) const;
    // Spread along the emitter's path over the frame and along the particle's own motion.
    Vector3f StartPosition(XorshiftRandom& random, const Vector3f& baseVelocity, float deltaTime) const;
    // The random part of the velocity, in the simulation space.
    Vector3f RandomStartVelocity(XorshiftRandom& random, const Matrix3x3f& rotation) const;
    float StartRotation(XorshiftRandom& random) const;
    // Radians per second.
    float StartAngularVelocity(XorshiftRandom& random) const;
    float StartSize(XorshiftRandom& random) const;
    // Grows the system's bounds by a new particle's position.
    void EncapsulateParticle(const Vector3f& position) { m_PrivateInfo.bounds.Encapsulate(position); }

private:
    void UpdateActiveListMembership();
    void FillSystemInfo();
    bool IsFinishedOneShot() const;
    size_t EmissionCapacity() const;
    void EmitParticles(float deltaTime);
    void MoveEmitter();
    Vector3f GetTransformPosition() const;
    void SetupEmitterTransform(Vector3f& baseVelocity, Matrix3x3f& rotation, float invDeltaTime);

    // Serialized settings.
    bool m_Enabled = true;
    bool m_Emit = true;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity = Vector3f::zero;
    Vector3f m_LocalVelocity = Vector3f::zero;
    Vector3f m_RndVelocity = Vector3f::zero;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity = Vector3f::zero;
    // Degrees per second.
    float m_AngularVelocity = 0.0f;
    float m_RndAngularVelocity = 0.0f;
    bool m_RndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

    // Run-time state.
    ParticleArray m_Particles;
    ParticleSystemInfo m_PrivateInfo;
    // World positions in world-space simulation, zero otherwise.
    Vector3f m_EmitterPosition = Vector3f::zero;
    Vector3f m_PreviousEmitterPosition = Vector3f::zero;
    // The fraction of a particle carried to the next frame.
    float m_EmissionCarry = 0.0f;
    // The first emission after construction resets the emitter positions.
    bool m_FirstEmission = true;
    ListNode<ParticleEmitter> m_EmittersListNode;
};

template <class TransferFunction> inline void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_Emit, "m_Emit", 2048);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", 2048);
    transfer.Transfer(m_MaxSize, "maxSize", 2048);
    transfer.Transfer(m_MinEnergy, "minEnergy", 2048);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", 2048);
    transfer.Transfer(m_MinEmission, "minEmission", 2048);
    transfer.Transfer(m_MaxEmission, "maxEmission", 2048);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", 2048);
    transfer.Transfer(m_LocalVelocity, "localVelocity", 2048);
    transfer.Transfer(m_RndVelocity, "rndVelocity", 2048);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", 2048);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", 2048);
    transfer.Transfer(m_RndRotation, "rndRotation", 2048);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    // The kinds align before their own fields.
    transfer.Transfer(m_OneShot, "m_OneShot");
}
