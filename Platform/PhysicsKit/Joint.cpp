// Joint base: binding to actors, frames in the bodies' centre-of-mass frames, break checks.
#include "Platform/PhysicsKit/Joint.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorBody.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/KitDynamicsWorld.h"
#include "Platform/PhysicsKit/Scene.h"

#include <cfloat>

namespace PhysicsKit
{

namespace
{

// The joint frame of one side in its actor's frame (in world space for the world side).
btTransform ActorFrame(const JointDesc& desc, int side)
{
    // Validation lets lengths be off by up to 0.001, so both vectors are normalized before they
    // form a rotation.
    const btVector3 axis = ToBullet(desc.localAxis[side]).normalized();
    const btVector3 normal = ToBullet(desc.localNormal[side]).normalized();
    const btVector3 binormal = axis.cross(normal);
    // The constructor takes rows, so axis, normal and binormal become the columns: the joint's x
    // axis is localAxis.
    const btMatrix3x3 basis(axis.x(), normal.x(), binormal.x(), axis.y(), normal.y(), binormal.y(), axis.z(),
                            normal.z(), binormal.z());
    return btTransform(basis, ToBullet(desc.localAnchor[side]));
}

// Bullet wants frames relative to the centre of mass, so the actor frame goes through the inverse
// offset. A world side keeps its world frame, matching the fixed body.
btTransform BodyFrame(const JointDesc& desc, int side)
{
    const btTransform frame = ActorFrame(desc, side);
    const Actor* actor = desc.actor[side];
    return actor != nullptr ? actor->GetBody().objectOffset.inverse() * frame : frame;
}

btRigidBody& BodyOf(Actor* actor)
{
    return actor != nullptr ? *actor->GetBody().body : btTypedConstraint::getFixedBody();
}

// One finite limit is enough; infinity fails the comparison just as FLT_MAX does.
bool IsBreakable(const JointDesc& desc)
{
    return desc.maxForce < FLT_MAX || desc.maxTorque < FLT_MAX;
}

} // namespace

Joint::Joint(Scene& scene, JointType type)
    : m_Scene(scene), m_Type(type), m_Feedback(std::make_unique<btJointFeedback>())
{
}

// The derived description is already destroyed here, so Unbind must not call Desc().
Joint::~Joint()
{
    Unbind();
}

void Joint::getActors(Actor** actor1, Actor** actor2) const
{
    if (actor1 != nullptr)
        *actor1 = m_Actors[0];
    if (actor2 != nullptr)
        *actor2 = m_Actors[1];
}

void Joint::RemoveConstraint()
{
    if (!m_Constraint)
        return;
    // CheckBreak has already taken a broken joint's constraint out of the world, so only a
    // simulating one is removed, and before it is destroyed.
    if (m_State == kJointSimulating)
        m_Scene.GetWorld().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

void Joint::Unbind()
{
    RemoveConstraint();
    for (Actor*& actor : m_Actors)
    {
        if (actor != nullptr)
            actor->DetachJoint(*this);
        actor = nullptr;
    }
    // Set last, because RemoveConstraint decides by the old state.
    m_State = kJointUnbound;
}

bool Joint::Bind(const JointDesc& desc)
{
    // Comes first so that the previous actors are detached before m_Actors is overwritten.
    Unbind();
    userData = desc.userData;
    m_Actors[0] = desc.actor[0];
    m_Actors[1] = desc.actor[1];
    for (Actor* actor : m_Actors)
        if (actor != nullptr)
            actor->AttachJoint(*this);
    // Bullet's body A is always an actor; the world can only be body B.
    m_Swapped = desc.actor[0] == nullptr;
    // CreateConstraint asks for the bodies and frames, so m_Actors and m_Swapped must be set by
    // now.
    m_Constraint = CreateConstraint();
    if (!m_Constraint)
        return false;
    m_Constraint->setJointFeedback(m_Feedback.get());
    m_Constraint->enableFeedback(IsBreakable(desc));
    // The second argument turns off collisions between the two joined bodies.
    m_Scene.GetWorld().addConstraint(m_Constraint.get(), true);
    m_State = kJointSimulating;
    for (Actor* actor : m_Actors)
        if (actor != nullptr && actor->isDynamic())
            actor->wakeUp();
    return true;
}

void Joint::GetBulletFrames(btTransform& frameA, btTransform& frameB) const
{
    const JointDesc& desc = Desc();
    // With the world as actor[0], a is 1: frame A comes from side 1 and frame B from side 0.
    const int a = m_Swapped ? 1 : 0;
    frameA = BodyFrame(desc, a);
    frameB = BodyFrame(desc, 1 - a);
}

btRigidBody& Joint::GetBulletBodyA() const
{
    return BodyOf(m_Swapped ? m_Actors[1] : m_Actors[0]);
}

btRigidBody& Joint::GetBulletBodyB() const
{
    return BodyOf(m_Swapped ? m_Actors[0] : m_Actors[1]);
}

// Clears the actor from the description so that no dangling pointer remains there, then unbinds.
// Unbind still calls DetachJoint on the actor, which must therefore be alive.
void Joint::ActorReleased(Actor& actor)
{
    JointDesc& desc = Desc();
    for (int side = 0; side < 2; ++side)
        if (desc.actor[side] == &actor)
            desc.actor[side] = nullptr;
    Unbind();
}

// Takes effect without a rebuild, since CheckBreak reads the limits from the description; only the
// feedback switch needs updating.
void Joint::setBreakable(float maxForce, float maxTorque)
{
    JointDesc& desc = Desc();
    desc.maxForce = maxForce;
    desc.maxTorque = maxTorque;
    if (m_Constraint)
        m_Constraint->enableFeedback(IsBreakable(desc));
}

void Joint::getBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = Desc().maxForce;
    maxTorque = Desc().maxTorque;
}

// Unlike Bind, this leaves the actors attached and wakes nobody. A broken joint is skipped, so it
// does not return to the world.
void Joint::RecomputeFrames()
{
    if (m_State != kJointSimulating)
        return;
    // Frames live in the centre-of-mass frames, which moved: rebuild from the description.
    RemoveConstraint();
    m_Constraint = CreateConstraint();
    if (!m_Constraint)
    {
        m_State = kJointUnbound;
        return;
    }
    m_Constraint->setJointFeedback(m_Feedback.get());
    m_Constraint->enableFeedback(IsBreakable(Desc()));
    m_Scene.GetWorld().addConstraint(m_Constraint.get(), true);
}

void Joint::CheckBreak()
{
    const JointDesc& desc = Desc();
    if (m_State != kJointSimulating || !IsBreakable(desc))
        return;
    const btRigidBody& bodyA = m_Constraint->getRigidBodyA();
    const btVector3 force = m_Feedback->m_appliedForceBodyA;
    btTransform frameA;
    btTransform unused;
    GetBulletFrames(frameA, unused);
    // For a lever (0, 1, 0) and force (10, 0, 0) the cross product is (0, 0, -10); a body torque
    // of (0, 0, -10) then leaves none at the anchor.
    const btVector3 anchor = bodyA.getCenterOfMassTransform() * frameA.getOrigin();
    // The torque at the anchor: the body's torque without the lever of the joint force.
    const btVector3 torque = m_Feedback->m_appliedTorqueBodyA - (anchor - bodyA.getCenterOfMassPosition()).cross(force);
    float magnitude = 0.0f;
    // A load equal to its limit holds. When both limits are exceeded, the force is the magnitude
    // reported.
    if (force.length() > desc.maxForce)
        magnitude = force.length();
    else if (torque.length() > desc.maxTorque)
        magnitude = torque.length();
    else
        return;
    // The constraint leaves the world but stays allocated until the next unbind; the new state
    // keeps RemoveConstraint from removing it twice.
    m_Scene.GetWorld().removeConstraint(m_Constraint.get());
    m_State = kJointBroken;
    m_Scene.QueueBrokenJoint(*this, magnitude);
}

} // namespace PhysicsKit
