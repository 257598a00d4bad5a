// Bullet state of an actor (kit-internal): the rigid body standing for the actor in the
// dynamics world, its root collision shape, and the body values Bullet does not keep.
#pragma once

#include "Platform/PhysicsKit/CollisionOwner.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace PhysicsKit
{

struct ActorBody
{
    CollisionOwner owner;
    std::unique_ptr<btRigidBody> body;
    // Root shape made by the actor (a compound or an empty shape); null while the body uses
    // its single shape directly.
    std::unique_ptr<btCollisionShape> rootShape;
    // Bodies: centre of mass and principal axes in the actor frame.
    btTransform massLocalPose = btTransform::getIdentity();
    // Offset of the Bullet object's transform from the actor frame: the mass-local pose for a
    // body, the single shape's local pose (or identity) for a static actor.
    btTransform objectOffset = btTransform::getIdentity();
    float mass = 1.0f;
    btVector3 inertia{1.0f, 1.0f, 1.0f};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = 7.0f;
    float sleepLinearVelocity = 0.15f;
    float sleepAngularVelocity = 0.14f;
    uint32_t solverIterationCount = 4;
    uint32_t bodyFlags = 0;
    btVector3 smoothImpulse{0.0f, 0.0f, 0.0f};
    btVector3 smoothAngularImpulse{0.0f, 0.0f, 0.0f};

    // The actor frame: the Bullet object's transform without its offset.
    btTransform ActorPose() const { return body->getWorldTransform() * objectOffset.inverse(); }
};

} // namespace PhysicsKit
