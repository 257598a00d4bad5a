// Actors: Bullet rigid bodies standing for static, dynamic and kinematic actors, their
// shapes, poses, mass properties, forces and sleeping.
#include "Platform/PhysicsKit/Actor.h"

#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BoxShape.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CCDSkeleton.h"
#include "Platform/PhysicsKit/CapsuleShape.h"
#include "Platform/PhysicsKit/ConvexShape.h"
#include "Platform/PhysicsKit/Joint.h"
#include "Platform/PhysicsKit/KitDynamicsWorld.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/ShapeBullet.h"
#include "Platform/PhysicsKit/SphereShape.h"
#include "Platform/PhysicsKit/TriangleMeshShape.h"
#include "Platform/PhysicsKit/UserOutputStream.h"
#include "Platform/PhysicsKit/WheelShape.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cfloat>

namespace PhysicsKit
{

namespace
{

// Takes rotation entries within 1e-6 and an offset of nearly zero as identity. RebuildCollision
// uses the result to decide whether a lone shape can serve as the body's collision shape directly;
// a false answer only costs a compound around it.
bool IsIdentity(const btTransform& t)
{
    const btMatrix3x3& basis = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(basis[r][c] - (r == c ? 1.0f : 0.0f)) > 1e-6f)
                return false;
    return t.getOrigin().fuzzyZero();
}

// Computes R * diag(inertia) * transpose(R), turning principal moments given in the frame's axes
// into a full tensor in the axes the frame is expressed in. The frame's origin plays no part.
// Moments (1, 2, 3) under a quarter turn about z become diag(2, 1, 3).
btMatrix3x3 WorldInertia(const btTransform& frame, const btVector3& inertia)
{
    const btMatrix3x3& r = frame.getBasis();
    return r.scaled(inertia) * r.transpose();
}

} // namespace

// Builds the Bullet body with an empty shape and leaves it outside the world; AddToWorld registers
// it later. The presence of a body description alone decides whether the actor is dynamic, and
// that choice holds for its lifetime.
Actor::Actor(Scene& scene, uint32_t id, const ActorDesc& desc)
    : userData(desc.userData), m_Scene(scene), m_Id(id), m_Dynamic(desc.body != nullptr), m_Group(desc.group),
      m_ActorFlags(desc.flags), m_Body(std::make_unique<ActorBody>())
{
    ActorBody& b = *m_Body;
    // The user pointer on the Bullet body leads back to this owner record. RebuildCollision also
    // fills in its shape field when one shape makes up the whole body.
    b.owner.actor = this;
    b.rootShape = std::make_unique<btEmptyShape>();
    // Zero mass is a placeholder until UpdateMassProperties sets the real values and the static or
    // kinematic flags.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.rootShape.get(), btVector3(0.0f, 0.0f, 0.0f));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.owner);
    const btTransform pose = ToBullet(desc.globalPose);
    const PhysicsSDK& sdk = scene.getPhysicsSDK();
    if (m_Dynamic)
    {
        const BodyDesc& body = *desc.body;
        b.massLocalPose = ToBullet(body.massLocalPose);
        // For a dynamic actor the Bullet body's frame is the centre-of-mass frame, so the offset
        // from actor to body equals the mass pose. Code that changes one has to change the other.
        b.objectOffset = b.massLocalPose;
        b.mass = body.mass;
        b.inertia = ToBullet(body.massSpaceInertia);
        b.linearDamping = body.linearDamping;
        b.angularDamping = body.angularDamping;
        // A negative value in the description selects the SDK parameter instead.
        b.maxAngularVelocity =
            body.maxAngularVelocity >= 0.0f ? body.maxAngularVelocity : sdk.getParameter(kParamMaxAngularVelocity);
        // The SDK keeps the default squared, hence the root: a parameter of 0.04 gives a threshold
        // of 0.2. The angular threshold below follows the same rule.
        b.sleepLinearVelocity = body.sleepLinearVelocity >= 0.0f
                                    ? body.sleepLinearVelocity
                                    : std::sqrt(sdk.getParameter(kParamDefaultSleepLinVelSquared));
        b.sleepAngularVelocity = body.sleepAngularVelocity >= 0.0f
                                     ? body.sleepAngularVelocity
                                     : std::sqrt(sdk.getParameter(kParamDefaultSleepAngVelSquared));
        b.solverIterationCount = body.solverIterationCount;
        b.bodyFlags = body.flags;
        b.body->setSleepingThresholds(b.sleepLinearVelocity, b.sleepAngularVelocity);
        // Damping is applied by the kit, Bullet's own stays off.
        b.body->setDamping(0.0f, 0.0f);
        // Runs before the velocities are set, because its kinematic branch zeroes them; the
        // description's velocities are therefore the ones the new body holds.
        ApplyBodyFlags();
        b.body->setLinearVelocity(ToBullet(body.linearVelocity));
        b.body->setAngularVelocity(ToBullet(body.angularVelocity));
    }
    // Bullet is given the pose of the body frame, not of the actor. An unrotated actor at (10, 0,
    // 0) with an offset of (0, 1, 0) puts the body at (10, 1, 0).
    b.body->setWorldTransform(pose * b.objectOffset);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Gives a static actor its static flag. A dynamic one has already been through this in
    // ApplyBodyFlags, but its world-space inertia depends on the body's rotation, which was only
    // set just now.
    UpdateMassProperties();
}

// The world holds raw pointers to the body and the trigger objects, so they leave it before
// anything is destroyed. Every shape then releases its resources while all shapes of the actor
// still exist.
Actor::~Actor()
{
    RemoveFromWorld();
    for (auto& shape : m_Shapes)
        shape->ReleaseResources();
    m_Shapes.clear();
}

// Guards the operations that make sense only with a body. A static actor gets an invalid-operation
// error naming the caller, for instance "Actor::setMass: the actor is static", and the caller is
// expected to return without changing anything.
bool Actor::RequireBody(const char* operation) const
{
    if (m_Dynamic)
        return true;
    m_Scene.reportError(kErrorInvalidOperation, std::string("Actor::") + operation + ": the actor is static");
    return false;
}

bool Actor::IsKinematic() const
{
    return m_Dynamic && (m_Body->bodyFlags & kBodyKinematic) != 0;
}

