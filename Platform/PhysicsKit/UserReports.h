// Callback interfaces the engine implements: contact, trigger and joint-break reports
// (called inside the blocking fetch of results) and the query reports.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>

namespace PhysicsKit
{

class Actor;
class Joint;
class Shape;

enum ContactPairFlag : uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

// One contact point; the normal points from shapes[1] towards shapes[0].
struct ContactPoint
{
    Shape* shapes[2] = {nullptr, nullptr};
    Vec3 point;
    Vec3 normal;
    float separation = 0.0f;
};

// The contacts of one actor pair in the last step; an end-of-touch pair has no points.
struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    const ContactPoint* points = nullptr;
    uint32_t pointCount = 0;
};

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    // events: the ContactPairFlag bits that happened and that the pair's groups ask for.
    virtual void onContactNotify(ContactPair& pair, uint32_t events) = 0;
};

enum TriggerStatus : uint32_t
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};

class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() = default;
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, TriggerStatus status) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() = default;
    // breakingImpulse: the constraint force (or torque) that exceeded the joint's limit.
    // Answer true to have the kit release the joint; false keeps it in the broken state.
    virtual bool onJointBreak(float breakingImpulse, Joint& brokenJoint) = 0;
};

struct RaycastHit
{
    Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    // Triangle index within a mesh shape, 0 otherwise.
    uint32_t faceID = 0;
    float distance = 0.0f;
    // Barycentric coordinates of the impact: (1 - u - v) v0 + u v1 + v v2.
    float u = 0.0f;
    float v = 0.0f;
};

class UserRaycastReport
{
public:
    virtual ~UserRaycastReport() = default;
    // Answer false to stop the query.
    virtual bool onHit(const RaycastHit& hit) = 0;
};

struct SweepQueryHit
{
    // Fraction of the motion at which the swept volume touches the shape.
    float t = 0.0f;
    Shape* hitShape = nullptr;
    Shape* sweepShape = nullptr;
    uint32_t faceID = 0;
    Vec3 point;
    Vec3 normal;
};

template <typename T> class UserEntityReport
{
public:
    virtual ~UserEntityReport() = default;
    // A batch of results; answer false to stop the query.
    virtual bool onEvent(uint32_t count, T* entities) = 0;
};

enum ShapesType : uint32_t
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

enum SweepFlag : uint32_t
{
    kSweepStatics = 1,
    kSweepDynamics = 2,
    kSweepAllHits = 8,
};

} // namespace PhysicsKit
