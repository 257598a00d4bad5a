// The joint base: the kit joint's life cycle, the actors and break limits of its descriptor,
// and the conversion of the anchor and axis into the per-actor frames of the kit.
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"

#include <cfloat>
#include <cmath>

namespace
{
// The kit takes the largest finite float for "never breaks".
float KitBreakLimit(float limit)
{
    return std::isinf(limit) && limit > 0.0f ? FLT_MAX : limit;
}

// Makes sure the body's actor is in the main scene at the transform's pose.
PhysicsKit::Actor* PrepareActor(Rigidbody& body)
{
    body.Create(true);
    body.SetPoseFromTransform();
    return body.GetActor();
}
} // namespace

Joint::~Joint()
{
    ReleaseJoint();
}

Transform& Joint::GetTransform() const
{
    return *GetGameObject().QueryComponent<Transform>();
}

void Joint::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    if (IsActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const Rigidbody* own = gameObject->QueryComponent<Rigidbody>();
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

// The anchor sits in the middle of the top face of the object's local bounds; without bounds
// (or a game object, on the first reset) at the origin.
void Joint::Reset()
{
    Component::Reset();
    AABB bounds;
    m_Anchor = GetObjectLocalBounds(*this, bounds) ? Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f)
                                                   : Vector3f::zero;
    m_Axis = Vector3f::xAxis;
}

// The frames stay marked as set up; without a kit joint the next creation computes them again
// from the poses of that time.
void Joint::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    ReleaseJoint();
}

void Joint::ReleaseJoint()
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit::Joint& joint = *m_Joint;
    m_Joint = nullptr;
    joint.getScene().releaseJoint(joint);
}

void Joint::SetConnectedBody(int32_t instanceID)
{
    if (instanceID != m_ConnectedBody.GetInstanceID())
    {
        m_ConnectedBody = PPtr<Rigidbody>::FromInstanceID(instanceID);
        SetDirty();
    }
    if (IsActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    SetDirty();
    m_BreakForce = force;
    if (m_Joint != nullptr)
        m_Joint->setBreakable(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    SetDirty();
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->setBreakable(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
}

Rigidbody* Joint::GetActiveConnectedBody() const
{
    Rigidbody* body = GetConnectedBody();
    return body != nullptr && body->IsActive() ? body : nullptr;
}

void Joint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f::xAxis : m_Axis;
    normal = Cross(-m_Anchor, axis);
    OrthoNormalizeVectors(axis, normal);
    Transform& transform = GetTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
}

// Each frame is relative to its actor's pose (rotation only, no scale); the world side takes
// the world frame itself. A connected body that does not take part in the joint (inactive)
// is the world here too, as it is for the actor slot.
void Joint::FillAnchorsAndAxes(PhysicsKit::JointDesc& desc, int parts)
{
    Vector3f anchor;
    Vector3f axis;
    Vector3f normal;
    CalculateWorldFrame(anchor, axis, normal);
    Transform& own = GetTransform();
    Rigidbody* connected = GetActiveConnectedBody();
    Transform* other = connected != nullptr ? &connected->GetTransform() : nullptr;
    if ((parts & kFrameAnchor) != 0)
    {
        desc.localAnchor[0] = ToKit(own.InverseTransformDirection(anchor - own.GetPosition()));
        desc.localAnchor[1] =
            ToKit(other != nullptr ? other->InverseTransformDirection(anchor - other->GetPosition()) : anchor);
    }
    if ((parts & kFrameAxes) != 0)
    {
        desc.localAxis[0] = ToKit(own.InverseTransformDirection(axis));
        desc.localNormal[0] = ToKit(own.InverseTransformDirection(normal));
        desc.localAxis[1] = ToKit(other != nullptr ? other->InverseTransformDirection(axis) : axis);
        desc.localNormal[1] = ToKit(other != nullptr ? other->InverseTransformDirection(normal) : normal);
    }
}

bool Joint::SetupJointDesc(PhysicsKit::JointDesc& desc, bool swapBodies, bool* framesFilled)
{
    if (framesFilled != nullptr)
        *framesFilled = false;
    desc.maxForce = KitBreakLimit(m_BreakForce);
    desc.maxTorque = KitBreakLimit(m_BreakTorque);
    desc.userData = static_cast<Object*>(this);
    GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (own == nullptr)
        return false;
    PhysicsKit::Actor* ownActor = PrepareActor(*own);
    if (ownActor == nullptr)
        return false;
    Rigidbody* connected = GetActiveConnectedBody();
    PhysicsKit::Actor* connectedActor = connected != nullptr ? PrepareActor(*connected) : nullptr;

    const int ownSlot = swapBodies ? 1 : 0;
    const bool changed = desc.actor[ownSlot] != ownActor || desc.actor[1 - ownSlot] != connectedActor;
    desc.actor[ownSlot] = ownActor;
    desc.actor[1 - ownSlot] = connectedActor;
    // New actors need a new kit joint.
    if (changed)
        ReleaseJoint();
    if (!m_DidSetupAxes || m_Joint == nullptr)
    {
        FillAnchorsAndAxes(desc, kFrameAnchorAndAxes);
        m_DidSetupAxes = true;
        if (framesFilled != nullptr)
            *framesFilled = true;
    }
    return true;
}