// Registers the body and the trigger objects of its shapes; a second call does nothing. Group 1
// with mask -1 accepts all of Bullet's collision groups from this object's side.
void Actor::AddToWorld()
{
    if (m_InWorld)
        return;
    KitDynamicsWorld& world = m_Scene.GetWorld();
    world.addRigidBody(m_Body->body.get(), 1, -1);
    // Set after addRigidBody, because Bullet's version of that call gives a dynamic body the
    // world's own gravity.
    if (m_Dynamic && !readBodyFlag(kBodyDisableGravity))
        m_Body->body->setGravity(ToBullet(m_Scene.getGravity()));
    // A trigger is a collision object of its own, not part of the body, so it has to enter and
    // leave the world together with it.
    for (auto& shape : m_Shapes)
        if (btCollisionObject* trigger = shape->GetBullet().triggerObject.get())
            world.addCollisionObject(trigger, 1, -1);
    m_InWorld = true;
}

// Counterpart of AddToWorld. It looks the trigger objects up through the shapes, so it must run
// before a shape or its trigger object is replaced or destroyed.
void Actor::RemoveFromWorld()
{
    if (!m_InWorld)
        return;
    KitDynamicsWorld& world = m_Scene.GetWorld();
    for (auto& shape : m_Shapes)
        if (btCollisionObject* trigger = shape->GetBullet().triggerObject.get())
            world.removeCollisionObject(trigger);
    world.removeRigidBody(m_Body->body.get());
    m_InWorld = false;
}

// Creates a shape, takes ownership of it and rebuilds the body's collision. The returned pointer
// stays valid until releaseShape or the actor's destruction; an invalid description, or a wheel on
// a static actor, reports an error and yields null. Mass properties are left alone, so
// updateMassFromShapes has to be called separately if they should follow.
Shape* Actor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid())
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::createShape: the shape description is invalid");
        return nullptr;
    }
    if (desc.type == kShapeWheel && !m_Dynamic)
    {
        m_Scene.reportError(kErrorInvalidOperation, "Actor::createShape: a wheel needs an actor with a body");
        return nullptr;
    }
    const uint32_t id = m_Scene.NextShapeId();
    std::unique_ptr<Shape> shape;
    // The downcasts are unchecked: desc.type has to agree with the concrete class of the
    // description passed in.
    switch (desc.type)
    {
    case kShapeBox:
        shape = std::make_unique<BoxShape>(*this, id, static_cast<const BoxShapeDesc&>(desc));
        break;
    case kShapeSphere:
        shape = std::make_unique<SphereShape>(*this, id, static_cast<const SphereShapeDesc&>(desc));
        break;
    case kShapeCapsule:
        shape = std::make_unique<CapsuleShape>(*this, id, static_cast<const CapsuleShapeDesc&>(desc));
        break;
    case kShapeConvex:
        shape = std::make_unique<ConvexShape>(*this, id, static_cast<const ConvexShapeDesc&>(desc));
        break;
    case kShapeMesh:
        shape = std::make_unique<TriangleMeshShape>(*this, id, static_cast<const TriangleMeshShapeDesc&>(desc));
        break;
    case kShapeWheel:
        shape = std::make_unique<WheelShape>(*this, id, static_cast<const WheelShapeDesc&>(desc));
        break;
    }
    // An unknown material does not fail the call; the error is reported and the shape falls back
    // to material 0.
    if (m_Scene.getMaterialFromIndex(desc.materialIndex) == nullptr)
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::createShape: material index " +
                                                        std::to_string(desc.materialIndex) +
                                                        " does not exist; the default material is used");
        shape->setMaterial(0);
    }
    Shape* created = shape.get();
    m_Shapes.push_back(std::move(shape));
    // This list mirrors m_Shapes with raw pointers, so both have to be changed together, as
    // releaseShape does.
    m_ShapePointers.push_back(created);
    // Passing the new shape builds its Bullet geometry only; the other shapes keep theirs and are
    // just reassembled.
    RebuildCollision(created);
    return created;
}

// Takes a shape out of the actor and destroys it. The scene is told first, while the shape is
// still complete. The body's mass and inertia stay as they were.
void Actor::releaseShape(Shape& shape)
{
    auto it = std::find_if(m_Shapes.begin(), m_Shapes.end(), [&](const auto& owned) { return owned.get() == &shape; });
    if (it == m_Shapes.end())
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::releaseShape: the shape is not one of this actor");
        return;
    }
    m_Scene.OnShapeReleased(shape);
    // Remembered here because the actor is already out of the world when RebuildCollision runs, so
    // that call will not add it back.
    const bool wasInWorld = m_InWorld;
    RemoveFromWorld();
    // Ownership moves to a local so that the shape outlives the rebuild. Until RebuildCollision
    // has given the body another collision shape, Bullet still points at this shape's geometry.
    std::unique_ptr<Shape> owned = std::move(*it);
    m_Shapes.erase(it);
    m_ShapePointers.erase(std::find(m_ShapePointers.begin(), m_ShapePointers.end(), &shape));
    RebuildCollision();
    owned->ReleaseResources();
    owned.reset();
    if (wasInWorld)
        AddToWorld();
}

