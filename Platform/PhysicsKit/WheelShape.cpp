// Raycast wheel: suspension spring and damper along the wheel's -Y, tyre forces from the
// slip along the rolling direction and across it, and the axle's spin.
#include "Platform/PhysicsKit/WheelShape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/ShapeBullet.h"

#include <algorithm>
#include <cmath>

namespace PhysicsKit
{

namespace
{

// Speed below which slip ratios are measured against this speed, so that they stay finite.
constexpr float kMinSlipSpeed = 0.5f;

struct ClosestGround : RayHitVisitor
{
    RaycastHit best;
    bool Visit(const RaycastHit& hit) override
    {
        if (best.shape == nullptr || hit.distance < best.distance)
            best = hit;
        return true;
    }
};

// Inverse of the mass a body shows to an impulse along direction at offset r from its centre.
float InverseEffectiveMass(const btRigidBody& body, const btVector3& r, const btVector3& direction)
{
    const btVector3 rn = r.cross(direction);
    return body.getInvMass() + rn.dot(body.getInvInertiaTensorWorld() * rn);
}

// The groups the wheel's ray may hit: those the wheel's own group collides with; never
// triggers, never its own body.
QueryFilter GroundFilter(Actor& actor, uint16_t group)
{
    QueryFilter filter;
    filter.excludeActor = &actor;
    filter.includeTriggers = false;
    filter.groups = 0;
    for (uint16_t g = 0; g < kCollisionGroupCount; ++g)
        if (actor.getScene().getGroupCollisionFlag(group, g))
            filter.groups |= 1u << g;
    return filter;
}

// The tyre's frame where the ray meets the ground: the rolling direction (the steered forward
// in the ground's plane) and the one across it, the contact's offset from the body's centre,
// the body the ground belongs to, and the contact's speed along both directions against it.
struct GroundFrame
{
    btVector3 point;
    btVector3 longitudal;
    btVector3 lateral;
    btVector3 r;
    const btRigidBody* other;
    float forwardSpeed;
    float sideSpeed;
};

GroundFrame MeasureGround(const btRigidBody& body, const RaycastHit& hit, const btVector3& forward)
{
    GroundFrame frame;
    frame.point = ToBullet(hit.worldImpact);
    const btVector3 normal = ToBullet(hit.worldNormal);
    frame.longitudal = forward - normal * forward.dot(normal);
    if (frame.longitudal.length2() < 1e-12f)
        frame.longitudal = forward;
    frame.longitudal.normalize();
    frame.lateral = normal.cross(frame.longitudal).normalized();

    frame.r = frame.point - body.getCenterOfMassPosition();
    btVector3 velocity = body.getVelocityInLocalPoint(frame.r);
    frame.other = btRigidBody::upcast(hit.shape->GetCollisionObject());
    if (frame.other != nullptr)
        velocity -= frame.other->getVelocityInLocalPoint(frame.point - frame.other->getCenterOfMassPosition());
    frame.forwardSpeed = velocity.dot(frame.longitudal);
    frame.sideSpeed = velocity.dot(frame.lateral);
    return frame;
}
} // namespace

WheelShape::WheelShape(Actor& actor, uint32_t id, const WheelShapeDesc& desc)
    : Shape(actor, id, desc), m_Radius(desc.radius), m_SuspensionTravel(desc.suspensionTravel),
      m_Suspension(desc.suspension), m_Longitudal(desc.longitudalTireForceFunction),
      m_Lateral(desc.lateralTireForceFunction), m_InverseWheelMass(desc.inverseWheelMass),
      m_WheelFlags(desc.wheelFlags), m_MotorTorque(desc.motorTorque), m_BrakeTorque(desc.brakeTorque),
      m_SteerAngle(desc.steerAngle)
{
}

std::unique_ptr<btCollisionShape> WheelShape::CreateCollisionShape() const
{
    return nullptr;
}

Shape* WheelShape::getContact(WheelContactData& data) const
{
    if (m_ContactShape != nullptr)
        data = m_Contact;
    return m_ContactShape;
}

void WheelShape::ForgetContact(const Shape& shape)
{
    if (m_ContactShape == &shape)
        m_ContactShape = nullptr;
}

void WheelShape::Simulate(float dt)
{
    Actor& actor = getActor();
    btRigidBody& body = *actor.GetBody().body;
    const float inertia = m_Radius * m_Radius / std::max(m_InverseWheelMass, 1e-12f);
    // A sleeping body keeps its last contact; a kinematic one has no suspension to drive.
    if (!body.isActive() || dt <= 0.0f)
        return;
    m_ContactShape = nullptr;
    if (actor.IsKinematic())
        return;

    const btTransform frame = actor.GetBody().ActorPose() * GetBullet().localPose;
    const btVector3 up = frame.getBasis().getColumn(1);
    const btQuaternion steer(up, m_SteerAngle);
    const btVector3 forward = quatRotate(steer, frame.getBasis().getColumn(2));
    ClosestGround ground;
    actor.getScene().GetQuery().Raycast({FromBullet(frame.getOrigin()), FromBullet(-up)}, m_SuspensionTravel + m_Radius,
                                        GroundFilter(actor, getGroup()), ground);
    if (ground.best.shape == nullptr)
    {
        // In the air the axle only follows motor and brake.
        DriveAxle(dt, inertia);
        m_LastCompression = -1.0f;
        return;
    }

    const float position = std::clamp(ground.best.distance - m_Radius, 0.0f, m_SuspensionTravel);
    const float load = SuspensionLoad(position, dt);
    const GroundFrame contact = MeasureGround(body, ground.best, forward);
    // Motor and brake act on the axle first, so that the tyre sees this substep's spin.
    DriveAxle(dt, inertia);
    const TyreForces tyre = ComputeTyreForces(contact.forwardSpeed, contact.sideSpeed, load,
                                              InverseEffectiveMass(body, contact.r, contact.longitudal),
                                              InverseEffectiveMass(body, contact.r, contact.lateral), dt, inertia);

    const btVector3 impulse =
        (up * load + contact.longitudal * tyre.longitudalForce + contact.lateral * tyre.lateralForce) * dt;
    body.applyImpulse(impulse, contact.r);
    if (contact.other != nullptr && !contact.other->isStaticOrKinematicObject())
        const_cast<btRigidBody*>(contact.other)
            ->applyImpulse(-impulse, contact.point - contact.other->getCenterOfMassPosition());

    // A braked (locked) axle stays locked; otherwise the tyre force turns it back.
    if (m_AxleSpeed != 0.0f || m_BrakeTorque == 0.0f)
        m_AxleSpeed -= tyre.longitudalForce * m_Radius * dt / inertia;

    m_ContactShape = ground.best.shape;
    m_Contact.contactPoint = ground.best.worldImpact;
    m_Contact.contactNormal = ground.best.worldNormal;
    m_Contact.longitudalDirection = FromBullet(contact.longitudal);
    m_Contact.lateralDirection = FromBullet(contact.lateral);
    m_Contact.contactForce = load;
    m_Contact.longitudalSlip = tyre.longitudalSlip;
    m_Contact.lateralSlip = tyre.lateralSlip;
    m_Contact.contactPosition = position;
}

void WheelShape::DriveAxle(float dt, float inertia)
{
    m_AxleSpeed += m_MotorTorque * dt / inertia;
    const float brake = m_BrakeTorque * dt / inertia;
    m_AxleSpeed = std::fabs(m_AxleSpeed) <= brake ? 0.0f : m_AxleSpeed - std::copysign(brake, m_AxleSpeed);
}

float WheelShape::SuspensionLoad(float position, float dt)
{
    const float compression = m_SuspensionTravel - position;
    const float compressionSpeed = m_LastCompression >= 0.0f ? (compression - m_LastCompression) / dt : 0.0f;
    m_LastCompression = compression;
    return std::max(0.0f, m_Suspension.spring * (compression - m_Suspension.targetValue * m_SuspensionTravel) +
                              m_Suspension.damper * compressionSpeed);
}

WheelShape::TyreForces WheelShape::ComputeTyreForces(float forwardSpeed, float sideSpeed, float load,
                                                     float longitudalInverseMass, float lateralInverseMass, float dt,
                                                     float inertia) const
{
    TyreForces tyre;
    const float slipVelocity = m_AxleSpeed * m_Radius - forwardSpeed;
    tyre.longitudalSlip = (m_WheelFlags & kWheelLongitudalSlipVelocity)
                              ? slipVelocity
                              : slipVelocity / std::max(std::fabs(forwardSpeed), kMinSlipSpeed);
    tyre.lateralSlip = (m_WheelFlags & kWheelLateralSlipVelocity)
                           ? -sideSpeed
                           : std::atan2(-sideSpeed, std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
    if (load <= 0.0f)
        return tyre;
    // Friction never takes more than it needs to stop the slip within the substep.
    // A locked axle does not turn with the tyre force, so only the body's mass takes it.
    const bool locked = m_AxleSpeed == 0.0f && m_BrakeTorque > 0.0f;
    const float axleShare = locked ? 0.0f : m_Radius * m_Radius / inertia;
    const float longitudalLimit = std::fabs(slipVelocity) / (longitudalInverseMass + axleShare) / dt;
    const float lateralLimit = std::fabs(sideSpeed) / lateralInverseMass / dt;
    tyre.longitudalForce = std::clamp(m_Longitudal.evaluate(tyre.longitudalSlip), -longitudalLimit, longitudalLimit);
    tyre.lateralForce = std::clamp(m_Lateral.evaluate(tyre.lateralSlip), -lateralLimit, lateralLimit);
    return tyre;
}

} // namespace PhysicsKit
