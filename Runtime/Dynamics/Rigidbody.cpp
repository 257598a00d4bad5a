// The rigid body's kit actor: creation, parking and release, the settings it mirrors into
// the kit, poses from the transform, forces, bounds and sweeps.
#include "Runtime/Dynamics/Rigidbody.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
// Infinity times a zero direction component is NaN, so an unbounded sweep has to be given a large
// finite length before the motion vector is formed.
constexpr float kInfiniteSweepLength = 1e6f;
constexpr uint32_t kMaxSweepHits = 128;
constexpr uint32_t kSweepStaticsAndDynamics = PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics;
// Up to this many colliders are collected on the stack when an actor is released.
constexpr size_t kStackColliderCount = 1999 / sizeof(Collider*);

void OnTransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(data->GetInt());
}

// Chooses the actor group from the messages the game object's components support. Stay is tested
// first, so a mask with both stay and enter/exit gives 2, enter/exit alone gives 1 and neither
// gives 0.
uint16_t ReportGroupForMask(uint32_t mask)
{
    if ((mask & kSupportsCollisionStay) != 0)
        return 2;
    return (mask & kSupportsCollisionEnterExit) != 0 ? 1 : 0;
}

// Replaces positive infinity only; finite distances pass through unchanged. Callers need the
// returned value twice, for the motion vector and for turning the hit fraction back into a
// distance.
float SweepLength(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? kInfiniteSweepLength : distance;
}

Quaternionf QuaternionFromKitMatrix(const PhysicsKit::Mat33& m)
{
    return FromKit(PhysicsKit::QuatFromMatrix(m));
}
} // namespace

Rigidbody::Rigidbody(BaseAllocator* allocator, ObjectCreationMode mode)
    : Component(allocator, mode), m_DepthBucketNode(this)
{
}

Rigidbody::~Rigidbody()
{
    ReleaseActor();
    m_DepthBucketNode.RemoveFromList();
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->ForgetRigidbody(*this);
}

void Rigidbody::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::Rigidbody, GetEngineMessages().transformChanged,
                                       &OnTransformChangedHandler, IntParameter);
}

Transform& Rigidbody::GetTransform() const
{
    return *GetGameObject().QueryComponent<Transform>();
}

// Brings the actor into the main scene when activate is true and into the parking scene otherwise.
// An actor already in the right scene is kept; one in the other scene is saved, released and
// created anew. If the target scene does not exist, nothing changes. Moving takes the body out of
// its depth bucket, and the caller has to put it back with UpdateDepthBucket.
void Rigidbody::Create(bool activate)
{
    if (m_Actor != nullptr && m_InMainScene == activate)
        return;
    PhysicsKit::Scene* scene = activate ? GetPhysicsScene() : GetParkingScene();
    if (scene == nullptr)
        return;
    PhysicsKit::BodyDesc body;
    if (const PhysicsManager* manager = GetPhysicsManagerIfExists())
        body.solverIterationCount = static_cast<uint32_t>(manager->GetSolverIterationCount());
    if (m_Actor != nullptr)
    {
        // The body state has to be copied out before ReleaseActor destroys the actor. What is
        // carried over is the actor's live state, not the values of the member fields.
        m_Actor->saveBodyToDesc(body);
        ReleaseActor();
    }
    else
    {
        // The new actor has no shapes from which inertia could be derived, so the mass and a unit
        // inertia are given explicitly. The real distribution follows when UpdateMassDistribution
        // runs with shapes attached.
        body.massSpaceInertia = {1.0f, 1.0f, 1.0f};
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        body.flags = 0;
        if (!m_UseGravity)
            body.flags |= PhysicsKit::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= PhysicsKit::kBodyKinematic;
        if (m_FreezeRotation)
            body.flags |= PhysicsKit::kBodyFrozenRot;
    }
    PhysicsKit::ActorDesc actor;
    actor.body = &body;
    actor.userData = this;
    m_Actor = scene->createActor(actor);
    m_InMainScene = activate;
    // The report group belongs to the kit actor, so a newly created one has to be given it again.
    // A mask that has not been worked out yet is computed first, because the unknown marker must
    // not be read as message bits.
    if (m_Actor != nullptr && activate)
    {
        GameObject& gameObject = GetGameObject();
        uint32_t mask = gameObject.GetSupportedMessages();
        if (mask == GameObject::kSupportedMessagesUnknown)
            mask = gameObject.UpdateSupportedMessages();
        SupportedMessagesChanged(mask);
    }
    // Runs for both scenes: a body that was parked loses its record, and one that entered the main
    // scene gets a new one if interpolation is on.
    UpdateInterpolationRecord();
}

