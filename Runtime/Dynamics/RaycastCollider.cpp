// The raycast collider's thin kit capsule, its pose along the game object's negative Y axis
// and its reactions to length, centre and transform changes.
#include "Runtime/Dynamics/RaycastCollider.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumLength = 0.00001f;
constexpr float kSegmentRadius = 0.00001f;
// Triggers get a radius that overlap tests can find.
constexpr float kTriggerRadius = 0.05f;
// The kit's capsule flag that marks a swept segment.
constexpr uint32_t kSweptCapsuleFlag = 1;

void RaycastColliderTransformChanged(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<RaycastCollider*>(receiver)->TransformChanged(data->GetInt());
}
} // namespace

void RaycastCollider::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::RaycastCollider, GetEngineMessages().transformChanged,
                                       &RaycastColliderTransformChanged, IntParameter);
}

void RaycastCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f::zero;
    m_Length = 1.0f;
}

// The ray is as long as the object's local bounds are half high; without bounds it is 1 long
// from the origin.
void RaycastCollider::ResetFromContext()
{
    Collider::ResetFromContext();
    AABB bounds;
    if (!GetObjectLocalBounds(*this, bounds))
        bounds = AABB(Vector3f::zero, Vector3f(0.0f, 1.0f, 0.0f));
    SetLength(bounds.m_Extent.y);
    SetCenter(bounds.m_Center);
}

void RaycastCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    if (GetShape() != nullptr)
    {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Collider::PostLoadAwake(mode);
}

float RaycastCollider::GetGlobalLength() const
{
    return std::max(std::fabs(m_Length * GetTransform().GetWorldScaleLossy().y), kMinimumLength);
}

// The transform scales the unscaled half length into place.
Matrix4x4f RaycastCollider::GetWorldMatrix() const
{
    const Transform& transform = GetTransform();
    const Vector3f middle(m_Center.x, m_Center.y - m_Length * 0.5f, m_Center.z);
    Matrix4x4f pose;
    pose.SetTRMatrix(transform.TransformPoint(middle),
                     transform.GetRotation() * AxisAngleToQuaternion(Vector3f::xAxis, kPI));
    return pose;
}

void RaycastCollider::CreateShape()
{
    if (GetShape() != nullptr)
        ReleaseShape();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.radius = GetIsTrigger() ? kTriggerRadius : kSegmentRadius;
    desc.height = GetGlobalLength();
    desc.flags |= kSweptCapsuleFlag;
    CreateShapeFromDesc(desc, false);
}

void RaycastCollider::UpdateShapeSize()
{
    if (GetShape() != nullptr)
        GetShape()->isCapsule()->setHeight(GetGlobalLength());
}

bool RaycastCollider::ComputeShapeToBodyMatrix(Transform& /*colliderTransform*/, Transform& bodyTransform,
                                               Matrix4x4f& out)
{
    return FinishShapeToBodyMatrix(GetWorldMatrix(), bodyTransform, out);
}

void RaycastCollider::SetStaticPoseFromTransform()
{
    if (GetShape() != nullptr)
        GetShape()->setGlobalPose(ToKitPose(GetWorldMatrix()));
}

void RaycastCollider::SetLength(float length)
{
    if (length != m_Length)
    {
        m_Length = length;
        SetDirty();
    }
    UpdateShapeSize();
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
    {
        m_Center = center;
        SetDirty();
    }
    if (GetShape() != nullptr)
        TransformChanged(Transform::PositionChanged | Transform::RotationChanged);
}

void RaycastCollider::TransformChanged(int32_t mask)
{
    if (GetShape() == nullptr || !ColliderTransformMessagesEnabled())
        return;
    MoveShapeWithTransform(mask);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)
