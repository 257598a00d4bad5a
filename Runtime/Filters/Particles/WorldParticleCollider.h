// The world particle collider: bounces the particles of the emitter on its game object off the
// physics world's colliders, one ray per moving particle per frame, and kills the particles
// that run out of energy or speed.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/MathSerializeTraits.h"

#include <cstdint>

struct ParticleSystemInfo;
struct RaycastHit;

class WorldParticleCollider : public Component
{
    VORIX_OBJECT_CLASS(WorldParticleCollider, Component)

public:
    // The layers the rays test, stored as a "BitField" of one word.
    struct LayerMask
    {
        uint32_t m_Bits = 0xFFFFFFFFu;
    };

    WorldParticleCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    void Reset() override;

    // The emitter's per-frame call after the animator: may move, bounce and kill particles and
    // grows the system's bounds by the bounced positions.
    void UpdateParticleCollisions(ParticleArray& particles, ParticleSystemInfo& info, float deltaTime);

    float GetMinKillVelocity() const { return m_MinKillVelocity; }
    void SetMinKillVelocity(float value) { m_MinKillVelocity = value; }
    float GetBounceFactor() const { return m_BounceFactor; }
    void SetBounceFactor(float value) { m_BounceFactor = value; }
    float GetCollisionEnergyLoss() const { return m_CollisionEnergyLoss; }
    void SetCollisionEnergyLoss(float value) { m_CollisionEnergyLoss = value; }
    uint32_t GetCollidesWith() const { return m_CollidesWith.m_Bits; }
    void SetCollidesWith(uint32_t mask) { m_CollidesWith.m_Bits = mask; }
    bool GetSendCollisionMessage() const { return m_SendCollisionMessage; }
    void SetSendCollisionMessage(bool value) { m_SendCollisionMessage = value; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Casts the particle's last step in world space; on a hit bounces the world velocity and
    // puts the world position just off the surface.
    bool CollideStep(const Vector3f& worldPosition, const Vector3f& worldStep, float size, Vector3f& velocity,
                     Vector3f& position, RaycastHit& hit) const;
    void SendCollisionMessages(const RaycastHit& hit);

    float m_MinKillVelocity = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    LayerMask m_CollidesWith;
    bool m_SendCollisionMessage = false;
};

template <>
struct SerializeTraits<WorldParticleCollider::LayerMask> : PlainMathSerializeTraits<WorldParticleCollider::LayerMask, 4>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    static void Transfer(WorldParticleCollider::LayerMask& value, TransferFunction& transfer)
    {
        transfer.TransferUInt32(value.m_Bits, "m_Bits");
    }
};

template <class TransferFunction> inline void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