// The colliders of the released actor build their shapes again elsewhere: on a rigid body
// further up or as static colliders.
void Rigidbody::ReleaseActor()
{
    if (m_Actor != nullptr)
    {
        // Stays raised until the colliders have rebuilt their shapes, so it covers everything they
        // call back into during the release.
        m_Releasing = true;
        Collider* stackColliders[kStackColliderCount];
        std::vector<Collider*> heapColliders;
        const uint32_t count = m_Actor->getNbShapes();
        Collider** colliders = stackColliders;
        if (count > kStackColliderCount)
        {
            heapColliders.resize(count);
            colliders = heapColliders.data();
        }
        // The colliders are collected up front because the actor's shape array cannot be relied on
        // once shapes are being released, and because the second pass below runs after the actor
        // is gone.
        for (uint32_t i = 0; i < count; ++i)
            colliders[i] = static_cast<Collider*>(m_Actor->getShapes()[i]->userData);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (colliders[i] != nullptr)
                colliders[i]->ReleaseShape();
        }
        // The order matters: shapes go first, then the actor, then the pointer is cleared. Only
        // then may the colliders build again, so that they do not find the released actor through
        // this body.
        m_Actor->getScene().releaseActor(*m_Actor);
        m_Actor = nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (colliders[i] != nullptr)
                colliders[i]->CreateShapeIfActive();
        }
        m_InterpolationRecord.reset();
        // Shapes built from now on use the configured mode, so no difference is left for
        // SetCollisionDetectionMode to apply.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_Releasing = false;
    }
    // Outside the block above, so a body without an actor leaves its bucket as well.
    m_DepthBucketNode.RemoveFromList();
}

// Keeps the rule that a record exists only while interpolation is on and the actor is in the main
// scene. An existing record is left alone, so repeated calls do not wipe the poses it has stored.
void Rigidbody::UpdateInterpolationRecord()
{
    if (m_Interpolate == kNoInterpolation || m_Actor == nullptr || !m_InMainScene)
    {
        m_InterpolationRecord.reset();
        return;
    }
    if (m_InterpolationRecord != nullptr)
        return;
    m_InterpolationRecord = std::make_unique<InterpolationRecord>(this);
    m_InterpolationRecord->previousPosition = Vector3f::zero;
    // All zeros is not a valid rotation, unlike identity, so this initial pair must not be blended
    // from as if it were a pose.
    m_InterpolationRecord->previousRotation = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->AddInterpolationRecord(*m_InterpolationRecord);
}

// Files the body again under its current hierarchy depth. The node is unlinked first, so it cannot
// end up in two buckets, and parked bodies or bodies without an actor stay unlinked.
void Rigidbody::UpdateDepthBucket()
{
    m_DepthBucketNode.RemoveFromList();
    if (!m_InMainScene || m_Actor == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerIfExists())
        manager->AddToDepthBucket(GetTransform().GetDepth(), m_DepthBucketNode);
}

