// The box collider's kit dimensions, pose, reactions to size and centre changes and its
// continuous-collision skeleton.
#include "Runtime/Dynamics/BoxCollider.h"

#include "Platform/PhysicsKit/BoxShape.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"

#include <cmath>

// Keeps a physics-kit box in step with a size and centre held in the collider's local space.
// Creation and resizing both take their dimensions from GetGlobalExtents, which applies the world
// scale, while the centre enters through the pose methods instead. Loading writes the fields
// directly, so PostLoadAwake sends them through the setters again when a shape already exists. The
// continuous-collision skeleton is built from the local size and centre, without the world scale.
void BoxCollider::InitializeClass()
{
    RegisterTransformChangedHandler(ClassID::BoxCollider);
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

// The box takes the object's local bounds; without them the unit box at the origin.
void BoxCollider::ResetFromContext()
{
    Collider::ResetFromContext();
    // The bounds hold half sizes, hence the doubling for the size.
    const AABB bounds = LocalBoundsOrUnitBox();
    SetSize(bounds.m_Extent * 2.0f);
    SetCenter(bounds.m_Center);
}

void BoxCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    if (GetShape() != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::PostLoadAwake(mode);
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    // Abs keeps mirrored objects valid: size 1 under scale (-2, 1, 1) gives (1, 0.5, 0.5).
    return Abs(Scale(GetTransform().GetWorldScaleLossy(), m_Size) * 0.5f);
}

void BoxCollider::CreateShape()
{
    // An existing shape is released first, so creating again replaces it.
    if (GetShape() != nullptr)
        ReleaseShape();
    PhysicsKit::BoxShapeDesc desc;
    desc.dimensions = ToKit(GetGlobalExtents());
    CreateShapeFromDesc(desc, false);
}

// Needs an existing shape, since the pointer is used unchecked.
void BoxCollider::UpdateShapeSize()
{
    GetShape()->isBox()->setDimensions(ToKit(GetGlobalExtents()));
}

bool BoxCollider::ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    return ComputeShapeToBodyMatrixWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void BoxCollider::SetStaticPoseFromTransform()
{
    SetStaticPoseFromTransformWithCenter(m_Center);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    ApplySize(m_Size, size);
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    ApplyCenter(m_Center, center);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f h = m_Size * (scale * 0.5f);
    // In the corner index, bit 0 set means +z, bit 1 means +y and bit 2 means -x; the triangle
    // table depends on this order.
    const Vector3f corners[8] = {{h.x, -h.y, -h.z},  {h.x, -h.y, h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},
                                 {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}};
    Vector3f points[8];
    // The centre is added after scaling, so the skeleton shrinks about the box's own centre.
    for (int i = 0; i < 8; ++i)
        points[i] = corners[i] + m_Center;
    static constexpr uint32_t kTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {3, 7, 6}, {3, 6, 2}, {1, 5, 7}, {1, 7, 3},
                                                   {4, 6, 7}, {4, 7, 5}, {1, 0, 4}, {5, 1, 4}, {4, 0, 2}, {4, 2, 6}};
    return CreateSkeletonFromMesh(points, 8, kTriangles, 12);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