// Reassembles the body's collision from the current shapes and keeps the actor's pose. The body
// leaves the world for the change and returns only if it was there before. With an argument, that
// shape's geometry is built anew first; with null, existing geometry is reused.
void Actor::RebuildCollision(Shape* rebuildShape)
{
    ActorBody& b = *m_Body;
    // Read before objectOffset changes below, since the actor's pose is derived from the body
    // transform and that offset.
    const btTransform pose = b.ActorPose();
    const bool wasInWorld = m_InWorld;
    RemoveFromWorld();
    if (rebuildShape != nullptr)
        rebuildShape->BuildCollisionShape();
    // Only shapes that are physical and have geometry take part in the body. Their order in this
    // list becomes their child index in a compound.
    m_PhysicalShapes.clear();
    for (auto& shape : m_Shapes)
        if (shape->IsPhysical() && shape->GetCollisionShape() != nullptr)
            m_PhysicalShapes.push_back(shape.get());
    // A static actor has no mass frame to respect, so its body frame may sit on the pose of its
    // only shape, which avoids a compound. With none or several shapes it coincides with the
    // actor's frame. A dynamic actor keeps the mass frame.
    if (!m_Dynamic)
        b.objectOffset =
            m_PhysicalShapes.size() == 1 ? m_PhysicalShapes[0]->GetBullet().localPose : btTransform::getIdentity();
    // Kept alive until the body has been switched to its new shape; the moved-from rootShape is
    // null until a branch below refills it.
    std::unique_ptr<btCollisionShape> oldRoot = std::move(b.rootShape);
    const btTransform inverseOffset = b.objectOffset.inverse();
    b.owner.shape = nullptr;
    if (m_PhysicalShapes.empty())
    {
        b.rootShape = std::make_unique<btEmptyShape>();
        b.body->setCollisionShape(b.rootShape.get());
    }
    else if (m_PhysicalShapes.size() == 1 && IsIdentity(inverseOffset * m_PhysicalShapes[0]->GetBullet().localPose))
    {
        // The shape's pose coincides with the body frame, so its geometry is used directly.
        // rootShape stays null in this case, and a child index of -1 marks the shape as not being
        // in a compound.
        Shape* single = m_PhysicalShapes[0];
        single->GetBullet().objectTransform = btTransform::getIdentity();
        single->SetChildIndex(-1);
        b.owner.shape = single;
        b.body->setCollisionShape(single->GetCollisionShape());
    }
    else
    {
        // The first argument turns on the compound's bounding-volume tree, which happens from five
        // children up.
        auto compound =
            std::make_unique<btCompoundShape>(m_PhysicalShapes.size() > 4, static_cast<int>(m_PhysicalShapes.size()));
        for (size_t i = 0; i < m_PhysicalShapes.size(); ++i)
        {
            Shape* shape = m_PhysicalShapes[i];
            // Child poses are relative to the body frame, not the actor. With an unrotated offset
            // of (0, 1, 0), a shape at (0, 3, 0) becomes a child at (0, 2, 0).
            shape->GetBullet().objectTransform = inverseOffset * shape->GetBullet().localPose;
            shape->SetChildIndex(static_cast<int>(i));
            compound->addChildShape(shape->GetBullet().objectTransform, shape->GetCollisionShape());
        }
        b.rootShape = std::move(compound);
        b.body->setCollisionShape(b.rootShape.get());
    }
    // Puts the actor back at its former pose under the possibly new offset. The interpolation
    // transform follows, so that the shift of the body frame is not taken for motion.
    b.body->setWorldTransform(pose * b.objectOffset);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Done while the actor is out of the world, so that AddToWorld registers whatever trigger
    // objects exist afterwards.
    for (auto& shape : m_Shapes)
        shape->UpdateTriggerObject();
    // Continuous collision: a sphere inside the smallest CCD skeleton is swept along fast motion.
    float sweptRadius = FLT_MAX;
    // FLT_MAX left over from this loop means that no physical shape has a skeleton.
    for (Shape* shape : m_PhysicalShapes)
        if (shape->getCCDSkeleton() != nullptr)
            sweptRadius = std::min(sweptRadius, shape->getCCDSkeleton()->GetSweptSphereRadius());
    const bool ccd =
        m_Dynamic && sweptRadius < FLT_MAX && m_Scene.getPhysicsSDK().getParameter(kParamContinuousCD) != 0.0f;
    // The same radius serves as motion threshold: with skeleton radii 0.5 and 0.2, Bullet sweeps a
    // 0.2 sphere once a step moves the body further than 0.2. Zero in both turns the sweep off.
    b.body->setCcdSweptSphereRadius(ccd ? sweptRadius : 0.0f);
    b.body->setCcdMotionThreshold(ccd ? sweptRadius : 0.0f);
    oldRoot.reset();
    if (wasInWorld)
        AddToWorld();
    // Comes after AddToWorld because trigger bounds are refreshed only while the actor is in the
    // world.
    SyncTriggers();
}

// Tries the cheap in-place move first and falls back to a full reassembly. No shape geometry is
// rebuilt in either case, since only the pose has changed.
void Actor::ShapePoseChanged(Shape& shape)
{
    if (!MoveShapeInPlace(shape))
        RebuildCollision();
}

// Scripts move static colliders every frame; a rebuild would take the object out of the world
// and make its broadphase entry anew each time. Moving in place covers the shapes whose pose
// the object's make-up does not depend on: a trigger (its own object follows), a static
// actor's single shape (the object's offset is that pose) and a child of the compound.
bool Actor::MoveShapeInPlace(Shape& shape)
{
    ActorBody& b = *m_Body;
    if (shape.IsPhysical() && shape.GetCollisionShape() != nullptr)
    {
        const btTransform& localPose = shape.GetBullet().localPose;
        // Restricted to static actors because a dynamic actor's offset is its mass frame, which
        // must not follow a shape.
        if (!m_Dynamic && b.owner.shape == &shape)
        {
            // The actor's pose has to be read with the old offset; the new offset then moves the
            // body while the actor stays where it is.
            const btTransform pose = b.ActorPose();
            b.objectOffset = localPose;
            b.body->setWorldTransform(pose * b.objectOffset);
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        }
        else if (shape.GetChildIndex() >= 0 && b.rootShape != nullptr && b.rootShape->isCompound())
        {
            // The child index matches the compound's order because RebuildCollision assigned both
            // in the same loop.
            shape.GetBullet().objectTransform = b.objectOffset.inverse() * localPose;
            static_cast<btCompoundShape&>(*b.rootShape)
                .updateChildTransform(shape.GetChildIndex(), shape.GetBullet().objectTransform);
        }
        else
        {
            // Reached, for example, by a dynamic actor whose only shape was used directly: once it
            // leaves the mass frame it needs a compound, which only RebuildCollision creates.
            return false;
        }
        // Refreshes the broadphase box at once, so that queries made before the next step find the
        // shape in its new place.
        if (m_InWorld)
            m_Scene.GetWorld().updateSingleAabb(b.body.get());
    }
    SyncTriggers();
    return true;
}

