// The particle animator's frame: removal of dead particles, colour keys, velocity changes,
// integration, growth and spin, and the autodestruct test.
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ColorRGBA32Lerp.h"
#include "Runtime/Filters/Particles/ParticleSystemInfo.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"

#include <cmath>

namespace
{
// A negative delay destroys at the next processing of delayed calls.
constexpr float kDestroyAtOnce = -100.0f;
// Just below the last key, so a particle at birth still interpolates between keys 3 and 4.
constexpr float kTopColorOffset = 4.0f - 1e-05f;
} // namespace

ParticleAnimator::ParticleAnimator(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode)
{
    m_ColorAnimation[0] = ColorRGBA32(255, 255, 255, 10);
    m_ColorAnimation[1] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[2] = ColorRGBA32(255, 255, 255, 255);
    m_ColorAnimation[3] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[4] = ColorRGBA32(255, 255, 255, 10);
}

XorshiftRandom& ParticleAnimator::GetRandom()
{
    static XorshiftRandom random(2);
    return random;
}

void ParticleAnimator::SetAutodestruct(bool value)
{
    if (!value)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructOn;
}

bool ParticleAnimator::WouldAutodestruct(const ParticleSystemInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff || !IsWorldPlaying())
        return false;
    if (m_Autodestruct == kAutodestructArmed)
        return true;
    // Never had particles: finished only once emission was on and has been switched off.
    return info.hadEverEmitOn != 0 && info.isEmitOn == 0;
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, ParticleSystemInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (WouldAutodestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), kDestroyAtOnce);
        return;
    }
    if (m_Autodestruct == kAutodestructOn)
        m_Autodestruct = kAutodestructArmed;
    if (m_StopSimulation)
        return;
    info.bounds.Init();
    Animate(particles, info, deltaTime);
    info.maxParticleSize = info.maxEmitterParticleSize + m_SizeGrow * info.maxEnergy;
}

Vector3f ParticleAnimator::FrameRotationAxis(bool worldSpace, float deltaTime) const
{
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return (m_WorldRotationAxis + m_LocalRotationAxis) * deltaTime;
    if (worldSpace)
        return (m_WorldRotationAxis + transform->TransformDirection(m_LocalRotationAxis)) * deltaTime;
    return (transform->InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis) * deltaTime;
}

void ParticleAnimator::Animate(ParticleArray& particles, ParticleSystemInfo& info, float deltaTime)
{
    // Per-frame factors, computed once for the whole system.
    const Vector3f axis = FrameRotationAxis(info.useWorldSpace != 0, deltaTime);
    const float damping = std::pow(m_Damping, deltaTime);
    const float growth = std::pow(1.0f + m_SizeGrow, deltaTime);
    const Vector3f forceBound = m_RndForce * deltaTime;
    const Vector3f force = m_Force * deltaTime;
    const ColorRGBA32 keys[kColorKeyCount] = {m_ColorAnimation[4], m_ColorAnimation[3], m_ColorAnimation[2],
                                              m_ColorAnimation[1], m_ColorAnimation[0]};
    XorshiftRandom& random = GetRandom();

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& particle = particles[i];
        particle.energy -= deltaTime;
        if (particle.energy <= 0.0f)
        {
            // The former last particle now sits at i and is animated in this frame too.
            KillParticle(particles, i);
            continue;
        }
        if (m_DoesAnimateColor)
        {
            float offset = std::fmin(4.0f * particle.energy / particle.startEnergy, kTopColorOffset);
            // A life that is not a number shows the last key rather than indexing outside them.
            if (!(offset > 0.0f))
                offset = 0.0f;
            const int key = static_cast<int>(offset);
            const float fraction = offset - static_cast<float>(key);
            const uint32_t weight = static_cast<uint32_t>(fraction * 255.0f + 0.5f);
            particle.color = LerpColorRGBA32(keys[key], keys[key + 1], weight);
        }
        particle.velocity = force + particle.velocity * damping;
        const float randomX = random.RangeFloat(-forceBound.x, forceBound.x);
        const float randomY = random.RangeFloat(-forceBound.y, forceBound.y);
        const float randomZ = random.RangeFloat(-forceBound.z, forceBound.z);
        particle.velocity += Vector3f(randomX, randomY, randomZ);
        particle.velocity += Cross(axis, particle.velocity);
        particle.position += particle.velocity * deltaTime;
        particle.size *= growth;
        info.bounds.Encapsulate(particle.position);
        particle.rotation += particle.angularVelocity * deltaTime;
        ++i;
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
