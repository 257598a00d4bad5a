// The wheel collider's kit wheel: its descriptor from the settings, the setters that push each
// value into a live wheel and wake the body, the read-backs of spin and ground contact, and the
// re-posing after transform changes.
#include "Runtime/Dynamics/WheelCollider.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/WheelShape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// The component keeps the wheel's settings in its members and mirrors them into a kit wheel, which
// exists only while there is an attached rigid body. CreateShape builds that wheel from the
// members, and the setters store a value first and then push it into a live wheel, so a wheel made
// later gets the same settings. Motor torque, brake torque and steering have no member and are
// lost with the kit wheel. Radius and suspension travel are scaled by the world Y scale on their
// way to the kit.
constexpr float kMinimumValue = 0.00001f;
// Twenty steps of 0.02 s, as a single-precision product.
constexpr float kWakeCounter = 20.0f * 0.02f;
// The frictionless material that the physics manager creates second.
constexpr uint16_t kFrictionlessMaterialIndex = 2;
// Slips measured as velocities along and across the tyre.
constexpr uint32_t kWheelFlags = PhysicsKit::kWheelLateralSlipVelocity | PhysicsKit::kWheelLongitudalSlipVelocity;
constexpr float kDegreesToRadians = 2.0f * kPI / 360.0f;
// The force peaks at 20000 at slip 1 and levels off at 10000 from slip 2, with stiffness 1. Both
// tyre directions start with this curve.
const WheelFrictionCurve kDefaultFriction{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

// The descriptor is filled by position, so the order here must match the order of its fields.
PhysicsKit::TireFunctionDesc ToKitTireFunction(const WheelFrictionCurve& curve)
{
    return {curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue, curve.stiffnessFactor};
}

PhysicsKit::SpringDesc ToKitSuspension(const JointSpring& spring)
{
    return {spring.spring, spring.damper, spring.targetPosition};
}

// The comparison is exact, so that any real change marks the component dirty and setting the same
// spring again does not.
bool SameSpring(const JointSpring& a, const JointSpring& b)
{
    return a.spring == b.spring && a.damper == b.damper && a.targetPosition == b.targetPosition;
}

// The handler is registered for the wheel collider's class ID, which is what makes the unchecked
// cast valid. The message carries the mask of what changed.
void WheelTransformChanged(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<WheelCollider*>(receiver)->TransformChanged(data->GetInt());
}
} // namespace

void WheelCollider::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::WheelCollider, GetEngineMessages().transformChanged,
                                       &WheelTransformChanged, IntParameter);
}

// Writes the members directly, so a live kit wheel does not see these values until they are pushed
// or the shape is made again.
void WheelCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f::zero;
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = kDefaultFriction;
    m_SidewaysFriction = kDefaultFriction;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

// The wheel's radius is the half height of the object's local bounds, its suspension a tenth
// of it; without bounds radius 1 at the origin.
void WheelCollider::ResetFromContext()
{
    Collider::ResetFromContext();
    AABB bounds;
    // The fallback extent of 1 along Y gives radius 1 and suspension distance 0.1, the same as
    // Reset.
    if (!GetObjectLocalBounds(*this, bounds))
        bounds = AABB(Vector3f::zero, Vector3f(0.0f, 1.0f, 0.0f));
    // The setters are used here instead of the members, so that a live wheel follows at once.
    SetCenter(bounds.m_Center);
    SetRadius(bounds.m_Extent.y);
    SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    SetForwardFriction(kDefaultFriction);
    SetSidewaysFriction(kDefaultFriction);
}

// Loading has already written the members, so each setter gets its own stored value. That marks
// nothing dirty but still pushes the value into the live wheel. Without a shape there is nothing
// to push to.
void WheelCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    if (GetShape() != nullptr)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Collider::PostLoadAwake(mode);
}

// Returns null when there is no shape or the shape is not a wheel. The setters and read-backs here
// take null to mean that there is no live wheel.
PhysicsKit::WheelShape* WheelCollider::GetWheelShape() const
{
    return GetShape() != nullptr ? GetShape()->isWheel() : nullptr;
}

// Called after each change to the live wheel, because a sleeping body would not react to the new
// value. The counter keeps it awake for 0.4 s.
void WheelCollider::WakeBody()
{
    if (GetShape() != nullptr)
        GetShape()->getActor().wakeUp(kWakeCounter);
}

// The absolute value makes mirrored objects work: radius 0.4 under a Y scale of -2 gives 0.8. The
// lower limit keeps the radius above 0 when the setting or the scale is 0.
float WheelCollider::GetGlobalRadius() const
{
    return std::max(std::fabs(m_Radius * GetTransform().GetWorldScaleLossy().y), kMinimumValue);
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    return std::max(std::fabs(m_SuspensionDistance * GetTransform().GetWorldScaleLossy().y), kMinimumValue);
}

