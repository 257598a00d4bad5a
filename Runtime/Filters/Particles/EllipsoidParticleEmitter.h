// The ellipsoid particle emitter: new particles start inside an ellipsoidal shell around the
// emitter and can swirl off along tangents of it.
#pragma once

#include "Runtime/Filters/Particles/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    VORIX_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

public:
    EllipsoidParticleEmitter(BaseAllocator* allocator, ObjectCreationMode mode) : ParticleEmitter(allocator, mode) {}

    // The radii of the ellipsoid along the emitter's axes.
    const Vector3f& GetEllipsoid() const { return m_Ellipsoid; }
    void SetEllipsoid(const Vector3f& value) { m_Ellipsoid = value; }
    // The inner radius of the shell as a share of the ellipsoid's: 0 fills it, 1 is its surface.
    float GetMinEmitterRange() const { return m_MinEmitterRange; }
    void SetMinEmitterRange(float value) { m_MinEmitterRange = value; }

    // The ellipsoid emitter's generator (seed 3).
    static XorshiftRandom& GetRandom();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    void InitParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;

private:
    Vector3f RandomOffset(XorshiftRandom& random) const;
    Vector3f TangentVelocity(const Vector3f& offset, const Matrix3x3f& rotation) const;

    Vector3f m_Ellipsoid = Vector3f::one;
    float m_MinEmitterRange = 0.0f;
};

template <class TransferFunction> inline void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 2048);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}