// Places each trigger object at the actor's pose times the shape's local pose. objectOffset is not
// involved, because a trigger is not a child of the body.
void Actor::SyncTriggers()
{
    const btTransform pose = m_Body->ActorPose();
    for (auto& shape : m_Shapes)
    {
        btCollisionObject* trigger = shape->GetBullet().triggerObject.get();
        if (trigger == nullptr)
            continue;
        trigger->setWorldTransform(pose * shape->GetBullet().localPose);
        if (m_InWorld)
            m_Scene.GetWorld().updateSingleAabb(trigger);
    }
}

// A group outside 0 to 31 is reported and the old group stays in force.
void Actor::setGroup(uint16_t group)
{
    if (group >= 32)
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::setGroup: actor groups are 0 to 31");
        return;
    }
    m_Group = group;
}

void Actor::raiseActorFlag(ActorFlag flag)
{
    m_ActorFlags |= flag;
    // Of the actor flags, only this one makes the scene re-evaluate its collision filtering; the
    // others are merely stored.
    if (flag == kActorDisableCollision)
        m_Scene.OnFilterChanged();
}

void Actor::clearActorFlag(ActorFlag flag)
{
    m_ActorFlags &= ~static_cast<uint32_t>(flag);
    if (flag == kActorDisableCollision)
        m_Scene.OnFilterChanged();
}

// Common end of every pose change. A teleport also moves the interpolation transform, so the jump
// yields no velocity; a kinematic move passes false to keep the difference. Neither wakes a
// sleeping body.
void Actor::AfterPoseChange(bool teleport)
{
    btRigidBody& body = *m_Body->body;
    if (teleport)
        body.setInterpolationWorldTransform(body.getWorldTransform());
    if (m_InWorld)
        m_Scene.GetWorld().updateSingleAabb(&body);
    SyncTriggers();
}

// Teleports the actor, whatever its kind. The partial setters for position and orientation read
// the current pose, replace one half and come through here, so they share the finite check.
void Actor::setGlobalPose(const Mat34& pose)
{
    if (!IsFinite(pose))
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::setGlobalPose: the pose is not finite");
        return;
    }
    m_Body->body->setWorldTransform(ToBullet(pose) * m_Body->objectOffset);
    AfterPoseChange(true);
}

Mat34 Actor::getGlobalPose() const
{
    return FromBullet(m_Body->ActorPose());
}

void Actor::setGlobalPosition(const Vec3& position)
{
    Mat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

Vec3 Actor::getGlobalPosition() const
{
    return FromBullet(m_Body->ActorPose().getOrigin());
}

void Actor::setGlobalOrientation(const Mat33& orientation)
{
    Mat34 pose = getGlobalPose();
    pose.M = orientation;
    setGlobalPose(pose);
}

Mat33 Actor::getGlobalOrientation() const
{
    return FromBullet(m_Body->ActorPose().getBasis());
}

void Actor::setGlobalOrientationQuat(const Quat& orientation)
{
    setGlobalOrientation(MatrixFromQuat(orientation));
}

Quat Actor::getGlobalOrientationQuat() const
{
    return FromBullet(m_Body->ActorPose().getRotation());
}

// Moves a kinematic actor so that the step sees motion, unlike setGlobalPose. Static and ordinary
// dynamic actors are refused with an error.
void Actor::moveGlobalPose(const Mat34& pose)
{
    if (!IsKinematic())
    {
        m_Scene.reportError(kErrorInvalidOperation, "Actor::moveGlobalPose: the actor is not kinematic");
        return;
    }
    if (!IsFinite(pose))
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::moveGlobalPose: the pose is not finite");
        return;
    }
    // The interpolation transform keeps the old pose: the step derives the body's velocity from it.
    m_Body->body->setWorldTransform(ToBullet(pose) * m_Body->objectOffset);
    AfterPoseChange(false);
}