// The order of steps matters: the actor must exist before the setters can reach it, and the
// setters must precede SetPoseFromTransform, because SetIsKinematic clears the kinematic target
// mark that the pose step sets.
void Rigidbody::PostLoadAwake(AwakeFromLoadMode mode)
{
    Component::PostLoadAwake(mode);
    Create(GetGameObject().IsActive());
    // An existing actor may still hold older values than the fields, so each field is passed
    // through its own setter to the kit. After a load from disk this is left out, as Create fills
    // a new actor's description from the fields.
    if ((mode & kAwakeLoadedFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetFreezeRotation(m_FreezeRotation);
    }
    UpdateInterpolationRecord();
    if (GetGameObject().IsActive())
        SetPoseFromTransform();
    if (!m_IsKinematic)
        m_KinematicTargetSet = 0;
    // Sent after the actor has been created and posed, so colliders further down that rebuild in
    // response find the body in its final scene and place.
    if ((mode & kAwakeActivated) != 0)
        GetTransform().SendMessageToHierarchy(GetEngineMessages().forceRecreateCollider, nullptr);
    // Comes last because Create may have gone through ReleaseActor, which unlinks the node.
    UpdateDepthBucket();
}

// Places the actor at the transform's world pose at once, without travel.
void Rigidbody::SetPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    Transform& transform = GetTransform();
    const PhysicsKit::Mat34 pose = ToKitPose(transform.GetPosition(), transform.GetRotation());
    m_Actor->setGlobalPose(pose);
    // A kinematic actor also gets the same pose as its move target; otherwise an earlier target
    // could carry it away from here in the next step.
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPose(pose);
        m_KinematicTargetSet = 1;
    }
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    GameObject* gameObject = GetGameObjectPtr();
    // When the game object is going away the actor is released for good. A mere deactivation parks
    // it instead, so the body state survives until Create(true) moves it back.
    if (gameObject == nullptr || gameObject->IsDestroying())
        ReleaseActor();
    else
        Create(false);
    // Create(false) can return early without passing through ReleaseActor, so the node is unlinked
    // here in any case.
    m_DepthBucketNode.RemoveFromList();
}

void Rigidbody::Reset()
{
    Component::Reset();
    // With an actor the defaults go through the setters, so the kit and the fields change
    // together. Without one the fields are written directly. Both branches hold the same defaults
    // and have to be changed together.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetFreezeRotation(false);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(kCollisionDetectionDiscrete);
        SetInterpolation(kNoInterpolation);
        return;
    }
    m_Mass = 1.0f;
    m_FreezeRotation = false;
    m_IsKinematic = false;
    m_AngularDrag = 0.05f;
    m_Drag = 0.0f;
    m_UseGravity = true;
    m_CollisionDetection = kCollisionDetectionDiscrete;
    // Set along with the configured mode, so that the two agree and the next request for discrete
    // detection is not taken for a change.
    m_AppliedCollisionDetection = kCollisionDetectionDiscrete;
    m_Interpolate = kNoInterpolation;
}

void Rigidbody::SupportedMessagesChanged(uint32_t mask)
{
    if (m_Actor != nullptr)
        m_Actor->setGroup(ReportGroupForMask(mask));
}

void Rigidbody::SkipInterpolationThisFrame()
{
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->skip = 1;
}

