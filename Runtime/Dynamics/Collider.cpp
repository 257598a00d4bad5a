// The collider base: shape creation on a rigid body's actor or a static actor, placement,
// material, trigger and layer settings, bounds and the per-collider ray query.
#include "Runtime/Dynamics/Collider.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cfloat>
#include <cmath>

namespace
{
// Gives a collider its kit shape and keeps that shape in step with the component.
// CreateShapeFromDesc completes a descriptor and puts the shape on the actor of the nearest usable
// rigidbody, or else on a static actor of its own. The actor's userData tells the two cases apart:
// it is null for a static actor and the Rigidbody otherwise, and release, placement, report groups
// and mass updates depend on it. Settings changed while m_Shape is null are only stored and take
// effect at the next creation. Transform messages pass through TransformChanged, which moves or
// resizes the shape and then updates the body's mass if needed.
constexpr float kCCDSkeletonScale = 0.8f;
constexpr const char* kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// The kit shape holds its own copy of the layer as its group, so a layer change has to be passed
// on. Without a shape nothing is lost, since CreateShapeFromDesc reads the layer again.
void OnLayersChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.GetShape() != nullptr)
        collider.GetShape()->setGroup(static_cast<uint16_t>(collider.GetGameObject().GetLayer()));
}

// An inactive game object of the hierarchy keeps its collider without a shape.
void ForceRecreateColliderHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Collider*>(receiver)->CreateShapeIfActive();
}

// Accepts null, so callers need not check whether a skeleton was ever made. Without an SDK there
// is nothing to release it through.
void ReleaseSkeleton(PhysicsKit::CCDSkeleton* skeleton)
{
    if (skeleton != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseCCDSkeleton(*skeleton);
}

// The contact-report group of the messages the game object handles: 2 also reports stays.
uint16_t ReportGroupForMask(uint32_t mask)
{
    // Stay is tested first because its group is the wider one: a mask with both the stay and the
    // enter/exit bits gives 2, not 1.
    if ((mask & kSupportsCollisionStay) != 0)
        return 2;
    return (mask & kSupportsCollisionEnterExit) != 0 ? 1 : 0;
}
} // namespace

void ColliderTransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data->GetInt());
}

// Without a physics manager the messages count as enabled.
bool ColliderTransformMessagesEnabled()
{
    const PhysicsManager* manager = GetPhysicsManagerIfExists();
    return manager == nullptr || manager->GetColliderTransformMessagesEnabled();
}

// During destruction the virtual call reaches only this class's ReleaseShape, so a derived class
// that owns more must release it in its own destructor. The manager may already be gone, hence the
// check.
Collider::~Collider()
{
    ReleaseShape();
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->ForgetCollider(*this);
}

// The transform handler is not registered here: a class asks for it under its own ID through
// RegisterTransformChangedHandler.
void Collider::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(ClassID::Collider, messages.layersChanged, &OnLayersChangedHandler, 0);
    GameObject::RegisterMessageHandler(ClassID::Collider, messages.forceRecreateCollider, &ForceRecreateColliderHandler,
                                       0);
}

void Collider::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    // An active collider that already has a shape keeps it as it is, since EnsureShape only fills
    // in a missing one.
    if (!IsActive())
        ReleaseShape();
    else
        EnsureShape();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    ReleaseShape();
}

Transform& Collider::GetTransform() const
{
    return *GetGameObject().QueryComponent<Transform>();
}

// The result can still be null: for an inactive collider, or when creation fails.
PhysicsKit::Shape* Collider::EnsureShape()
{
    if (m_Shape == nullptr && IsActive())
        CreateShape();
    return m_Shape;
}

// Unlike EnsureShape this calls CreateShape even when a shape exists, so an override has to cope
// with its earlier shape, as CharacterController does by releasing it first.
void Collider::CreateShapeIfActive()
{
    if (IsActive() && !GetGameObject().IsDestroying())
        CreateShape();
}

// The collider's own body comes first, then the nearest usable one up the hierarchy. An unusable
// body is skipped and does not end the search: with an inactive body on the parent and an active
// one on the grandparent, the grandparent's is returned.
Rigidbody* Collider::FindAttachedRigidbody() const
{
    auto usable = [](const Rigidbody* body) { return body != nullptr && body->IsActive() && !body->IsReleasing(); };
    Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>();
    if (usable(own))
        return own;
    for (Transform* father = GetTransform().GetParent(); father != nullptr; father = father->GetParent())
    {
        Rigidbody* body = father->GetGameObject().QueryComponent<Rigidbody>();
        if (usable(body))
            return body;
    }
    return nullptr;
}

// Answers from the actor that really holds the shape, not from the hierarchy, so it can differ
// from FindAttachedRigidbody until the shape is recreated. A static actor gives null.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

int Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = GetMaterial();
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

// Does not release an earlier shape, so m_Shape has to be null on entry, and it stays null on
// every failure. Pass materialIndexSet as true when the descriptor already carries its own
// material index, which is then kept.
void Collider::CreateShapeFromDesc(PhysicsKit::ShapeDesc& desc, bool materialIndexSet)
{
    if (GetPhysicsScene() == nullptr)
        return;
    if (m_IsTrigger)
    {
        desc.shapeFlags |= PhysicsKit::kShapeTriggerEnable;
        const PhysicsManager* manager = GetPhysicsManagerIfExists();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindAttachedRigidbody();
    desc.userData = this;
    if (!materialIndexSet)
        desc.materialIndex = static_cast<uint16_t>(GetMaterialIndex());
    desc.group = static_cast<uint16_t>(GetGameObject().GetLayer());
    // Illegal values, which can come from the component's fields, are stopped here before an actor
    // is involved.
    if (!desc.isValid())
    {
        ErrorString("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.",
                    GetInstanceID());
        return;
    }
    if (body != nullptr)
        AttachToBody(desc, *body);
    else
        CreateStaticActor(desc);
}

// The skeleton is released again whenever no shape ends up holding it.
void Collider::AttachToBody(PhysicsKit::ShapeDesc& desc, Rigidbody& body)
{
    // Only the continuous modes ask for a skeleton, and the continuous dynamic mode also sets the
    // flag for pairs of moving shapes. The base CreateCCDSkeleton returns null, so a collider
    // without an override gets no skeleton.
    if (body.GetCollisionDetectionMode() != Rigidbody::kCollisionDetectionDiscrete)
    {
        if (body.GetCollisionDetectionMode() == Rigidbody::kCollisionDetectionContinuousDynamic)
            desc.shapeFlags |= PhysicsKit::kShapeDynamicDynamicCCD;
        desc.ccdSkeleton = CreateCCDSkeleton(kCCDSkeletonScale);
    }
    // The actor is fetched only after this call, because the body may not have had one before.
    body.Create(true);
    PhysicsKit::Actor* actor = body.GetActor();
    if (actor == nullptr)
    {
        ErrorString(kCouldNotCreateActor, GetInstanceID());
        ReleaseSkeleton(desc.ccdSkeleton);
        return;
    }
    Matrix4x4f shapeToBody;
    if (!ComputeShapeToBodyMatrix(GetTransform(), body.GetTransform(), shapeToBody))
    {
        ReleaseSkeleton(desc.ccdSkeleton);
        return;
    }
    desc.localPose = ToKitPose(shapeToBody);
    m_Shape = actor->createShape(desc);
    if (m_Shape == nullptr)
    {
        ReleaseSkeleton(desc.ccdSkeleton);
        return;
    }
    // Triggers and raycast colliders do not count towards the mass. The actor's current mass is
    // passed back as the total, so a new shape changes how the mass is spread, not how much there
    // is.
    if (!m_IsTrigger && !IsDerivedFrom(ClassID::RaycastCollider))
        actor->updateMassFromShapes(0.0f, actor->getMass());
}

void Collider::CreateStaticActor(PhysicsKit::ShapeDesc& desc)
{
    // The actor's userData is left unset; the null marks the actor as static for ReleaseShape,
    // SupportedMessagesChanged and MoveShapeWithTransform.
    PhysicsKit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(&desc);
    PhysicsKit::Actor* actor = GetPhysicsScene()->createActor(actorDesc);
    if (actor == nullptr || actor->getNbShapes() == 0)
    {
        ErrorString(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    m_Shape = actor->getShapes()[0];
    SetStaticPoseFromTransform();
    GameObject& gameObject = GetGameObject();
    // The mask may not have been worked out yet; the unknown marker must not be read as message
    // bits, so it is computed first.
    uint32_t mask = gameObject.GetSupportedMessages();
    if (mask == GameObject::kSupportedMessagesUnknown)
        mask = gameObject.UpdateSupportedMessages();
    // Needs m_Shape to be set already, since it returns at once without a shape.
    SupportedMessagesChanged(mask);
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Shape& shape = *m_Shape;
    // The member is cleared before the kit is called, so nothing can reach the shape through it
    // during the release.
    m_Shape = nullptr;
    // The skeleton and the actor have to be read while the shape still exists. The skeleton itself
    // is released last, when no shape holds it any more.
    PhysicsKit::CCDSkeleton* skeleton = shape.getCCDSkeleton();
    PhysicsKit::Actor& actor = shape.getActor();
    // A body's actor loses only this shape and lives on; a static actor was made for this one
    // shape and goes with it.
    if (actor.userData != nullptr)
        actor.releaseShape(shape);
    else
        actor.getScene().releaseActor(actor);
    ReleaseSkeleton(skeleton);
}

// Rebuilds only an existing shape, so an inactive collider does not gain one here.
void Collider::RecreateShape()
{
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    CreateShape();
}

bool Collider::FinishShapeToBodyMatrix(const Matrix4x4f& worldPose, Transform& bodyTransform, Matrix4x4f& out)
{
    // Both matrices leave scale out, because a kit pose holds only position and rotation. With no
    // rotation, a collider at (3, 0, 0) under a body at (1, 0, 0) gets the offset (2, 0, 0).
    out = bodyTransform.GetWorldToLocalMatrixNoScale() * worldPose;
    // Keeps infinite and nan values from the kit. The output is already written on failure, so
    // callers must go by the return value.
    if (IsFinitePoseMatrix(out))
        return true;
    ErrorString("Invalid parameter because it was infinity or nan.", GetInstanceID());
    return false;
}

bool Collider::ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out)
{
    // A collider on the body's own object has no offset; returning the exact identity avoids
    // rounding errors from multiplying a matrix by its inverse.
    if (&colliderTransform == &bodyTransform)
    {
        out = Matrix4x4f::identity;
        return true;
    }
    return FinishShapeToBodyMatrix(colliderTransform.GetLocalToWorldMatrixNoScale(), bodyTransform, out);
}

bool Collider::ComputeShapeToBodyMatrixWithCenter(Transform& colliderTransform, Transform& bodyTransform,
                                                  const Vector3f& center, Matrix4x4f& out)
{
    // There is no shortcut for a shared transform here, because the centre can still move the
    // shape away from the body's origin.
    Matrix4x4f worldPose;
    worldPose.SetTRMatrix(colliderTransform.TransformPoint(center), colliderTransform.GetRotation());
    return FinishShapeToBodyMatrix(worldPose, bodyTransform, out);
}

void Collider::SetStaticPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = GetTransform();
    m_Shape->setGlobalPose(ToKitPose(transform.GetPosition(), transform.GetRotation()));
}

void Collider::SetStaticPoseFromTransformWithCenter(const Vector3f& center)
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = GetTransform();
    m_Shape->setGlobalPose(ToKitPose(transform.TransformPoint(center), transform.GetRotation()));
}

