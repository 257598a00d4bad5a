// Bullet state of a shape (kit-internal): its collision shape, where it sits in its actor's
// Bullet object, and the separate collision object of a trigger shape.
#pragma once

#include "Platform/PhysicsKit/CollisionOwner.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace PhysicsKit
{

struct ShapeBullet
{
    std::unique_ptr<btCollisionShape> shape;
    // Transform relative to the Bullet object that holds the shape (identity when the object
    // uses the shape directly, and for triggers, which have their own object).
    btTransform objectTransform = btTransform::getIdentity();
    // Local pose as a Bullet transform.
    btTransform localPose = btTransform::getIdentity();
    CollisionOwner triggerOwner;
    std::unique_ptr<btCollisionObject> triggerObject;
};

} // namespace PhysicsKit
