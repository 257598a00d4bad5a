// The capsule collider's kit radius and height, its axis direction and pose, reactions to
// its setters and its continuous-collision skeleton.
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"

#include <algorithm>
#include <cmath>

// Keeps a physics-kit capsule in step with a local radius, full height, axis direction and centre.
// GetGlobalExtents turns radius and height into kit dimensions, and GetWorldPose combines centre,
// direction and transform into the pose used for both static actors and bodies. Size and pose stay
// separate: the direction never changes the dimensions, and the scale never enters the pose's
// rotation or scale. After loading with a shape present, the setters run again to bring the shape
// up to date with the fields.
void CapsuleCollider::InitializeClass()
{
    RegisterTransformChangedHandler(ClassID::CapsuleCollider);
}

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

// The capsule spans the object's local bounds in y; without bounds it has radius 0.5 and
// height 1 at the origin. The direction is left as it is.
void CapsuleCollider::ResetFromContext()
{
    Collider::ResetFromContext();
    const AABB bounds = LocalBoundsOrUnitBox();
    const Vector3f& e = bounds.m_Extent;
    // Extents are half sizes, so the wider of x and z serves as the radius: extents (1, 2, 0.5)
    // give radius 1 and height 4.
    SetRadius(std::max(e.x, e.z));
    SetHeight(2.0f * e.y);
    SetCenter(bounds.m_Center);
}

void CapsuleCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    // Loading fills the fields without the setters, so an existing shape may still have the old
    // values. The setters are therefore called with unchanged values, and must not return early on
    // equality alone.
    if (GetShape() != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        SetDirection(m_Direction);
    }
    Collider::PostLoadAwake(mode);
}

// The radius follows the larger of the X and Z scales and the height the Y scale, whatever
// the direction.
void CapsuleCollider::GetGlobalExtents(float& radius, float& height) const
{
    const Vector3f scale = GetTransform().GetWorldScaleLossy();
    const float q = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    // The stored height includes both caps, while the kit wants the cylinder between them. Radius
    // 0.5 and height 2 under scale (2, 3, 1) give q = 1 and 6 - 2 = 4. With the default radius 0.5
    // and height 1 nothing is left at unit scale, so the minimum size applies.
    height = std::max(std::max(std::fabs(m_Height * scale.y), kMinimumShapeSize) - 2.0f * q, kMinimumShapeSize);
    radius = std::max(q, kMinimumShapeSize);
}

Quaternionf CapsuleCollider::GetDirectionRotation() const
{
    switch (m_Direction)
    {
    case 0:
        // A quarter turn about Z lays the Y axis along X; the sign does not matter, as both ends
        // of a capsule are alike.
        return AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI);
    case 2:
        return AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI);
    default:
        // A half turn about X only swaps the two ends, so the capsule stays on Y. Out-of-range
        // directions land here too.
        return AxisAngleToQuaternion(Vector3f::xAxis, kPI);
    }
}

Matrix4x4f CapsuleCollider::GetWorldPose() const
{
    const Transform& transform = GetTransform();
    Matrix4x4f pose;
    // The direction rotation stands on the right, so it acts in local space before the object's
    // rotation. The scale is 1 because the kit dimensions already contain the world scale.
    pose.SetTRMatrix(transform.TransformPoint(m_Center), transform.GetRotation() * GetDirectionRotation());
    return pose;
}

void CapsuleCollider::CreateShape()
{
    if (GetShape() != nullptr)
        ReleaseShape();
    PhysicsKit::CapsuleShapeDesc desc;
    GetGlobalExtents(desc.radius, desc.height);
    desc.flags = 0;
    CreateShapeFromDesc(desc, false);
}

void CapsuleCollider::UpdateShapeSize()
{
    // Both values are set together, because the kit height depends on the radius as well.
    float radius = 0.0f;
    float height = 0.0f;
    GetGlobalExtents(radius, height);
    PhysicsKit::CapsuleShape* capsule = GetShape()->isCapsule();
    capsule->setRadius(radius);
    capsule->setHeight(height);
}

bool CapsuleCollider::ComputeShapeToBodyMatrix(Transform& /*colliderTransform*/, Transform& bodyTransform,
                                               Matrix4x4f& out)
{
    return FinishShapeToBodyMatrix(GetWorldPose(), bodyTransform, out);
}

// The shape's world pose within its static actor; the same pose the actor would take.
void CapsuleCollider::SetStaticPoseFromTransform()
{
    if (GetShape() != nullptr)
        GetShape()->setGlobalPose(ToKitPose(GetWorldPose()));
}

void CapsuleCollider::SetRadius(float radius)
{
    ApplySize(m_Radius, radius);
}

void CapsuleCollider::SetHeight(float height)
{
    // An equal value skips only the dirty mark; the kit update below still runs, which
    // PostLoadAwake relies on.
    if (height != m_Height)
    {
        m_Height = height;
        SetDirty();
    }
    if (GetShape() == nullptr)
        return;
    float radius = 0.0f;
    float kitHeight = 0.0f;
    GetGlobalExtents(radius, kitHeight);
    // The kit radius does not depend on the stored height, so it can stay as it is.
    GetShape()->isCapsule()->setHeight(kitHeight);
    UpdateBodyMass();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction != m_Direction)
    {
        m_Direction = direction;
        SetDirty();
    }
    // Runs even for an equal direction. Only the pose is affected, so it is reported as a change
    // of the collider's own offset.
    TransformChanged(kOwnOffsetChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    ApplyCenter(m_Center, center);
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const float r = scale * m_Radius;
    const float h = scale * 0.5f * m_Height;
    // Point 0 is the bottom pole, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the top pole;
    // the triangles index this order.
    const Vector3f local[10] = {{0, -r - h, 0}, {-r, -h, 0}, {0, -h, -r}, {r, -h, 0}, {0, -h, r},
                                {-r, h, 0},     {0, h, -r},  {r, h, 0},   {0, h, r},  {0, r + h, 0}};
    Matrix4x4f offset;
    // Uses the same direction rotation as the shape's pose, so the skeleton lies along the same
    // axis. The centre is not multiplied by the scale argument.
    offset.SetTRMatrix(m_Center, GetDirectionRotation());
    Vector3f points[10];
    TransformPoints3(offset, local, points, 10);
    // Four triangles close the bottom, eight form the sides and four close the top.
    static constexpr uint32_t kTriangles[16][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 5, 6}, {1, 6, 2},
                                                   {2, 6, 7}, {2, 7, 3}, {3, 7, 8}, {3, 8, 4}, {4, 8, 5}, {4, 5, 1},
                                                   {9, 6, 5}, {9, 7, 6}, {9, 8, 7}, {9, 5, 8}};
    return CreateSkeletonFromMesh(points, 10, kTriangles, 16);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
