// The mesh collider's choice between the mesh's shared kit mesh and a private scaled copy,
// its shape creation, release and rebuild, and its reactions to transform and mesh changes.
#include "Runtime/Dynamics/MeshCollider.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ConvexShape.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/TriangleMeshShape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>

namespace
{
// Gives a collider a kit shape built from a mesh and keeps it in step with mesh and transform.
// CreateShape drops the old shape, MakeKitMesh fetches the shared kit mesh or cooks a copy, and
// CreateShapeFromKitMesh makes the shape and cleans up if the kit refuses it. m_UsesSharedKitMesh
// tells whether a release may free the kit mesh, so it has to describe the present shape until
// that shape is gone. The two handlers here turn engine messages into calls of TransformChanged
// and ReleaseShape.
void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<MeshCollider*>(receiver)->TransformChanged(data->GetInt());
}

// The shape may rest on a kit mesh that the Mesh owns, so it is dropped on this message. m_Mesh
// keeps its reference.
void MeshDeletedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<MeshCollider*>(receiver)->ReleaseShape();
}

constexpr uint32_t kScaledTransform = Transform::ScaleUniform | Transform::ScaleNonUniform;
} // namespace

MeshCollider::~MeshCollider()
{
    m_MeshNode.RemoveFromList();
    ReleaseShape();
}

void MeshCollider::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(ClassID::MeshCollider, messages.transformChanged, &TransformChangedHandler,
                                       IntParameter);
    GameObject::RegisterMessageHandler(ClassID::MeshCollider, messages.didModifyMeshDelete, &MeshDeletedHandler, 0);
}

