// Owner of the character controllers; allocates them through the engine's allocator.
#pragma once

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class Actor;
class Controller;
class Scene;
class UserAllocator;
struct CapsuleControllerDesc;

class ControllerManager
{
public:
    explicit ControllerManager(UserAllocator* allocator) : m_Allocator(allocator) {}
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Null (with an error report) for an invalid description.
    Controller* createController(Scene& scene, const CapsuleControllerDesc& desc);
    void releaseController(Controller& controller);
    // Releases every controller.
    void purgeControllers();
    uint32_t getNbControllers() const { return static_cast<uint32_t>(m_Controllers.size()); }
    Controller* getController(uint32_t index) const { return m_Controllers[index]; }
    // Brings the filtered positions of all controllers up to date.
    void updateControllers();

    // Kit-internal: the controller whose actor this is, or null.
    Controller* FindByActor(const Actor& actor) const;

private:
    void Destroy(Controller* controller);

    UserAllocator* m_Allocator;
    std::vector<Controller*> m_Controllers;
};

// Creates a manager whose controllers are allocated through allocator (may be null).
ControllerManager* CreateControllerManager(UserAllocator* allocator);
void ReleaseControllerManager(ControllerManager& manager);

} // namespace PhysicsKit