// Carries transform edits over to the actor. While collider transform messages are switched off,
// only an awake, non-kinematic body ignores the change; kinematic and sleeping bodies still follow
// their transform.
void Rigidbody::OnTransformChanged(int32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // While the manager writes simulated poses the change came from the simulation.
    if (!ColliderTransformMessagesEnabled() && !m_IsKinematic && !m_Actor->isSleeping())
        return;
    const bool position = (mask & Transform::PositionChanged) != 0;
    const bool rotation = (mask & Transform::RotationChanged) != 0;
    // A scale change counts as a full change: a mask with only the scale bit writes both position
    // and rotation, while a mask with only the position bit leaves the actor's rotation untouched.
    const bool full = (position && rotation) || (mask & Transform::ScaleChanged) != 0;
    if (!full && !position && !rotation)
        return;
    Transform& transform = GetTransform();
    const Vector3f worldPosition = transform.GetPosition();
    const Quaternionf worldRotation = transform.GetRotation();
    // This bit matters for kinematic bodies only. With it set, the actor just receives a move
    // target and travels there during the step; without it, the actor is also put at the pose
    // immediately.
    const bool fromPhysicsAnimation = (mask & 16) != 0;
    if (m_IsKinematic)
    {
        if (full)
        {
            const PhysicsKit::Mat34 pose = ToKitPose(worldPosition, worldRotation);
            if (!fromPhysicsAnimation)
                m_Actor->setGlobalPose(pose);
            m_Actor->moveGlobalPose(pose);
        }
        else if (rotation)
        {
            if (!fromPhysicsAnimation)
                m_Actor->setGlobalOrientationQuat(ToKit(worldRotation));
            m_Actor->moveGlobalOrientationQuat(ToKit(worldRotation));
        }
        else
        {
            if (!fromPhysicsAnimation)
                m_Actor->setGlobalPosition(ToKit(worldPosition));
            m_Actor->moveGlobalPosition(ToKit(worldPosition));
        }
        // 1 marks a target that came from the transform. Targets given through SetPosition,
        // MovePosition and their rotation counterparts leave it at 0.
        m_KinematicTargetSet = 1;
        return;
    }
    if (full)
        m_Actor->setGlobalPose(ToKitPose(worldPosition, worldRotation));
    else if (rotation)
        m_Actor->setGlobalOrientationQuat(ToKit(worldRotation));
    else
        m_Actor->setGlobalPosition(ToKit(worldPosition));
    // The body has jumped, so blending from the previous pose would show it sliding across the
    // gap.
    SkipInterpolationThisFrame();
}