// getGlobalPose already reflects earlier moves, so a position move followed by an orientation move
// before the same step adds up to one combined motion.
void Actor::moveGlobalPosition(const Vec3& position)
{
    Mat34 pose = getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void Actor::moveGlobalOrientation(const Mat33& orientation)
{
    Mat34 pose = getGlobalPose();
    pose.M = orientation;
    moveGlobalPose(pose);
}

void Actor::moveGlobalOrientationQuat(const Quat& orientation)
{
    moveGlobalOrientation(MatrixFromQuat(orientation));
}

// Writes the current body settings back into a description; for a static actor it returns false
// and leaves the description untouched. Sleep thresholds and the angular limit come out as
// resolved numbers, not as the negative values that ask for a default.
bool Actor::saveBodyToDesc(BodyDesc& desc) const
{
    if (!RequireBody("saveBodyToDesc"))
        return false;
    const ActorBody& b = *m_Body;
    desc.massLocalPose = FromBullet(b.massLocalPose);
    desc.massSpaceInertia = FromBullet(b.inertia);
    desc.mass = b.mass;
    desc.linearVelocity = FromBullet(b.body->getLinearVelocity());
    desc.angularVelocity = FromBullet(b.body->getAngularVelocity());
    // Only asleep or awake is reflected here: an awake body reports the full default counter, not
    // its remaining time.
    desc.wakeUpCounter = isSleeping() ? 0.0f : kDefaultWakeUpCounter;
    desc.linearDamping = b.linearDamping;
    desc.angularDamping = b.angularDamping;
    desc.maxAngularVelocity = b.maxAngularVelocity;
    desc.sleepLinearVelocity = b.sleepLinearVelocity;
    desc.sleepAngularVelocity = b.sleepAngularVelocity;
    desc.solverIterationCount = b.solverIterationCount;
    desc.flags = b.bodyFlags;
    return true;
}

// Passes mass and inertia on to Bullet, where zero mass means immovable. Static and kinematic
// bodies get zero, but the configured values stay in ActorBody, so clearing the kinematic flag
// brings them back.
void Actor::UpdateMassProperties()
{
    btRigidBody& body = *m_Body->body;
    const bool kinematic = IsKinematic();
    if (!m_Dynamic || kinematic)
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    else
        body.setMassProps(m_Body->mass, m_Body->inertia);
    // Has to follow setMassProps, which marks a body of zero mass as static. Both bits are cleared
    // and set again so that a kinematic body carries only the kinematic one.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!m_Dynamic)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
}

// Derives all Bullet state that depends on the body flags from the stored flag word, so it can be
// called after any change and repeated without harm. It ends with the mass properties because the
// kinematic flag decides those too.
void Actor::ApplyBodyFlags()
{
    ActorBody& b = *m_Body;
    btRigidBody& body = *b.body;
    const uint32_t flags = b.bodyFlags;
    if (flags & kBodyDisableGravity)
    {
        // The Bullet flag keeps addRigidBody and a change of the world's gravity from restoring
        // gravity on this body.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(m_Scene.getGravity()));
    }
    // A zero factor blocks rotation about that world axis: freezing X and Z gives (0, 1, 0),
    // leaving only turns about Y.
    body.setAngularFactor(btVector3((flags & kBodyFrozenRotX) ? 0.0f : 1.0f, (flags & kBodyFrozenRotY) ? 0.0f : 1.0f,
                                    (flags & kBodyFrozenRotZ) ? 0.0f : 1.0f));
    if (flags & kBodyKinematic)
    {
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        // A kinematic body must stay active to be processed every step. The forced variant is used
        // since plain setActivationState does not leave DISABLE_DEACTIVATION again.
        body.forceActivationState(DISABLE_DEACTIVATION);
        // Starts the kinematic phase with no pending difference, so the first step does not derive
        // a velocity from earlier motion.
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
    {
        // The body has stopped being kinematic and may sleep again, with its idle time counted
        // from zero.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    UpdateMassProperties();
}

// Filtering in the scene depends on whether the actor is kinematic, so it is refreshed only when
// that changed, not for flags such as gravity or frozen axes. clearBodyFlag works the same way.
void Actor::raiseBodyFlag(BodyFlag flag)
{
    if (!RequireBody("raiseBodyFlag"))
        return;
    const bool wasKinematic = IsKinematic();
    m_Body->bodyFlags |= flag;
    ApplyBodyFlags();
    if (wasKinematic != IsKinematic())
        m_Scene.OnFilterChanged();
}

void Actor::clearBodyFlag(BodyFlag flag)
{
    if (!RequireBody("clearBodyFlag"))
        return;
    const bool wasKinematic = IsKinematic();
    m_Body->bodyFlags &= ~static_cast<uint32_t>(flag);
    ApplyBodyFlags();
    if (wasKinematic != IsKinematic())
        m_Scene.OnFilterChanged();
}

// True only if every bit of the argument is set, and false for a static actor.
bool Actor::readBodyFlag(BodyFlag flag) const
{
    return m_Dynamic && (m_Body->bodyFlags & flag) == static_cast<uint32_t>(flag);
}

// Moves the centre of mass inside the actor while the actor itself stays in place. A non-finite
// position is ignored without a report.
void Actor::setCMassOffsetLocalPosition(const Vec3& position)
{
    if (!RequireBody("setCMassOffsetLocalPosition") || !IsFinite(position))
        return;
    const btTransform pose = m_Body->ActorPose();
    m_Body->massLocalPose.setOrigin(ToBullet(position));
    m_Body->objectOffset = m_Body->massLocalPose;
    // RebuildCollision begins by deriving the actor's pose from the body transform and the offset,
    // so the two must agree before it is called; otherwise the actor would shift.
    m_Body->body->setWorldTransform(pose * m_Body->objectOffset);
    RebuildCollision();
    // Joint frames are tied to the body frame, which has just moved relative to the actor.
    for (Joint* joint : m_Joints)
        joint->RecomputeFrames();
}

void Actor::setCMassOffsetLocalOrientation(const Mat33& orientation)
{
    if (!RequireBody("setCMassOffsetLocalOrientation") || !IsFinite(orientation))
        return;
    // Same order as for the position: read the pose with the old offset, change the offset,
    // replace the body, then rebuild shapes and joints.
    const btTransform pose = m_Body->ActorPose();
    m_Body->massLocalPose.setBasis(ToBullet(orientation));
    m_Body->objectOffset = m_Body->massLocalPose;
    m_Body->body->setWorldTransform(pose * m_Body->objectOffset);
    RebuildCollision();
    for (Joint* joint : m_Joints)
        joint->RecomputeFrames();
}

Vec3 Actor::getCMassLocalPosition() const
{
    return FromBullet(m_Body->massLocalPose.getOrigin());
}

Mat33 Actor::getCMassLocalOrientation() const
{
    return FromBullet(m_Body->massLocalPose.getBasis());
}

// Reads the origin of the body frame. For a static actor with a single physical shape that is the
// shape's position.
Vec3 Actor::getCMassGlobalPosition() const
{
    return FromBullet(m_Body->body->getCenterOfMassPosition());
}

// Zero is refused because Bullet would take it for a static body. The inertia is not rescaled with
// the mass. On a kinematic actor the value is stored and takes effect when the flag is cleared.
void Actor::setMass(float mass)
{
    if (!RequireBody("setMass"))
        return;
    if (!std::isfinite(mass) || mass <= 0.0f)
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::setMass: the mass must be finite and above 0");
        return;
    }
    m_Body->mass = mass;
    UpdateMassProperties();
}

float Actor::getMass() const
{
    return m_Dynamic ? m_Body->mass : 0.0f;
}

// Zero components are allowed; Bullet treats them as infinite inertia, so torque does not turn the
// body about that axis.
void Actor::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!RequireBody("setMassSpaceInertiaTensor"))
        return;
    if (!IsFinite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
    {
        m_Scene.reportError(kErrorInvalidParameter, "Actor::setMassSpaceInertiaTensor: invalid inertia");
        return;
    }
    m_Body->inertia = ToBullet(inertia);
    UpdateMassProperties();
}

Vec3 Actor::getMassSpaceInertiaTensor() const
{
    return m_Dynamic ? FromBullet(m_Body->inertia) : Vec3{};
}

// Derives mass, centre of mass and principal inertia from the physical shapes, assuming one
// density throughout. A positive density takes precedence over totalMass. On failure it reports an
// error, returns false and leaves the body unchanged.
bool Actor::updateMassFromShapes(float density, float totalMass)
{
    if (!RequireBody("updateMassFromShapes"))
        return false;
    // One shape's share: its volume and its inertia per unit of mass about its own centre, in its
    // own axes.
    struct Part
    {
        float volume;
        Vec3 inertiaPerMass;
        const Shape* shape;
    };
    std::vector<Part> parts;
    float totalVolume = 0.0f;
    for (Shape* shape : m_PhysicalShapes)
    {
        Part part{0.0f, {}, shape};
        if (shape->GetVolumeProperties(part.volume, part.inertiaPerMass) && part.volume > 0.0f)
        {
            parts.push_back(part);
            totalVolume += part.volume;
        }
    }
    // A density of 2 over a volume of 3 gives a mass of 6, whatever totalMass says.
    const float mass = density > 0.0f ? density * totalVolume : totalMass;
    // Written as negated comparisons so that NaN is refused as well.
    if (parts.empty() || !(totalVolume > 0.0f) || !(mass > 0.0f) || !std::isfinite(mass))
    {
        m_Scene.reportError(kErrorInvalidParameter,
                            "Actor::updateMassFromShapes: no shape with volume, or no positive mass or density");
        return false;
    }
    // Volume-weighted mean of the shape origins: volumes 1 and 3 at x = 0 and x = 4 put the centre
    // at x = 3.
    btVector3 center(0.0f, 0.0f, 0.0f);
    for (const Part& part : parts)
        center += part.shape->GetBullet().localPose.getOrigin() * (part.volume / totalVolume);
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Part& part : parts)
    {
        // Mass is shared out by volume: of 8 units, volumes 1 and 3 receive 2 and 6.
        const float partMass = mass * part.volume / totalVolume;
        const btTransform& local = part.shape->GetBullet().localPose;
        btMatrix3x3 own = WorldInertia(local, ToBullet(part.inertiaPerMass) * partMass);
        const btVector3 d = local.getOrigin() - center;
        const float d2 = d.length2();
        // Parallel-axis term, d² on the diagonal minus the outer product of d with itself. A part
        // of mass 2 at d = (3, 0, 0) adds 18 to the y and z moments and nothing to x.
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                          -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
        for (int r = 0; r < 3; ++r)
            tensor[r] += own[r] + shift[r] * partMass;
    }
    btMatrix3x3 axes;
    // Bullet stores inertia only as three principal moments. Diagonalising leaves those on the
    // tensor's diagonal and returns their axes, which become the orientation of the mass frame.
    tensor.diagonalize(axes, 1e-6f, 32);
    const btTransform pose = m_Body->ActorPose();
    m_Body->mass = mass;
    m_Body->inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    m_Body->massLocalPose = btTransform(axes, center);
    m_Body->objectOffset = m_Body->massLocalPose;
    // Set before UpdateMassProperties, which computes the world-space inertia from the body's
    // rotation.
    m_Body->body->setWorldTransform(pose * m_Body->objectOffset);
    UpdateMassProperties();
    RebuildCollision();
    for (Joint* joint : m_Joints)
        joint->RecomputeFrames();
    return true;
}