void WheelCollider::CreateShape()
{
    // The old shape goes first, even if no new one can be made below.
    if (GetShape() != nullptr)
        ReleaseShape();
    PhysicsKit::WheelShapeDesc desc;
    desc.radius = GetGlobalRadius();
    desc.suspensionTravel = GetGlobalSuspensionDistance();
    desc.suspension = ToKitSuspension(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToKitTireFunction(m_ForwardFriction);
    desc.lateralTireForceFunction = ToKitTireFunction(m_SidewaysFriction);
    // The limit avoids a division by 0: a stored mass of 0 gives an inverse of 100000.
    desc.inverseWheelMass = 1.0f / std::max(m_Mass, kMinimumValue);
    desc.wheelFlags = kWheelFlags;
    desc.materialIndex = kFrictionlessMaterialIndex;
    // A wheel is never a trigger.
    SetIsTrigger(false);
    // The check comes before the kit is asked for anything, so a wheel without a body ends up with
    // no shape and a logged error.
    if (FindAttachedRigidbody() == nullptr)
    {
        ErrorString("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    CreateShapeFromDesc(desc, true);
}

// Only the radius and the travel depend on the object's scale, so these two are worked out again
// and the other settings stay.
void WheelCollider::UpdateShapeSize()
{
    PhysicsKit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return;
    wheel->setRadius(GetGlobalRadius());
    wheel->setSuspensionTravel(GetGlobalSuspensionDistance());
    WakeBody();
}

bool WheelCollider::ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeToBodyMatrixWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void WheelCollider::SetStaticPoseFromTransform()
{
    SetStaticPoseFromTransformWithCenter(m_Center);
}

// Does nothing without a shape or while collider transform messages are switched off. SetCenter
// comes through here too, so the same conditions apply to it.
void WheelCollider::TransformChanged(int32_t mask)
{
    if (GetShape() == nullptr || !ColliderTransformMessagesEnabled())
        return;
    MoveShapeWithTransform(mask);
    WakeBody();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
    {
        m_Center = center;
        SetDirty();
    }
    // The shape is posed again even when the centre is unchanged, which PostLoadAwake depends on.
    // The scale bit is left out because the centre affects only the pose.
    if (GetShape() != nullptr)
        TransformChanged(Transform::PositionChanged | Transform::RotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
    {
        m_Radius = radius;
        SetDirty();
    }
    // The push stands outside the comparison, so setting an equal value still refreshes the live
    // wheel. The other setters of stored values follow the same pattern.
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The kit gets the scaled radius, while the member keeps the unscaled one.
        wheel->setRadius(GetGlobalRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
    {
        m_SuspensionDistance = distance;
        SetDirty();
    }
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setSuspensionTravel(GetGlobalSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (!SameSpring(spring, m_SuspensionSpring))
    {
        m_SuspensionSpring = spring;
        SetDirty();
    }
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setSuspension(ToKitSuspension(m_SuspensionSpring));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (mass != m_Mass)
    {
        // The limited value is what gets stored, so after SetMass(0) the mass reads back as
        // 0.00001.
        m_Mass = std::max(mass, kMinimumValue);
        SetDirty();
    }
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The kit works with the inverse: a mass of 4 is passed on as 0.25.
        wheel->setInverseWheelMass(1.0f / m_Mass);
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_ForwardFriction)
    {
        m_ForwardFriction = curve;
        SetDirty();
    }
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // Forward friction acts along the tyre, which the kit calls longitudal. Sideways friction
        // goes to the lateral function.
        wheel->setLongitudalTireForceFunction(ToKitTireFunction(m_ForwardFriction));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_SidewaysFriction)
    {
        m_SidewaysFriction = curve;
        SetDirty();
    }
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setLateralTireForceFunction(ToKitTireFunction(m_SidewaysFriction));
        WakeBody();
    }
}

// The torque is held by the kit wheel alone. Without one the call has no effect, and after the
// shape is made again the torque has to be set again.
void WheelCollider::SetMotorTorque(float torque)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setMotorTorque(torque);
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    return wheel != nullptr ? wheel->getMotorTorque() : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setBrakeTorque(torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    return wheel != nullptr ? wheel->getBrakeTorque() : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The kit takes radians, so 30 degrees become about 0.5236.
        wheel->setSteerAngle(degrees * kDegreesToRadians);
        WakeBody();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    // Turns the kit's radians back into degrees: 0.5236 * 0.5 / pi * 360 is about 30.
    return wheel != nullptr ? wheel->getSteerAngle() * 0.5f / kPI * 360.0f : 0.0f;
}

float WheelCollider::GetRpm() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    // The axle speed is in radians per second. Dividing by 2 pi gives turns per second, and 60
    // turns that into rpm.
    return wheel != nullptr ? wheel->getAxleSpeed() / (2.0f * kPI) * 60.0f : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    PhysicsKit::WheelContactData contact;
    // The kit returns the touched shape, or null while the wheel is in the air. The contact
    // details are not needed here.
    return wheel != nullptr && wheel->getContact(contact) != nullptr;
}

// Fills in the hit only after both checks have passed, so on false the caller's structure is
// unchanged.
bool WheelCollider::GetGroundHit(WheelGroundHit& hit) const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return false;
    PhysicsKit::WheelContactData contact;
    const PhysicsKit::Shape* ground = wheel->getContact(contact);
    if (ground == nullptr)
        return false;
    hit.point = FromKit(contact.contactPoint);
    hit.normal = FromKit(contact.contactNormal);
    hit.forwardDir = FromKit(contact.longitudalDirection);
    hit.sidewaysDir = FromKit(contact.lateralDirection);
    hit.force = contact.contactForce;
    // Both slips are velocities and not ratios, because of the flags the wheel was created with.
    hit.forwardSlip = contact.longitudalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    // The shape's userData must point to its Collider, the same rule that the trigger records rely
    // on.
    hit.collider = static_cast<Collider*>(ground->userData);
    return true;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)