// Recomputes mass, centre of mass and inertia after the shapes or the mass change. Does nothing
// once a centre of mass or inertia tensor has been set by hand, since that clears
// m_MassFromShapes.
void Rigidbody::UpdateMassDistribution()
{
    if (!m_MassFromShapes || m_Actor == nullptr)
        return;
    bool hasMassShape = false;
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
    {
        const PhysicsKit::Shape& shape = *m_Actor->getShapes()[i];
        const Collider* collider = static_cast<const Collider*>(shape.userData);
        const bool trigger = shape.getFlag(PhysicsKit::kShapeTriggerEnable);
        const bool raycastCollider = collider != nullptr && collider->IsDerivedFrom(ClassID::RaycastCollider);
        // One ordinary shape is enough. Triggers and raycast colliders do not count, so a body
        // that has only those takes the fixed values below. A shape without a collider counts
        // unless it is a trigger.
        if (!trigger && !raycastCollider)
            hasMassShape = true;
    }
    if (hasMassShape)
    {
        // Zero density together with a total mass makes the mass the given quantity; SetDensity
        // passes the pair the other way round.
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    // With no shape to derive from, the body gets its plain mass, a centre at the actor's origin
    // and unit inertia, which keeps it able to rotate.
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition({0.0f, 0.0f, 0.0f});
    m_Actor->setMassSpaceInertiaTensor({1.0f, 1.0f, 1.0f});
}

// Does nothing without an actor, so setters can call it unconditionally and still store their
// field for the actor that Create builds later.
void Rigidbody::ApplyBodyFlag(uint32_t flag, bool raise)
{
    if (m_Actor == nullptr)
        return;
    if (raise)
        m_Actor->raiseBodyFlag(static_cast<PhysicsKit::BodyFlag>(flag));
    else
        m_Actor->clearBodyFlag(static_cast<PhysicsKit::BodyFlag>(flag));
}

bool Rigidbody::ReadBodyFlag(uint32_t flag) const
{
    return m_Actor != nullptr && m_Actor->readBodyFlag(static_cast<PhysicsKit::BodyFlag>(flag));
}

void Rigidbody::SetMass(float mass)
{
    // Stored before the kit is updated, because UpdateMassDistribution reads m_Mass and not the
    // argument.
    m_Mass = mass;
    SetDirty();
    if (m_Actor == nullptr)
        return;
    // When the centre or inertia was set by hand, only the mass is replaced and those values stay.
    if (m_MassFromShapes)
        UpdateMassDistribution();
    else
        m_Actor->setMass(mass);
}

// The actor's value takes precedence over the field, as the two can differ: SetDensity changes the
// kit's mass without touching m_Mass.
float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    SetDirty();
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->getLinearDamping() : m_Drag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    SetDirty();
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->getAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetUseGravity(bool use)
{
    // The kit's flag disables gravity, so the value is negated here and again in GetUseGravity.
    ApplyBodyFlag(PhysicsKit::kBodyDisableGravity, !use);
    // A sleeping body is not simulated and would hang in place, so turning gravity on wakes it.
    // Turning it off does not.
    if (use && m_Actor != nullptr)
        m_Actor->wakeUp(PhysicsKit::kDefaultWakeUpCounter);
    m_UseGravity = use;
    SetDirty();
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr ? !ReadBodyFlag(PhysicsKit::kBodyDisableGravity) : m_UseGravity;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    ApplyBodyFlag(PhysicsKit::kBodyKinematic, kinematic);
    m_IsKinematic = kinematic;
    SetDirty();
    UpdateInterpolationRecord();
    // Any target set under the previous mode no longer counts, so the mark is cleared even when
    // the mode stays the same.
    m_KinematicTargetSet = 0;
}

bool Rigidbody::IsKinematic() const
{
    return m_Actor != nullptr ? ReadBodyFlag(PhysicsKit::kBodyKinematic) : m_IsKinematic;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    ApplyBodyFlag(PhysicsKit::kBodyFrozenRot, freeze);
    m_FreezeRotation = freeze;
    SetDirty();
}

bool Rigidbody::GetFreezeRotation() const
{
    return m_Actor != nullptr ? ReadBodyFlag(PhysicsKit::kBodyFrozenRot) : m_FreezeRotation;
}

// Continuous collision settings are built with the shapes, so the shapes are rebuilt.
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compares with the mode the shapes were built for, not with m_CollisionDetection.
    // PostLoadAwake passes that very field, and a value that reached it without this setter still
    // has to cause a rebuild.
    if (mode == m_AppliedCollisionDetection)
        return;
    // Both fields have to hold the new mode before the loop below, since the shapes pick it up
    // while they are rebuilt.
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor != nullptr)
    {
        // The loop works on a copy because RecreateShape replaces entries of the actor's shape
        // array.
        std::vector<Collider*> colliders;
        for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
            colliders.push_back(static_cast<Collider*>(m_Actor->getShapes()[i]->userData));
        for (Collider* collider : colliders)
        {
            if (collider != nullptr)
                collider->RecreateShape();
        }
    }
    SetDirty();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode);
    // Switching interpolation on creates the record and switching it off drops it; changing
    // between two interpolating modes keeps the existing one.
    UpdateInterpolationRecord();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalPosition(ToKit(center));
    // From here on the centre is the caller's, and later calls of UpdateMassDistribution must not
    // overwrite it with one derived from the shapes.
    m_MassFromShapes = false;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassLocalPosition()) : Vector3f::zero;
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getCMassGlobalPosition()) : Vector3f::zero;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    // Setting the inertia by hand also ends the derivation from shapes, for the centre of mass as
    // well as for the tensor.
    m_MassFromShapes = false;
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToKit(tensor));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getMassSpaceInertiaTensor()) : Vector3f::zero;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_MassFromShapes = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalOrientation(ToKitRotation(rotation));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? QuaternionFromKitMatrix(m_Actor->getCMassLocalOrientation()) : Quaternionf::identity();
}