// The value is stored for ApplyDampingAndLimits and not handed to Bullet. Negative or non-finite
// input is dropped silently and the old damping stays.
void Actor::setLinearDamping(float damping)
{
    if (RequireBody("setLinearDamping") && std::isfinite(damping) && damping >= 0.0f)
        m_Body->linearDamping = damping;
}

float Actor::getLinearDamping() const
{
    return m_Dynamic ? m_Body->linearDamping : 0.0f;
}

void Actor::setAngularDamping(float damping)
{
    if (RequireBody("setAngularDamping") && std::isfinite(damping) && damping >= 0.0f)
        m_Body->angularDamping = damping;
}

float Actor::getAngularDamping() const
{
    return m_Dynamic ? m_Body->angularDamping : 0.0f;
}

void Actor::setLinearVelocity(const Vec3& velocity)
{
    if (!RequireBody("setLinearVelocity") || !IsFinite(velocity))
        return;
    m_Body->body->setLinearVelocity(ToBullet(velocity));
    // A sleeping body would not act on its new velocity, so a non-zero one wakes it. Setting zero
    // leaves the sleep state alone.
    if (!(velocity == Vec3{}))
        wakeUp();
}

Vec3 Actor::getLinearVelocity() const
{
    return FromBullet(m_Body->body->getLinearVelocity());
}

void Actor::setAngularVelocity(const Vec3& velocity)
{
    if (!RequireBody("setAngularVelocity") || !IsFinite(velocity))
        return;
    m_Body->body->setAngularVelocity(ToBullet(velocity));
    if (!(velocity == Vec3{}))
        wakeUp();
}

Vec3 Actor::getAngularVelocity() const
{
    return FromBullet(m_Body->body->getAngularVelocity());
}

// Only stores the limit; a body already spinning faster is slowed when ClampAngularVelocity next
// runs.
void Actor::setMaxAngularVelocity(float maxVelocity)
{
    if (RequireBody("setMaxAngularVelocity") && std::isfinite(maxVelocity) && maxVelocity >= 0.0f)
        m_Body->maxAngularVelocity = maxVelocity;
}

float Actor::getMaxAngularVelocity() const
{
    return m_Dynamic ? m_Body->maxAngularVelocity : 0.0f;
}

// A negative threshold stands for the kit's default, stored squared among its parameters.
float Actor::SleepThresholdOrDefault(float threshold, Parameter squaredDefault) const
{
    return threshold < 0.0f ? std::sqrt(m_Scene.getPhysicsSDK().getParameter(squaredDefault)) : threshold;
}

void Actor::setSleepLinearVelocity(float threshold)
{
    if (!RequireBody("setSleepLinearVelocity") || !std::isfinite(threshold))
        return;
    m_Body->sleepLinearVelocity = SleepThresholdOrDefault(threshold, kParamDefaultSleepLinVelSquared);
    // Bullet takes both thresholds in one call, so the unchanged angular one is passed along.
    m_Body->body->setSleepingThresholds(m_Body->sleepLinearVelocity, m_Body->sleepAngularVelocity);
}

float Actor::getSleepLinearVelocity() const
{
    return m_Dynamic ? m_Body->sleepLinearVelocity : 0.0f;
}

void Actor::setSleepAngularVelocity(float threshold)
{
    if (!RequireBody("setSleepAngularVelocity") || !std::isfinite(threshold))
        return;
    m_Body->sleepAngularVelocity = SleepThresholdOrDefault(threshold, kParamDefaultSleepAngVelSquared);
    m_Body->body->setSleepingThresholds(m_Body->sleepLinearVelocity, m_Body->sleepAngularVelocity);
}

