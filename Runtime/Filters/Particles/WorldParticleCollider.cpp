// The world particle collider's per-frame pass over the emitter's particles: one ray over each
// particle's last step, the bounce off the hit surface, the collision messages and the kills.
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Particles/ParticleSystemInfo.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"

#include <cmath>

namespace
{
// Shorter steps are not tested.
constexpr float kMinStepLength = 0.00001f;
// A bounced particle is put this many sizes off the surface.
constexpr float kSurfaceOffset = 0.51f;
} // namespace

// Sets the same defaults as the member initialisers in the header, so a change to a default has to
// be made in both places.
void WorldParticleCollider::Reset()
{
    Component::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

// Tests the path from the previous position to the current one and, on a hit, overwrites velocity
// and position. When it returns false both are left as they were, so the caller must not use the
// position then.
bool WorldParticleCollider::CollideStep(const Vector3f& worldPosition, const Vector3f& worldStep, float size,
                                        Vector3f& velocity, Vector3f& position, RaycastHit& hit) const
{
    const float length = Magnitude(worldStep);
    // This also keeps the division by the length below away from zero, for particles at rest and
    // for a delta time of 0.
    if (length < kMinStepLength)
        return false;
    const PhysicsManager* physics = GetPhysicsManagerIfExists();
    if (physics == nullptr)
        return false;
    // The ray starts where the particle was before the step, so a fast particle that has already
    // passed through a thin collider is still caught. The extra half size lets the particle's edge
    // hit before its centre does.
    const Ray ray(worldPosition - worldStep, worldStep / length);
    if (!physics->Raycast(ray, length + 0.5f * size, hit, m_CollidesWith.m_Bits))
        return false;
    // The factor scales the whole velocity, along the surface as well as across it. With factor
    // 0.5 and an upward normal, (3, -4, 0) becomes (1.5, -2, 0) and then (1.5, 2, 0).
    const Vector3f bounced = velocity * m_BounceFactor;
    velocity = bounced - hit.normal * (2.0f * Dot(bounced, hit.normal));
    position = hit.point + hit.normal * (kSurfaceOffset * size);
    return true;
}

// Tells the particles' own game object first, then the one that was hit. A hit without a collider
// still notifies the first, with a null object as data, and skips the second.
void WorldParticleCollider::SendCollisionMessages(const RaycastHit& hit)
{
    GameObject* self = GetGameObjectPtr();
    GameObject* other = hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr;
    const MessageIdentifier& message = GetEngineMessages().particleCollision;
    MessageData toSelf = MessageData::FromObject(other, EngineMessages::kGameObjectParameter);
    if (self != nullptr)
        self->SendNativeMessage(message, &toSelf);
    MessageData toOther = MessageData::FromObject(self, EngineMessages::kGameObjectParameter);
    if (other != nullptr)
        other->SendNativeMessage(message, &toOther);
}

// Expects positions that have already moved by velocity * deltaTime, because it works out the last
// step from the current velocity.
void WorldParticleCollider::UpdateParticleCollisions(ParticleArray& particles, ParticleSystemInfo& info,
                                                     float deltaTime)
{
    const bool worldSpace = info.useWorldSpace != 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    if (!worldSpace)
    {
        // The no-scale matrices keep lengths equal in both spaces, so the particle size and the
        // kill speed need no conversion.
        const Transform& transform = *GetGameObject().QueryComponent<Transform>();
        localToWorld = transform.GetLocalToWorldMatrixNoScale();
        worldToLocal = transform.GetWorldToLocalMatrixNoScale();
    }

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& particle = particles[i];
        const Vector3f step = particle.velocity * deltaTime;
        Vector3f worldPosition = particle.position;
        Vector3f worldStep = step;
        Vector3f velocity = particle.velocity;
        if (!worldSpace)
        {
            worldPosition = localToWorld.MultiplyPoint3(particle.position);
            worldStep = localToWorld.MultiplyVector3(step);
            velocity = localToWorld.MultiplyVector3(particle.velocity);
        }
        Vector3f position;
        RaycastHit hit;
        if (!CollideStep(worldPosition, worldStep, particle.size, velocity, position, hit))
        {
            ++i;
            continue;
        }
        if (!worldSpace)
        {
            velocity = worldToLocal.MultiplyVector3(velocity);
            position = worldToLocal.MultiplyPoint3(position);
        }
        // The bounce is stored before the messages go out, so a listener that reads the particles
        // finds the new values.
        particle.velocity = velocity;
        particle.position = position;

        if (m_SendCollisionMessage)
        {
            SendCollisionMessages(hit);
            // A script that received the message may have changed the emitter's particles.
            if (i >= particles.size())
                break;
        }
        // The element is looked up again because a listener that changes the array can leave the
        // earlier reference dangling.
        Particle& collided = particles[i];
        collided.energy -= m_CollisionEnergyLoss;
        // An energy of exactly 0 kills, but a speed equal to the limit survives, so the default
        // limit of 0 kills nothing by speed.
        if (collided.energy <= 0.0f || SqrMagnitude(collided.velocity) < m_MinKillVelocity * m_MinKillVelocity)
        {
            // The last particle takes the slot and is tested next.
            KillParticle(particles, i);
            continue;
        }
        // Only particles that bounced and survived grow the bounds, since the bounce moved them.
        info.bounds.Encapsulate(collided.position);
        ++i;
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)
