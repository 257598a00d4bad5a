// Where the ellipsoid emitter's particles start and how they move off.
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
constexpr float kOneThird = 1.0f / 3.0f;
} // namespace

XorshiftRandom& EllipsoidParticleEmitter::GetRandom()
{
    // One generator with a fixed seed serves all ellipsoid emitters, so their draws interleave.
    // Adding, removing or reordering a draw changes the particles that come after it.
    static XorshiftRandom random(3);
    return random;
}

// The cube root makes the points uniform in volume for a sphere.
Vector3f EllipsoidParticleEmitter::RandomOffset(XorshiftRandom& random) const
{
    const Vector3f direction = random.OnUnitSphere();
    // The range limits the cube of the radius, not the radius itself: with m_MinEmitterRange at
    // 0.125 the draw runs from 0.125 to 1 and the radius from 0.5 to 1.
    const float radius = std::pow(random.RangeFloat(m_MinEmitterRange, 1.0f), kOneThird);
    return Scale(direction, m_Ellipsoid) * radius;
}

Vector3f EllipsoidParticleEmitter::TangentVelocity(const Vector3f& offset, const Matrix3x3f& rotation) const
{
    const Vector3f& tangent = GetTangentVelocity();
    // Lies in the XZ plane at right angles to the offset, since the dot product x * z - z * x is
    // 0.
    const Vector3f first = NormalizeSafe(Vector3f(offset.z, 0.0f, -offset.x));
    const Vector3f second = NormalizeSafe(Vector3f(offset.x, 0.0f, -offset.y));
    // Points from the centre out through the start point, so tangent.z pushes particles outward.
    const Vector3f third = NormalizeSafe(offset);
    return rotation * (first * tangent.x) + rotation * (second * tangent.y) + rotation * (third * tangent.z);
}

void EllipsoidParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                             const Matrix3x3f& rotation, size_t firstIndex)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    XorshiftRandom& random = GetRandom();
    // Particles below firstIndex are already alive and stay untouched.
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        Particle& particle = particles[i];
        InitParticleEnergy(random, particle, deltaTime);
        particle.position = StartPosition(random, baseVelocity, deltaTime);
        // The offset is kept unrotated because TangentVelocity derives its directions in the
        // emitter's own axes and applies the rotation itself.
        const Vector3f offset = RandomOffset(random);
        particle.position += rotation * offset;
        EncapsulateParticle(particle.position);
        particle.velocity = baseVelocity + RandomStartVelocity(random, rotation);
        particle.rotation = StartRotation(random);
        particle.angularVelocity = StartAngularVelocity(random);
        particle.velocity += TangentVelocity(offset, rotation);
        // White stays until a particle animator with colour animation overwrites it.
        particle.color = ColorRGBA32(255, 255, 255, 255);
        particle.size = StartSize(random);
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