// Lets the kit work out the mass from the shape volumes. m_Mass is not changed, so a later
// UpdateMassDistribution that derives from shapes returns to the stored mass.
void Rigidbody::SetDensity(float density)
{
    if (m_Actor != nullptr)
        m_Actor->updateMassFromShapes(density, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setMaxAngularVelocity(velocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getSleepLinearVelocity() : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepAngularVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getSleepAngularVelocity() : 0.0f;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // The lower bound has to be applied before the cast: -3 becomes 1, whereas cast directly it
    // would turn into a count of over four billion.
    if (m_Actor != nullptr)
        m_Actor->setSolverIterationCount(static_cast<uint32_t>(std::max(count, 1)));
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? static_cast<int>(m_Actor->getSolverIterationCount()) : 0;
}

// The setting lives in the actor's flags alone, with no field behind it. The kit's flag means
// disabled, hence clearing it to enable collisions.
void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->clearActorFlag(PhysicsKit::kActorDisableCollision);
    else
        m_Actor->raiseActorFlag(PhysicsKit::kActorDisableCollision);
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor != nullptr && !m_Actor->readActorFlag(PhysicsKit::kActorDisableCollision);
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->raiseActorFlag(PhysicsKit::kActorForceConeFriction);
    else
        m_Actor->clearActorFlag(PhysicsKit::kActorForceConeFriction);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor != nullptr && m_Actor->readActorFlag(PhysicsKit::kActorForceConeFriction);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp(PhysicsKit::kDefaultWakeUpCounter);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

// Reads the simulated pose from the actor, which can differ from the transform. Without an actor
// the result is the origin, not the transform's position.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPosition()) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalOrientationQuat()) : Quaternionf::identity();
}

// Teleports the body. A dynamic one skips interpolation for the frame so that the jump is not
// smoothed.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (!m_IsKinematic)
    {
        SkipInterpolationThisFrame();
        m_Actor->setGlobalPosition(ToKit(position));
        return;
    }
    m_Actor->setGlobalPosition(ToKit(position));
    // The target is moved along with the body, or a target set earlier would pull it back in the
    // next step.
    m_Actor->moveGlobalPosition(ToKit(position));
    m_KinematicTargetSet = 0;
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (!m_IsKinematic)
    {
        SkipInterpolationThisFrame();
        m_Actor->setGlobalOrientationQuat(ToKit(rotation));
        return;
    }
    // As in SetPosition, orientation and target are set together, so no older target turns the
    // body away again.
    m_Actor->setGlobalOrientationQuat(ToKit(rotation));
    m_Actor->moveGlobalOrientationQuat(ToKit(rotation));
    m_KinematicTargetSet = 0;
}

// A kinematic body only gets a target and travels there during the step. A dynamic body is placed
// at once but, unlike with SetPosition, its interpolation goes on.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPosition(ToKit(position));
        m_KinematicTargetSet = 0;
        return;
    }
    m_Actor->setGlobalPosition(ToKit(position));
}

// The rotation counterpart of MovePosition, with the same split between a target for kinematic
// bodies and an immediate change for dynamic ones.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalOrientation(ToKitRotation(rotation));
        m_KinematicTargetSet = 0;
        return;
    }
    m_Actor->setGlobalOrientation(ToKitRotation(rotation));
}

// Kinematic bodies are driven by targets, so forces for them are dropped here. The mode is cast as
// it is, so its numbers have to match the kit's ForceMode; both rules hold for the other force and
// torque methods too.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addForce(ToKit(force), static_cast<PhysicsKit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalForce(ToKit(force), static_cast<PhysicsKit::ForceMode>(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addTorque(ToKit(torque), static_cast<PhysicsKit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addLocalTorque(ToKit(torque), static_cast<PhysicsKit::ForceMode>(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        m_Actor->addForceAtPos(ToKit(force), ToKit(position), static_cast<PhysicsKit::ForceMode>(mode), true);
}