PhysicsKit::CCDSkeleton* Collider::CreateCCDSkeleton(float /*scale*/)
{
    return nullptr;
}

void Collider::SupportedMessagesChanged(uint32_t mask)
{
    // A body's actor can carry the shapes of several colliders, so a single collider does not set
    // its report group.
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    m_Shape->getActor().setGroup(ReportGroupForMask(mask));
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    const int32_t instanceID = material != nullptr ? material->GetInstanceID() : 0;
    // Null counts as ID 0, so clearing an empty material, or setting the same one again, does not
    // mark the object dirty.
    if (m_Material.GetInstanceID() == instanceID)
        return;
    m_Material = material;
    SetDirty();
    // The index is looked up after the new material is stored; a null material gives index 0.
    if (m_Shape != nullptr)
        m_Shape->setMaterial(static_cast<uint16_t>(GetMaterialIndex()));
}

PhysicMaterial* Collider::GetInstantiatedMaterial()
{
    PhysicMaterial* current = GetMaterial();
    PhysicMaterial* instance = PhysicMaterial::InstantiateFor(current, this);
    if (instance != current)
        SetMaterial(instance);
    return instance;
}

void Collider::SetIsTrigger(bool trigger)
{
    if (m_IsTrigger == trigger)
        return;
    m_IsTrigger = trigger;
    SetDirty();
    if (m_Shape == nullptr)
        return;
    // The flag is switched on the live shape, so the shape and its actor are kept instead of being
    // rebuilt.
    m_Shape->setFlag(PhysicsKit::kShapeTriggerEnable, trigger);
    UpdateBodyMass();
}

// Does nothing for a static collider or one without a shape, as neither has an attached body.
void Collider::UpdateBodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
        return AABB(GetTransform().GetPosition(), Vector3f::zero);
    PhysicsKit::Bounds3 bounds;
    m_Shape->getWorldBounds(bounds);
    const Vector3f min = FromKit(bounds.min);
    const Vector3f max = FromKit(bounds.max);
    // The kit gives corners while AABB takes a centre and half sizes: corners (0, 0, 0) and (2, 4,
    // 6) give centre (1, 2, 3) and extent (1, 2, 3).
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const
{
    // Matches the zero-sized box that GetBounds returns without a shape. The distance is squared:
    // a point 3 units away gives 9.
    if (m_Shape == nullptr)
    {
        const Vector3f position = GetTransform().GetPosition();
        squaredDistance = SqrMagnitude(position - point);
        return position;
    }
    Vector3f closest;
    CalculateClosestPoint(point, GetBounds(), closest, squaredDistance);
    return closest;
}

