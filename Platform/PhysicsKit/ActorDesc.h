// Actor and body descriptors: an actor with a body is dynamic (or kinematic), without one static.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

struct ShapeDesc;

enum BodyFlag : uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenRotX = 16,
    kBodyFrozenRotY = 32,
    kBodyFrozenRotZ = 64,
    kBodyFrozenRot = 112,
    kBodyKinematic = 128,
};

enum ActorFlag : uint32_t
{
    kActorDisableCollision = 1,
    kActorForceConeFriction = 32,
};

// Wake counter (seconds) given to bodies that are woken without an explicit value.
constexpr float kDefaultWakeUpCounter = 0.4f;

struct BodyDesc
{
    bool isValid() const;

    // Centre of mass and principal axes in the actor's frame.
    Mat34 massLocalPose;
    Vec3 massSpaceInertia{1.0f, 1.0f, 1.0f};
    float mass = 1.0f;
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = kDefaultWakeUpCounter;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // A negative value takes the SDK's default.
    float maxAngularVelocity = -1.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    uint32_t solverIterationCount = 4;
    uint32_t flags = 0;
};

struct ActorDesc
{
    bool isValid() const;

    std::vector<const ShapeDesc*> shapes;
    // Null for a static actor.
    const BodyDesc* body = nullptr;
    // When above 0 and the body's mass is 0, mass and inertia come from the shapes.
    float density = 0.0f;
    Mat34 globalPose;
    void* userData = nullptr;
    uint16_t group = 0;
    uint32_t flags = 0;
};

} // namespace PhysicsKit
