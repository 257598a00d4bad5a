// Controller manager: creates controllers with their kinematic capsule actors.
#include "Platform/PhysicsKit/ControllerManager.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Controller.h"
#include "Platform/PhysicsKit/ControllerDesc.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/ShapeDesc.h"
#include "Platform/PhysicsKit/UserAllocator.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <algorithm>
#include <new>

namespace PhysicsKit
{

// Pairs each controller with a kinematic capsule actor in its scene and keeps the pair until it is
// released. createController builds the actor first, then constructs the controller in raw memory
// and lists it; Destroy undoes both. Since the destructor purges what is left, the allocator and
// the scenes of the remaining controllers must still exist when the manager goes.
ControllerManager* CreateControllerManager(UserAllocator* allocator)
{
    return new ControllerManager(allocator);
}

void ReleaseControllerManager(ControllerManager& manager)
{
    delete &manager;
}

ControllerManager::~ControllerManager()
{
    purgeControllers();
}

Controller* ControllerManager::createController(Scene& scene, const CapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        scene.reportError(kErrorInvalidParameter,
                          "ControllerManager::createController: invalid controller description");
        return nullptr;
    }
    CapsuleShapeDesc capsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    BodyDesc body;
    body.flags = kBodyKinematic;
    ActorDesc actorDesc;
    actorDesc.shapes.push_back(&capsule);
    actorDesc.body = &body;
    actorDesc.globalPose.t = {static_cast<float>(desc.position.x), static_cast<float>(desc.position.y),
                              static_cast<float>(desc.position.z)};
    Actor* actor = scene.createActor(actorDesc);
    if (actor == nullptr)
        return nullptr;
    void* memory =
        m_Allocator != nullptr ? m_Allocator->malloc(sizeof(Controller)) : ::operator new(sizeof(Controller));
    // Only the allocator path can give null, as plain operator new throws. The actor already
    // exists by now, so it is released rather than left in the scene without a controller.
    if (memory == nullptr)
    {
        scene.releaseActor(*actor);
        scene.reportError(kErrorOutOfMemory, "ControllerManager::createController: out of memory");
        return nullptr;
    }
    Controller* controller = new (memory) Controller(*this, scene, *actor, desc);
    m_Controllers.push_back(controller);
    return controller;
}

// The actor goes first, because it is reached through the controller. The caller must already have
// taken the pointer off m_Controllers, and the memory goes back the way createController got it.
void ControllerManager::Destroy(Controller* controller)
{
    controller->GetScene().releaseActor(*controller->getActor());
    controller->~Controller();
    if (m_Allocator != nullptr)
        m_Allocator->free(controller);
    else
        ::operator delete(controller);
}

void ControllerManager::releaseController(Controller& controller)
{
    // A controller that this manager does not list is ignored.
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    m_Controllers.erase(it);
    Destroy(&controller);
}

void ControllerManager::purgeControllers()
{
    // Swapping empties the list before any actor is released, so FindByActor cannot return a
    // controller that is being destroyed.
    std::vector<Controller*> controllers;
    controllers.swap(m_Controllers);
    for (Controller* controller : controllers)
        Destroy(controller);
}

void ControllerManager::updateControllers()
{
    for (Controller* controller : m_Controllers)
        controller->UpdateFilteredPosition();
}

Controller* ControllerManager::FindByActor(const Actor& actor) const
{
    for (Controller* controller : m_Controllers)
        if (controller->getActor() == &actor)
            return controller;
    return nullptr;
}

} // namespace PhysicsKit