// Strength is measured from the true position, but the push starts from a point lowered by
// upwardsModifier. With a modifier of 2, an explosion at height 0 pushes as if from height -2,
// which lifts bodies more.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    const Vector3f lowered = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    float squaredDistance = 0.0f;
    ClosestPointOnBounds(position, squaredDistance);
    float unused = 0.0f;
    const Vector3f application = ClosestPointOnBounds(lowered, unused);
    // Linear falloff: at radius 10 and a squared distance of 25 the factor is 1 - 5/10 = 0.5, so a
    // force of 100 acts as 50. From the radius outwards it is 0. A radius of about zero or less
    // switches the falloff off and gives full force.
    const float falloff =
        radius > Vector3f::epsilon ? 1.0f - std::clamp(std::sqrt(squaredDistance) / radius, 0.0f, 1.0f) : 1.0f;
    // If the application point coincides with the lowered position there is no direction to
    // normalize, and the push goes straight up.
    const Vector3f direction = NormalizeSafe(application - lowered, Vector3f::yAxis);
    AddForceAtPosition(direction * (force * falloff), application, mode);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& point) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getPointVelocity(ToKit(point))) : Vector3f::zero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& point) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLocalPointVelocity(ToKit(point))) : Vector3f::zero;
}

// A later shape replaces the result only when strictly closer.
Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const
{
    // Without shapes there are no bounds, so the centre of mass is used; without an actor that is
    // the origin.
    if (m_Actor == nullptr || m_Actor->getNbShapes() == 0)
    {
        const Vector3f center = GetWorldCenterOfMass();
        squaredDistance = SqrMagnitude(center - point);
        return center;
    }
    Vector3f best;
    squaredDistance = INFINITY;
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
    {
        PhysicsKit::Bounds3 bounds;
        m_Actor->getShapes()[i]->getWorldBounds(bounds);
        const Vector3f min = FromKit(bounds.min);
        const Vector3f max = FromKit(bounds.max);
        Vector3f closest;
        float distance = 0.0f;
        // AABB takes a centre and half extents: a min of 2 and a max of 6 on one axis become 4 and
        // 2.
        CalculateClosestPoint(point, AABB((min + max) * 0.5f, (max - min) * 0.5f), closest, distance);
        if (distance < squaredDistance)
        {
            squaredDistance = distance;
            best = closest;
        }
    }
    return best;
}

bool Rigidbody::SweepTest(const Vector3f& direction, float distance, RaycastHit& hit) const
{
    if (m_Actor == nullptr)
        return false;
    const float length = SweepLength(distance);
    PhysicsKit::SweepQueryHit kitHit;
    // The direction should have unit length, since the kit moves by direction times length but the
    // hit distance is the fraction times length alone. When nothing is hit, the caller's hit stays
    // unchanged.
    if (m_Actor->linearSweep(ToKit(direction * length), kSweepStaticsAndDynamics, 1, &kitHit) == 0)
        return false;
    hit = ConvertSweepHit(kitHit, length);
    return true;
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance) const
{
    // One list is shared by all bodies, so the returned reference holds its contents only until
    // the next call on any Rigidbody, and calls must not overlap between threads.
    static std::vector<RaycastHit> hits;
    hits.clear();
    if (m_Actor == nullptr)
        return hits;
    const float length = SweepLength(distance);
    PhysicsKit::SweepQueryHit kitHits[kMaxSweepHits];
    const uint32_t count = m_Actor->linearSweep(
        ToKit(direction * length), kSweepStaticsAndDynamics | PhysicsKit::kSweepAllHits, kMaxSweepHits, kitHits);
    // The count is capped at the buffer size, so no more than 128 entries are read whatever the
    // kit returns.
    for (uint32_t i = 0; i < std::min(count, kMaxSweepHits); ++i)
        hits.push_back(ConvertSweepHit(kitHits[i], length));
    return hits;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)
