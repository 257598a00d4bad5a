// Test support of the physics integration: a listener component that records the trigger
// and collision messages it receives, and a fixture with a fresh physics manager, a fixed
// step of 0.02 s and helpers that build game objects with colliders and bodies.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Collider;
class Rigidbody;
class Transform;

namespace DynamicsTestClassID
{
enum : int32_t
{
    // No engine class uses this ID.
    ContactListener = 188,
};
}

// One received message: its name, the collider that came with a trigger message, a copy of
// the collision record with its receiver side, the breaking impulse of a joint break, or a
// copy of a character controller's hit.
struct ReceivedMessage
{
    std::string name;
    Collider* collider = nullptr;
    ContactRecord collision;
    float impulse = 0.0f;
    ControllerColliderHitRecord controllerHit;
};

class TestContactListener : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestContactListener, Component, DynamicsTestClassID::ContactListener, false)

public:
    TestContactListener(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    // Class init: handlers for the trigger, collision and joint-break messages.
    static void InitializeClass();
    uint32_t GetSupportedMessages() override { return supported; }

    // The supported-message bits the game object reports (collision stay, enter/exit).
    uint32_t supported = 0;
    std::vector<ReceivedMessage> received;
    // Whether immediate destruction was refused while the last message was handled.
    bool destructionRefusedInHandler = false;
    // The answer given to character controller hits: push the touched body; and whether the
    // hit makes the controller release its kit controller at once.
    bool pushOnControllerHit = false;
    bool releaseControllerOnHit = false;

    std::vector<std::string> Names() const;
};

// Registers the engine's classes, the physics classes and the test listener.
void RegisterDynamicsTestClasses();

class DynamicsTestWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new active game object at the position with a transform and the named components.
    GameObject& MakeObject(const char* name, const Vector3f& position, std::initializer_list<const char*> components);
    // A box collider of the size at the position, with a rigid body when asked.
    GameObject& MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool withBody);
    TestContactListener& AddListener(GameObject& gameObject, uint32_t supported);
    void Step(int count = 1);
    // Steps until the body sleeps or the limit is reached; answers whether it sleeps.
    bool StepUntilSleeping(Rigidbody& body, int limit);

    template <class T> static T& Get(GameObject& gameObject) { return *gameObject.QueryComponent<T>(); }

    PhysicsManager* manager = nullptr;

private:
    std::vector<int32_t> m_Objects;
};