bool Collider::Raycast(const Ray& ray, float distance, RaycastHit& hit) const
{
    if (m_Shape == nullptr)
        return false;
    // Positive infinity becomes the largest finite float, so the kit never receives that infinity;
    // other distances pass unchanged. On a miss the caller's hit is left as it was.
    const float maxDistance = std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
    PhysicsKit::RaycastHit kitHit;
    if (!m_Shape->raycast({ToKit(ray.origin), ToKit(ray.direction)}, maxDistance, kitHit, false))
        return false;
    hit = ConvertRaycastHit(kitHit);
    return true;
}

// The size is applied before the mass update, so that the mass properties come from the new
// dimensions.
void Collider::TransformChanged(int32_t mask)
{
    if (m_Shape == nullptr || !ColliderTransformMessagesEnabled())
        return;
    Rigidbody* body = MoveShapeWithTransform(mask);
    const bool scaled = (mask & Transform::ScaleChanged) != 0;
    // A body and a collider on the same game object move together, so a plain move leaves the mass
    // alone. A collider on a child object shifts relative to the body, and a new scale or centre
    // changes the shape itself, so these need the update.
    if (body != nullptr &&
        (body->GetGameObjectPtr() != GetGameObjectPtr() || scaled || (mask & kOwnOffsetChanged) != 0))
        UpdateBodyMass();
}

// The caller has to make sure that m_Shape is set. Returns the body that holds the shape, or null
// for a static one, so that the caller can decide about the mass.
Rigidbody* Collider::MoveShapeWithTransform(int32_t mask)
{
    Rigidbody* body = static_cast<Rigidbody*>(m_Shape->getActor().userData);
    if (body == nullptr)
    {
        SetStaticPoseFromTransform();
    }
    else
    {
        Matrix4x4f shapeToBody;
        // If the matrix is not finite, the shape keeps its last valid local pose.
        if (ComputeShapeToBodyMatrix(GetTransform(), body->GetTransform(), shapeToBody))
            m_Shape->setLocalPose(ToKitPose(shapeToBody));
    }
    if ((mask & Transform::ScaleChanged) != 0)
        UpdateShapeSize();
    return body;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::RegisterTransformChangedHandler(int32_t classID)
{
    // Registration goes by class ID, so a class can install a different handler instead, as
    // CharacterController does.
    GameObject::RegisterMessageHandler(classID, GetEngineMessages().transformChanged, &ColliderTransformChangedHandler,
                                       IntParameter);
}

// The fallback box has half sizes of 0.5, so each side is 1 long.
AABB Collider::LocalBoundsOrUnitBox() const
{
    AABB bounds;
    if (!GetObjectLocalBounds(*this, bounds))
        bounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    return bounds;
}

template <class Size> void Collider::StoreSizeAndResize(Size& field, const Size& size)
{
    // An equal size does not mark the object dirty but is still applied to the shape. The field is
    // stored first, so that UpdateShapeSize can work from the new value.
    if (size != field)
    {
        field = size;
        SetDirty();
    }
    if (GetShape() == nullptr)
        return;
    UpdateShapeSize();
    UpdateBodyMass();
}

// These two overloads are the way in for other files, since the template's body is only in this
// one.
void Collider::ApplySize(float& field, float size)
{
    StoreSizeAndResize(field, size);
}

void Collider::ApplySize(Vector3f& field, const Vector3f& size)
{
    StoreSizeAndResize(field, size);
}

void Collider::ApplyCenter(Vector3f& field, const Vector3f& center)
{
    if (center != field)
    {
        field = center;
        SetDirty();
    }
    // Reuses the transform path to place the shape again, and so also obeys its switch for
    // transform messages. The scale bit is left out because the size is unchanged;
    // kOwnOffsetChanged forces the mass update even when the collider sits on the body's own
    // object.
    if (GetShape() != nullptr)
        TransformChanged(Transform::PositionChanged | Transform::RotationChanged | kOwnOffsetChanged);
}

PhysicsKit::CCDSkeleton* Collider::CreateSkeletonFromMesh(const Vector3f* points, uint32_t pointCount,
                                                          const uint32_t (*triangles)[3], uint32_t triangleCount)
{
    if (GetPhysicsSDK() == nullptr)
        return nullptr;
    PhysicsKit::SimpleTriangleMesh mesh;
    mesh.numVertices = pointCount;
    mesh.numTriangles = triangleCount;
    // The mesh only points at the caller's arrays, which must stay valid until the skeleton is
    // created. A returned skeleton has to be released through the SDK if no shape takes it.
    mesh.points = points;
    mesh.triangles = triangles;
    return GetPhysicsSDK()->createCCDSkeleton(mesh);
}