float Actor::getSleepAngularVelocity() const
{
    return m_Dynamic ? m_Body->sleepAngularVelocity : 0.0f;
}

// Out-of-range counts are clamped rather than refused: 0 becomes 1 and 1000 becomes 255.
void Actor::setSolverIterationCount(uint32_t count)
{
    if (RequireBody("setSolverIterationCount"))
        m_Body->solverIterationCount = std::clamp<uint32_t>(count, 1, 255);
}

uint32_t Actor::getSolverIterationCount() const
{
    return m_Dynamic ? m_Body->solverIterationCount : 0u;
}

// A body that Bullet merely considers ready for sleep still counts as awake.
bool Actor::isSleeping() const
{
    return m_Dynamic && !IsKinematic() && m_Body->body->getActivationState() == ISLAND_SLEEPING;
}

// Wakes a dynamic body for at least roughly the given time. Kinematic actors are skipped because
// they stay active anyway.
void Actor::wakeUp(float wakeCounterValue)
{
    if (!RequireBody("wakeUp") || IsKinematic())
        return;
    btRigidBody& body = *m_Body->body;
    body.activate(true);
    // Bullet counts idle time up to gDeactivationTime, while the counter runs down. With a limit
    // of 2 and a counter of 0.4 the timer starts at 1.6; larger counters stop at 0. This follows
    // activate, which resets the timer.
    body.setDeactivationTime(std::max(0.0f, gDeactivationTime - wakeCounterValue));
}

// Velocities are cleared so that the body does not resume its old motion when it is woken.
void Actor::putToSleep()
{
    if (!RequireBody("putToSleep") || IsKinematic())
        return;
    btRigidBody& body = *m_Body->body;
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.forceActivationState(ISLAND_SLEEPING);
}

// Applies a linear push through the centre of mass. A static actor is reported; a kinematic one
// and non-finite input are ignored silently.
void Actor::addForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    if (!RequireBody("addForce") || IsKinematic() || !IsFinite(force))
        return;
    ActorBody& b = *m_Body;
    btRigidBody& body = *b.body;
    const btVector3 f = ToBullet(force);
    // Forces act over the coming step, impulses and velocity changes at once, and the smooth modes
    // gather until ApplySmoothForces. Acceleration and velocity modes cancel the mass: an
    // acceleration of 3 on mass 4 becomes a force of 12. The direct velocity change applies the
    // linear factor itself because it bypasses Bullet's impulse code.
    switch (mode)
    {
    case kForce:
        body.applyCentralForce(f);
        break;
    case kAcceleration:
        body.applyCentralForce(f * b.mass);
        break;
    case kImpulse:
        body.applyCentralImpulse(f);
        break;
    case kVelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    case kSmoothImpulse:
        b.smoothImpulse += f;
        break;
    case kSmoothVelocityChange:
        b.smoothImpulse += f * b.mass;
        break;
    }
    // Only a sleeping body is woken, so a push does not restart the idle timer of one that is
    // awake.
    if (wakeup && body.getActivationState() == ISLAND_SLEEPING)
        wakeUp();
}

// The vector is turned by the actor's orientation, not by that of the mass frame.
void Actor::addLocalForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    addForce(FromBullet(m_Body->ActorPose().getBasis() * ToBullet(force)), mode, wakeup);
}

void Actor::addTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    if (!RequireBody("addTorque") || IsKinematic() || !IsFinite(torque))
        return;
    ActorBody& b = *m_Body;
    btRigidBody& body = *b.body;
    const btVector3 t = ToBullet(torque);
    // Full inertia tensor in world axes, needed because the torque is too. The stored principal
    // moments refer to the mass frame, which is the body's own frame.
    const btMatrix3x3 inertia = WorldInertia(body.getWorldTransform(), b.inertia);
    switch (mode)
    {
    case kForce:
        body.applyTorque(t);
        break;
    case kAcceleration:
        body.applyTorque(inertia * t);
        // Multiplying by the inertia cancels Bullet's later division by it: about an axis with
        // moment 2, an acceleration of 3 needs a torque of 6.
        break;
    case kImpulse:
        body.applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    case kSmoothImpulse:
        b.smoothAngularImpulse += t;
        break;
    case kSmoothVelocityChange:
        b.smoothAngularImpulse += inertia * t;
        break;
    }
    if (wakeup && body.getActivationState() == ISLAND_SLEEPING)
        wakeUp();
}

void Actor::addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    addTorque(FromBullet(m_Body->ActorPose().getBasis() * ToBullet(torque)), mode, wakeup);
}

// Like addForce, but off centre, so the push also turns the body. Force and position are in world
// space.
void Actor::addForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeup)
{
    if (!RequireBody("addForceAtPos") || IsKinematic() || !IsFinite(force) || !IsFinite(position))
        return;
    ActorBody& b = *m_Body;
    btRigidBody& body = *b.body;
    const btVector3 f = ToBullet(force);
    // Lever arm from the centre of mass, in world axes, as Bullet's applyForce and applyImpulse
    // expect.
    const btVector3 r = ToBullet(position) - body.getCenterOfMassPosition();
    switch (mode)
    {
    case kForce:
        body.applyForce(f, r);
        break;
    case kAcceleration:
        body.applyForce(f * b.mass, r);
        break;
    case kImpulse:
        body.applyImpulse(f, r);
        break;
    case kVelocityChange:
        body.applyImpulse(f * b.mass, r);
        break;
    case kSmoothImpulse:
        b.smoothImpulse += f;
        // The smooth modes have to work out the turning part themselves: an arm of (1, 0, 0) and
        // an impulse of (0, 2, 0) add (0, 0, 2).
        b.smoothAngularImpulse += r.cross(f);
        break;
    case kSmoothVelocityChange:
        b.smoothImpulse += f * b.mass;
        b.smoothAngularImpulse += r.cross(f * b.mass);
        break;
    }
    if (wakeup && body.getActivationState() == ISLAND_SLEEPING)
        wakeUp();
}

