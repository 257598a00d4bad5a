// Character controller description and the hit callback the engine implements.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>

namespace PhysicsKit
{

class Controller;
class Shape;

enum ControllerCollisionFlag : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

enum ControllerAction : int
{
    kControllerActionNone = 0,
    kControllerActionPush = 1,
};

enum ControllerInteraction : int
{
    kInteractionInclude = 0,
    kInteractionExclude = 1,
    kInteractionUseFilter = 2,
};

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    // Called during Controller::move for every shape the controller runs into.
    virtual ControllerAction onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction onControllerHit(const ControllersHit& hit) = 0;
};

// Up direction value for +Y.
constexpr int kControllerUpY = 1;

struct CapsuleControllerDesc
{
    bool isValid() const;

    // Centre of the capsule.
    ExtendedVec3 position;
    int upDirection = kControllerUpY;
    // Cosine of the steepest walkable slope; 0 turns the limit off.
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    ControllerInteraction interactionFlag = kInteractionInclude;
    void* userData = nullptr;
    float radius = 0.5f;
    // Length of the segment between the half spheres.
    float height = 1.0f;
    int climbingMode = 1;
};

} // namespace PhysicsKit
