// The hit callback every character controller shares: each shape a controller runs into
// during a move becomes an "OnControllerColliderHit" message to the controller's game object,
// and a receiver that sets push has the kit push the touched body.
#pragma once

#include "Platform/PhysicsKit/ControllerDesc.h"
#include "Runtime/Math/Vector3.h"

class CharacterController;
class Collider;

// What "OnControllerColliderHit" carries (parameter type 100003). The script bridge builds the
// managed ControllerColliderHit from it and writes the script's push answer back into it.
struct ControllerColliderHitRecord
{
    CharacterController* controller = nullptr;
    // The collider whose shape was hit.
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
    bool push = false;
};

class ControllerHitReport : public PhysicsKit::UserControllerHitReport
{
public:
    // Nothing is built or sent when no component of the game object handles the message.
    PhysicsKit::ControllerAction onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override;
    // Controllers never push each other.
    PhysicsKit::ControllerAction onControllerHit(const PhysicsKit::ControllersHit& hit) override;
};
