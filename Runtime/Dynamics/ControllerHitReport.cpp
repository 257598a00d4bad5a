// Shape hits of character controllers turned into "OnControllerColliderHit" messages.
#include "Runtime/Dynamics/ControllerHitReport.h"

#include "Platform/PhysicsKit/Controller.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsConversions.h"

// Answers the kit's hit callbacks during a controller's move. A shape hit is copied into a record
// on the stack, sent to the controller's game object as a message, and the push flag left in that
// record decides the action returned to the kit. A hit on another controller sends no message.
PhysicsKit::ControllerAction ControllerHitReport::onShapeHit(const PhysicsKit::ControllerShapeHit& hit)
{
    auto* controller =
        hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->userData) : nullptr;
    if (controller == nullptr)
        return PhysicsKit::kControllerActionNone;
    GameObject* gameObject = controller->GetGameObjectPtr();
    const MessageIdentifier& message = GetEngineMessages().controllerColliderHit;
    if (gameObject == nullptr || !gameObject->WillHandleMessage(message))
        return PhysicsKit::kControllerActionNone;

    ControllerColliderHitRecord record;
    record.controller = controller;
    record.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    record.point = Vector3f(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y),
                            static_cast<float>(hit.worldPos.z));
    record.normal = FromKit(hit.worldNormal);
    record.moveDirection = FromKit(hit.dir);
    record.moveLength = hit.length;
    // The message carries the record's address, not a copy, so a receiver must not keep the
    // pointer after the send returns.
    MessageData data = MessageData::FromPointer(&record, ControllerHitParameter);
    controller->SendNativeMessage(message, &data);
    // A receiver has to set push before the send returns, since it is read right here; left alone
    // it stays false and nothing is pushed.
    return record.push ? PhysicsKit::kControllerActionPush : PhysicsKit::kControllerActionNone;
}

PhysicsKit::ControllerAction ControllerHitReport::onControllerHit(const PhysicsKit::ControllersHit& /*hit*/)
{
    return PhysicsKit::kControllerActionNone;
}
