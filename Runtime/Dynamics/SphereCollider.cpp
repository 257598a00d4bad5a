// The sphere collider's kit radius, pose, reactions to radius and centre changes and its
// continuous-collision skeleton.
#include "Runtime/Dynamics/SphereCollider.h"

#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/SphereShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

// Keeps a kit sphere matched to a local radius and centre. CreateShape and UpdateShapeSize both
// take their size from GetGlobalRadius, so a new shape and a resized one agree. CreateShape leaves
// the centre out of the descriptor; the two pose methods hand it to the base class instead.
void SphereCollider::InitializeClass()
{
    RegisterTransformChangedHandler(ClassID::SphereCollider);
}

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f::zero;
}

// The sphere reaches the largest half extent of the object's local bounds; without them it
// is the sphere of radius 0.5 at the origin.
void SphereCollider::ResetFromContext()
{
    Collider::ResetFromContext();
    const AABB bounds = LocalBoundsOrUnitBox();
    const Vector3f& e = bounds.m_Extent;
    // Extents (1, 2, 0.5) give radius 2: the sphere spans the box along each axis, but the corners
    // may stick out.
    SetRadius(std::max(std::max(e.x, e.y), e.z));
    SetCenter(bounds.m_Center);
}

void SphereCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    // Without a shape the loaded values simply wait in the fields until CreateShape reads them.
    if (GetShape() != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::PostLoadAwake(mode);
}

float SphereCollider::GetGlobalRadius() const
{
    const Vector3f scale = Abs(GetTransform().GetWorldScaleLossy());
    // Scale (1, -3, 2) with radius 0.5 gives 3 * 0.5 = 1.5; the outer fabs covers a negative
    // radius.
    const float radius = std::fabs(std::max({scale.x, scale.y, scale.z}) * m_Radius);
    return radius < kMinimumShapeSize ? kMinimumShapeSize : radius;
}

void SphereCollider::CreateShape()
{
    if (GetShape() != nullptr)
        ReleaseShape();
    PhysicsKit::SphereShapeDesc desc;
    desc.radius = GetGlobalRadius();
    CreateShapeFromDesc(desc, false);
}

void SphereCollider::UpdateShapeSize()
{
    // Call only while a shape exists, since the result is dereferenced directly.
    GetShape()->isSphere()->setRadius(GetGlobalRadius());
}

bool SphereCollider::ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeToBodyMatrixWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void SphereCollider::SetStaticPoseFromTransform()
{
    SetStaticPoseFromTransformWithCenter(m_Center);
}

void SphereCollider::SetRadius(float radius)
{
    ApplySize(m_Radius, radius);
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    ApplyCenter(m_Center, center);
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    // Starts from the local radius, so the transform's scale is not in these points.
    const float r = scale * m_Radius;
    const Vector3f offsets[6] = {{0, -r, 0}, {-r, 0, 0}, {0, 0, -r}, {r, 0, 0}, {0, 0, r}, {0, r, 0}};
    Vector3f points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = offsets[i] + m_Center;
    // An octahedron: point 0 is the bottom, 5 the top and 1 to 4 the ring between. The upper fan
    // runs round the ring in reverse so that its faces also wind outward.
    static constexpr uint32_t kTriangles[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                                  {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    return CreateSkeletonFromMesh(points, 6, kTriangles, 8);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
