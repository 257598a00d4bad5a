// The particle animator: ages and moves the particles of the emitter on its game object each
// frame (colour keys, force, damping, random force, rotation about an axis, growth, spin), rebuilds
// the system's bounds, and destroys its game object when the system has run out and autodestruct
// is on.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct ParticleSystemInfo;

class ParticleAnimator : public Component
{
    VORIX_OBJECT_CLASS(ParticleAnimator, Component)

public:
    static constexpr int kColorKeyCount = 5;

    ParticleAnimator(BaseAllocator* allocator, ObjectCreationMode mode);

    // Called by the emitter's update after emission.
    void UpdateAnimator(ParticleArray& particles, ParticleSystemInfo& info, float deltaTime);
    // Whether an empty system is finished and its game object is to go.
    bool WouldAutodestruct(const ParticleSystemInfo& info) const;

    bool GetDoesAnimateColor() const { return m_DoesAnimateColor; }
    void SetDoesAnimateColor(bool value) { m_DoesAnimateColor = value; }
    // Key 0 is a particle's colour at birth, key 4 at death.
    ColorRGBA32 GetColorAnimation(int index) const { return m_ColorAnimation[index]; }
    void SetColorAnimation(int index, ColorRGBA32 color) { m_ColorAnimation[index] = color; }
    const Vector3f& GetWorldRotationAxis() const { return m_WorldRotationAxis; }
    void SetWorldRotationAxis(const Vector3f& value) { m_WorldRotationAxis = value; }
    const Vector3f& GetLocalRotationAxis() const { return m_LocalRotationAxis; }
    void SetLocalRotationAxis(const Vector3f& value) { m_LocalRotationAxis = value; }
    float GetSizeGrow() const { return m_SizeGrow; }
    void SetSizeGrow(float value) { m_SizeGrow = value; }
    const Vector3f& GetRndForce() const { return m_RndForce; }
    void SetRndForce(const Vector3f& value) { m_RndForce = value; }
    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& value) { m_Force = value; }
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value) { m_Damping = value; }
    bool GetStopSimulation() const { return m_StopSimulation; }
    void SetStopSimulation(bool value) { m_StopSimulation = value; }
    bool GetAutodestruct() const { return m_Autodestruct != kAutodestructOff; }
    // Switching on keeps a system that already had particles armed.
    void SetAutodestruct(bool value);

    // The animator's generator of random force (seed 2).
    static XorshiftRandom& GetRandom();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    enum AutodestructState : uint8_t
    {
        kAutodestructOff = 0,
        kAutodestructOn = 1,
        // On, and the system has had particles since.
        kAutodestructArmed = 2,
    };

    void Animate(ParticleArray& particles, ParticleSystemInfo& info, float deltaTime);
    Vector3f FrameRotationAxis(bool worldSpace, float deltaTime) const;

    bool m_DoesAnimateColor = true;
    ColorRGBA32 m_ColorAnimation[kColorKeyCount];
    Vector3f m_WorldRotationAxis = Vector3f::zero;
    Vector3f m_LocalRotationAxis = Vector3f::zero;
    float m_SizeGrow = 0.0f;
    Vector3f m_RndForce = Vector3f::zero;
    Vector3f m_Force = Vector3f::zero;
    float m_Damping = 1.0f;
    bool m_StopSimulation = false;
    uint8_t m_Autodestruct = kAutodestructOff;
};

template <class TransferFunction> inline void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kColorNames[kColorKeyCount] = {
        "colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]", "colorAnimation[4]"};
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < kColorKeyCount; ++i)
        transfer.Transfer(m_ColorAnimation[i], kColorNames[i], 2048);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", 2048);
    transfer.Transfer(m_RndForce, "rndForce", 2048);
    transfer.Transfer(m_Force, "force", 2048);
    transfer.Transfer(m_Damping, "damping", 2048);
    transfer.Transfer(m_StopSimulation, "stopSimulation", 1);
    // Stored as a flag; reading it back keeps an armed state armed.
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if (transfer.IsReading())
        SetAutodestruct(autodestruct);
}