// A collider added beside a mesh filter takes the filter's mesh.
void MeshCollider::Reset()
{
    Collider::Reset();
    GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        const PPtr<Mesh> filterMesh = filter->GetSharedMesh();
        if (filterMesh.GetInstanceID() != m_Mesh.GetInstanceID())
        {
            m_Mesh = filterMesh;
            if (IsActive())
                CreateShape();
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::PostLoadAwake(AwakeFromLoadMode mode)
{
    // Loading writes m_Mesh directly, so its own ID is passed back in: SetSharedMesh compares it
    // with m_BuiltMesh and rebuilds only for a different mesh.
    if (GetShape() != nullptr)
        SetSharedMesh(m_Mesh.GetInstanceID());
    Collider::PostLoadAwake(mode);
}

void MeshCollider::SetSharedMesh(int32_t meshInstanceID)
{
    if (meshInstanceID == m_BuiltMesh)
        return;
    SetDirty();
    m_Mesh.SetInstanceID(meshInstanceID);
    if (IsActive())
        CreateShape();
}

void MeshCollider::SetConvex(bool convex)
{
    if (convex == m_Convex)
        return;
    m_Convex = convex;
    // RecreateShape would keep the old kind of kit mesh, so the full path is needed. Without a
    // shape the flag waits for the next CreateShape.
    if (GetShape() != nullptr)
        CreateShape();
    SetDirty();
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    if (smooth == m_SmoothSphereCollisions)
        return;
    m_SmoothSphereCollisions = smooth;
    if (GetShape() != nullptr)
        CreateShape();
    SetDirty();
}

// Scaled colliders and meshes changed since their shared kit mesh was made cook a copy of
// their own with the scale in the points.
MeshCollider::KitMesh MeshCollider::MakeKitMesh(Mesh& mesh)
{
    Matrix4x4f scale;
    const uint32_t scaleType = GetTransform().GetWorldScaleMatrix(scale);
    KitMesh kitMesh;
    // Stored rather than kept local, because ReleasePrivateKitMesh reads it later, when the shape
    // goes.
    m_UsesSharedKitMesh = (scaleType & kScaledTransform) == 0 && !mesh.IsCollisionDirty();
    if (m_UsesSharedKitMesh)
    {
        if (m_Convex)
            kitMesh.convex = mesh.GetSharedConvexMesh();
        else
            kitMesh.triangles = mesh.GetSharedTriangleMesh();
    }
    else if (m_Convex)
        kitMesh.convex = mesh.CreateConvexCollisionMesh(scale, scaleType);
    else
        kitMesh.triangles = mesh.CreateTriangleCollisionMesh(scale, scaleType);
    return kitMesh;
}

void MeshCollider::CreateShape()
{
    // Must come before MakeKitMesh, which overwrites the flag for the old kit mesh. Otherwise a
    // private copy could leak or a shared one be freed.
    if (GetShape() != nullptr)
        ReleaseShape();
    Mesh* mesh = m_Mesh.Dereference();
    if (mesh == nullptr)
    {
        m_BuiltMesh = 0;
        return;
    }
    m_BuiltMesh = mesh->GetInstanceID();
    // One triangle needs three indices: a buffer of size 6 with index size 2 holds 3 and passes,
    // while size 4 holds 2 and makes no shape.
    if (mesh->GetIndexBuffer().size() / static_cast<size_t>(mesh->GetIndexSize()) < 3 || mesh->GetVertexCount() == 0)
        return;
    const KitMesh kitMesh = MakeKitMesh(*mesh);
    if (kitMesh.convex == nullptr && kitMesh.triangles == nullptr)
        return;
    // Linked before the shape is made, because CreateShapeFromKitMesh removes the link again on
    // failure.
    mesh->AddUser(m_MeshNode);
    CreateShapeFromKitMesh(kitMesh);
}

void MeshCollider::ReleasePrivateKitMesh(const KitMesh& kitMesh)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (m_UsesSharedKitMesh || sdk == nullptr)
        return;
    if (kitMesh.convex != nullptr)
        sdk->releaseConvexMesh(*kitMesh.convex);
    else if (kitMesh.triangles != nullptr)
        sdk->releaseTriangleMesh(*kitMesh.triangles);
}

// A refused shape leaves nothing behind: no user link and no private copy.
void MeshCollider::CreateShapeFromKitMesh(const KitMesh& kitMesh)
{
    const uint32_t meshFlags = m_SmoothSphereCollisions ? PhysicsKit::kMeshSmoothSphereCollisions : 0;
    if (kitMesh.convex != nullptr)
    {
        PhysicsKit::ConvexShapeDesc desc;
        desc.meshData = kitMesh.convex;
        desc.meshFlags = meshFlags;
        CreateShapeFromDesc(desc, false);
    }
    else
    {
        PhysicsKit::TriangleMeshShapeDesc desc;
        desc.meshData = kitMesh.triangles;
        desc.meshFlags = meshFlags;
        desc.meshPagingMode = 0;
        CreateShapeFromDesc(desc, false);
    }
    // RecreateShape comes through here too, so a refused rebuild also frees the private copy it
    // was reusing.
    if (GetShape() == nullptr)
    {
        m_MeshNode.RemoveFromList();
        ReleasePrivateKitMesh(kitMesh);
    }
}

MeshCollider::KitMesh MeshCollider::GetShapeKitMesh() const
{
    KitMesh kitMesh;
    PhysicsKit::Shape* shape = GetShape();
    if (shape == nullptr)
        return kitMesh;
    if (PhysicsKit::ConvexShape* convex = shape->isConvexMesh())
        kitMesh.convex = &convex->getConvexMesh();
    else if (PhysicsKit::TriangleMeshShape* triangles = shape->isTriangleMesh())
        kitMesh.triangles = &triangles->getTriangleMesh();
    return kitMesh;
}

// Shared kit meshes belong to the Mesh; only a private copy is released with the shape.
void MeshCollider::ReleaseShape()
{
    m_MeshNode.RemoveFromList();
    if (GetShape() == nullptr)
        return;
    // The pointers are read from the shape, so they are fetched before the base releases it. The
    // private copy is freed last, once this shape no longer uses it.
    const KitMesh kitMesh = GetShapeKitMesh();
    Collider::ReleaseShape();
    ReleasePrivateKitMesh(kitMesh);
}

// Rebuilding keeps the cooked mesh, the mesh-user link and the shared flag: nothing is cooked.
void MeshCollider::RecreateShape()
{
    if (GetShape() == nullptr)
        return;
    const KitMesh kitMesh = GetShapeKitMesh();
    // This has to be the base version: the override would free the private copy that the next line
    // needs.
    Collider::ReleaseShape();
    CreateShapeFromKitMesh(kitMesh);
}

void MeshCollider::TransformChanged(int32_t mask)
{
    PhysicsKit::Shape* shape = GetShape();
    if (shape == nullptr || !ColliderTransformMessagesEnabled())
        return;
    const bool scaled = (mask & Transform::ScaleChanged) != 0;
    Rigidbody* body = static_cast<Rigidbody*>(shape->getActor().userData);
    if (body == nullptr)
    {
        SetStaticPoseFromTransform();
    }
    else
    {
        Matrix4x4f shapeToBody;
        if (ComputeShapeToBodyMatrix(GetTransform(), body->GetTransform(), shapeToBody))
            shape->setLocalPose(ToKitPose(shapeToBody));
        // A collider on the body's own object moves with it, so a plain move leaves the mass
        // distribution alone. On another object the shape may have shifted relative to the body.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || scaled)
            UpdateBodyMass();
    }
    // Comes last, because UpdateShapeSize runs CreateShape, which releases the shape that the
    // local pointer refers to. Scale lies in the cooked points, so a new pose alone cannot apply
    // it.
    if (scaled)
        UpdateShapeSize();
}

Vector2f MeshCollider::CalculateRaycastTexCoord(Collider* collider, const Vector2f& uv, int32_t face, int channel)
{
    MeshCollider* meshCollider = dynamic_pptr_cast<MeshCollider*>(collider);
    Mesh* mesh = meshCollider != nullptr ? meshCollider->GetSharedMesh() : nullptr;
    uint32_t corners[3];
    if (mesh == nullptr || face < 0 || !mesh->GetTriangle(static_cast<uint32_t>(face), corners))
        return Vector2f(0.0f, 0.0f);
    const std::vector<Vector2f>& coords = channel == 1 && !mesh->GetUV1().empty() ? mesh->GetUV1() : mesh->GetUV();
    // The largest corner index must lie inside the set: with 4 coordinates, a corner index of 4
    // gives (0, 0).
    if (coords.empty() || std::max({corners[0], corners[1], corners[2]}) >= coords.size())
        return Vector2f(0.0f, 0.0f);
    // The hit's u weights corner 1, v corner 2 and the remainder corner 0: (0.25, 0.5) leaves 0.25
    // for corner 0, so the weights sum to 1.
    const float w = 1.0f - uv.x - uv.y;
    return coords[corners[1]] * uv.x + coords[corners[2]] * uv.y + coords[corners[0]] * w;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
