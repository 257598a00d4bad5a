// A joint between two actors (or an actor and the world), backed by a Bullet constraint
// that the joint rebuilds when its description changes. Breaks are checked after every substep.
#pragma once

#include "Platform/PhysicsKit/JointDesc.h"

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;

namespace PhysicsKit
{

class D6Joint;
class DistanceJoint;
class RevoluteJoint;
class Scene;

class Joint
{
public:
    virtual ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    void* userData = nullptr;

    Scene& getScene() const { return m_Scene; }
    JointType getType() const { return m_Type; }
    JointState getState() const { return m_State; }
    void getActors(Actor** actor1, Actor** actor2) const;
    // +infinity or FLT_MAX: unbreakable.
    void setBreakable(float maxForce, float maxTorque);
    void getBreakable(float& maxForce, float& maxTorque) const;

    virtual RevoluteJoint* isRevoluteJoint() { return nullptr; }
    virtual DistanceJoint* isDistanceJoint() { return nullptr; }
    virtual D6Joint* isD6Joint() { return nullptr; }

    // Kit-internal.
    void ActorReleased(Actor& actor);
    // Checks the constraint force of the last substep against the break limits.
    void CheckBreak();
    virtual void BeforeSubstep(float) {}
    void RecomputeFrames();

protected:
    Joint(Scene& scene, JointType type);
    // Rebuilds the constraint from the description; false (and no constraint) when invalid.
    bool Bind(const JointDesc& desc);
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint() = 0;
    virtual JointDesc& Desc() = 0;
    virtual const JointDesc& Desc() const = 0;
    void RemoveConstraint();
    btTypedConstraint* GetConstraint() const { return m_Constraint.get(); }
    // Actor frames in the Bullet bodies' centre-of-mass frames; index 0 is the Bullet body A.
    void GetBulletFrames(btTransform& frameA, btTransform& frameB) const;
    bool IsSwapped() const { return m_Swapped; }
    btRigidBody& GetBulletBodyA() const;
    btRigidBody& GetBulletBodyB() const;
    // Bullet measures body A against body B, as the kit measures actor[0] against actor[1];
    // with the world as actor[0] the bodies are exchanged and the sign flips.
    float AngleSign() const { return m_Swapped ? -1.0f : 1.0f; }

private:
    void Unbind();

    Scene& m_Scene;
    JointType m_Type;
    JointState m_State = kJointUnbound;
    Actor* m_Actors[2] = {nullptr, nullptr};
    // True when the description's actor[0] is the world, so Bullet's body A is actor[1].
    bool m_Swapped = false;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    std::unique_ptr<btJointFeedback> m_Feedback;
};

} // namespace PhysicsKit