// Pays out the gathered smooth impulses as forces over one step, so it has to run before that step
// integrates forces. With dt of zero or less they are kept for a later call.
void Actor::ApplySmoothForces(float dt)
{
    if (!m_Dynamic || dt <= 0.0f)
        return;
    ActorBody& b = *m_Body;
    if (b.smoothImpulse.fuzzyZero() && b.smoothAngularImpulse.fuzzyZero())
        return;
    // Impulse divided by time gives the force with the same effect: 6 over 0.02 s becomes 300.
    // Clearing the sums afterwards makes sure each impulse is applied once.
    b.body->applyCentralForce(b.smoothImpulse / dt);
    b.body->applyTorque(b.smoothAngularImpulse / dt);
    b.smoothImpulse.setZero();
    b.smoothAngularImpulse.setZero();
}

// Scales velocities by 1 / (1 + damping * dt). Damping 0.5 at dt 0.02 keeps about 99 percent, and
// since the factor stays above zero, even strong damping cannot reverse the motion. Kinematic and
// inactive bodies are left alone.
void Actor::ApplyDampingAndLimits(float dt)
{
    ActorBody& b = *m_Body;
    btRigidBody& body = *b.body;
    if (IsKinematic() || !body.isActive())
        return;
    if (b.linearDamping > 0.0f)
        body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + b.linearDamping * dt)));
    if (b.angularDamping > 0.0f)
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + b.angularDamping * dt)));
}

// Shortens the angular velocity to the limit and keeps its axis. The squared comparison also rules
// out a zero length in the division.
void Actor::ClampAngularVelocity()
{
    btRigidBody& body = *m_Body->body;
    const float limit = m_Body->maxAngularVelocity;
    const btVector3 w = body.getAngularVelocity();
    if (w.length2() > limit * limit)
        body.setAngularVelocity(w * (limit / w.length()));
}

// Linear velocity plus the spin's contribution at a world-space point, with the arm taken from the
// centre of mass.
Vec3 Actor::getPointVelocity(const Vec3& point) const
{
    const btRigidBody& body = *m_Body->body;
    return FromBullet(body.getVelocityInLocalPoint(ToBullet(point) - body.getCenterOfMassPosition()));
}

// The point is given in actor space, but the returned velocity is in world axes.
Vec3 Actor::getLocalPointVelocity(const Vec3& point) const
{
    return getPointVelocity(FromBullet(m_Body->ActorPose() * ToBullet(point)));
}

// Sweeps the actor's convex physical shapes along the motion and writes hits to the caller's
// array, sorted by t. Without kSweepAllHits only the earliest hit is kept, in the first entry.
// Returns the number of entries written, or 0 for an empty array or non-finite motion.
uint32_t Actor::linearSweep(const Vec3& motion, uint32_t flags, uint32_t maxHits, SweepQueryHit* hits) const
{
    if (maxHits == 0 || hits == nullptr || !IsFinite(motion))
        return 0;
    const bool allHits = (flags & kSweepAllHits) != 0;
    uint32_t count = 0;
    // Gathers the hits of all swept shapes into the one result array, so count and array live
    // outside and are shared between the sweeps.
    struct Collect : SweepHitVisitor
    {
        SweepQueryHit* hits;
        uint32_t maxHits;
        uint32_t* count;
        bool allHits;
        Shape* sweepShape;
        bool Visit(const SweepQueryHit& found) override
        {
            SweepQueryHit hit = found;
            hit.sweepShape = sweepShape;
            if (!allHits)
            {
                // The count is tested first because the caller's array holds nothing meaningful
                // before the first hit.
                if (*count == 0 || hit.t < hits[0].t)
                    hits[0] = hit;
                *count = 1;
                return true;
            }
            // One hit per shape: the earliest over all swept shapes.
            for (uint32_t i = 0; i < *count; ++i)
            {
                if (hits[i].hitShape == hit.hitShape)
                {
                    if (hit.t < hits[i].t)
                        hits[i] = hit;
                    return true;
                }
            }
            // Once the array is full, shapes not yet in it are dropped, while entries already
            // present can still be replaced by earlier hits.
            if (*count < maxHits)
                hits[(*count)++] = hit;
            return true;
        }
    } visitor;
    visitor.hits = hits;
    visitor.maxHits = maxHits;
    visitor.count = &count;
    visitor.allHits = allHits;
    QueryFilter filter;
    // With neither flag given the mask is 0 and selects no shapes.
    filter.shapesType =
        ((flags & kSweepStatics) ? kStaticShapes : 0u) | ((flags & kSweepDynamics) ? kDynamicShapes : 0u);
    // Without this the sweep would hit the actor's own shapes, which overlap the start position.
    filter.excludeActor = this;
    filter.includeTriggers = false;
    for (Shape* shape : m_PhysicalShapes)
    {
        const btCollisionShape* collision = shape->GetCollisionShape();
        // Only convex shapes can be swept; this check is also what makes the cast to btConvexShape
        // below valid.
        if (!collision->isConvex())
            continue;
        // Each swept shape may only hit groups its own group collides with. If those are groups 0
        // and 3, the mask is 9.
        uint32_t groups = 0;
        for (uint16_t g = 0; g < kCollisionGroupCount; ++g)
            if (m_Scene.getGroupCollisionFlag(shape->getGroup(), g))
                groups |= 1u << g;
        filter.groups = groups;
        visitor.sweepShape = shape;
        m_Scene.GetQuery().Sweep(*static_cast<const btConvexShape*>(collision), shape->GetShapeWorldTransform(),
                                 ToBullet(motion), filter, visitor);
    }
    std::sort(hits, hits + count, [](const SweepQueryHit& a, const SweepQueryHit& b) { return a.t < b.t; });
    return count;
}

// Keeps a raw, non-owning pointer, at most once per joint. A joint has to be detached before it is
// destroyed, since changes to the mass frame call every joint listed here.
void Actor::AttachJoint(Joint& joint)
{
    if (std::find(m_Joints.begin(), m_Joints.end(), &joint) == m_Joints.end())
        m_Joints.push_back(&joint);
}

// Detaching a joint that is not listed does nothing.
void Actor::DetachJoint(Joint& joint)
{
    std::erase(m_Joints, &joint);
}

} // namespace PhysicsKit
