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

    QueryFilter filter;
    filter.excludeActor = &actor;
    filter.includeTriggers = false;
    filter.groups = 0;
    for (uint16_t g = 0; g < kCollisionGroupCount; ++g)
        if (actor.getScene().getGroupCollisionFlag(getGroup(), g))
            filter.groups |= 1u << g;
    ClosestGround ground;
    actor.getScene().GetQuery().Raycast({FromBullet(frame.getOrigin()), FromBullet(-up)}, m_SuspensionTravel + m_Radius,
                                        filter, ground);

    if (ground.best.shape == nullptr)
    {
        // In the air the axle only follows motor and brake.
        m_AxleSpeed += m_MotorTorque * dt / inertia;
        const float brake = m_BrakeTorque * dt / inertia;
        m_AxleSpeed = std::fabs(m_AxleSpeed) <= brake ? 0.0f : m_AxleSpeed - std::copysign(brake, m_AxleSpeed);
        m_LastCompression = -1.0f;
        return;
    }

    const btVector3 point = ToBullet(ground.best.worldImpact);
    const btVector3 normal = ToBullet(ground.best.worldNormal);
    const float position = std::clamp(ground.best.distance - m_Radius, 0.0f, m_SuspensionTravel);
    const float compression = m_SuspensionTravel - position;
    const float compressionSpeed = m_LastCompression >= 0.0f ? (compression - m_LastCompression) / dt : 0.0f;
    m_LastCompression = compression;
    const float load = std::max(0.0f, m_Suspension.spring * (compression - m_Suspension.targetValue * m_SuspensionTravel) +
                                          m_Suspension.damper * compressionSpeed);

    btVector3 longitudal = forward - normal * forward.dot(normal);
    if (longitudal.length2() < 1e-12f)
        longitudal = forward;
    longitudal.normalize();
    const btVector3 lateral = normal.cross(longitudal).normalized();

    const btVector3 r = point - body.getCenterOfMassPosition();
    btVector3 velocity = body.getVelocityInLocalPoint(r);
    const btRigidBody* other = btRigidBody::upcast(ground.best.shape->GetCollisionObject());
    if (other != nullptr)
        velocity -= other->getVelocityInLocalPoint(point - other->getCenterOfMassPosition());
    const float forwardSpeed = velocity.dot(longitudal);
    const float sideSpeed = velocity.dot(lateral);

    // Motor and brake act on the axle first, so that the tyre sees this substep's spin.
    m_AxleSpeed += m_MotorTorque * dt / inertia;
    const float brake = m_BrakeTorque * dt / inertia;
    m_AxleSpeed = std::fabs(m_AxleSpeed) <= brake ? 0.0f : m_AxleSpeed - std::copysign(brake, m_AxleSpeed);
    const float slipVelocity = m_AxleSpeed * m_Radius - forwardSpeed;
    const float longitudalSlip = (m_WheelFlags & kWheelLongitudalSlipVelocity)
                                     ? slipVelocity
                                     : slipVelocity / std::max(std::fabs(forwardSpeed), kMinSlipSpeed);
    const float lateralSlip = (m_WheelFlags & kWheelLateralSlipVelocity)
                                  ? -sideSpeed
                                  : std::atan2(-sideSpeed, std::max(std::fabs(forwardSpeed), kMinSlipSpeed));

    float longitudalForce = 0.0f;
    float lateralForce = 0.0f;
    if (load > 0.0f)
    {
        // Friction never takes more than it needs to stop the slip within the substep.
        // A locked axle does not turn with the tyre force, so only the body's mass takes it.
        const bool locked = m_AxleSpeed == 0.0f && m_BrakeTorque > 0.0f;
        const float axleShare = locked ? 0.0f : m_Radius * m_Radius / inertia;
        const float longitudalLimit =
            std::fabs(slipVelocity) / (InverseEffectiveMass(body, r, longitudal) + axleShare) / dt;
        const float lateralLimit = std::fabs(sideSpeed) / InverseEffectiveMass(body, r, lateral) / dt;
        longitudalForce = std::clamp(m_Longitudal.evaluate(longitudalSlip), -longitudalLimit, longitudalLimit);
        lateralForce = std::clamp(m_Lateral.evaluate(lateralSlip), -lateralLimit, lateralLimit);
    }

    const btVector3 impulse = (up * load + longitudal * longitudalForce + lateral * lateralForce) * dt;
    body.applyImpulse(impulse, r);
    if (other != nullptr && !other->isStaticOrKinematicObject())
        const_cast<btRigidBody*>(other)->applyImpulse(-impulse, point - other->getCenterOfMassPosition());

    // A braked (locked) axle stays locked; otherwise the tyre force turns it back.
    if (m_AxleSpeed != 0.0f || m_BrakeTorque == 0.0f)
        m_AxleSpeed -= longitudalForce * m_Radius * dt / inertia;

    m_ContactShape = ground.best.shape;
    m_Contact.contactPoint = ground.best.worldImpact;
    m_Contact.contactNormal = ground.best.worldNormal;
    m_Contact.longitudalDirection = FromBullet(longitudal);
    m_Contact.lateralDirection = FromBullet(lateral);
    m_Contact.contactForce = load;
    m_Contact.longitudalSlip = longitudalSlip;
    m_Contact.lateralSlip = lateralSlip;
    m_Contact.contactPosition = position;
}

} // namespace PhysicsKit
