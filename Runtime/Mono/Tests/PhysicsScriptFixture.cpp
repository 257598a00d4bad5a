// Set-up and tear-down of the physics manager of script scene tests.
#include "Runtime/Mono/Tests/PhysicsScriptFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

PhysicsManager* InstallTestPhysicsManager()
{
    // Without a physics SDK no manager is built and the context is left as it was; the null result
    // stops the fixture in its SetUp assertion.
    if (GetPhysicsSDK() == nullptr)
        return nullptr;
    GetTimeManager().SetFixedDeltaTime(0.02f);
    auto* physics =
        static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
    if (physics == nullptr)
        return nullptr;
    physics->Reset();
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = physics;
    physics->PostLoadAwake(kAwakeDefault);
    return physics;
}

void RemoveTestPhysicsManager(PhysicsManager*& physics)
{
    if (physics == nullptr)
        return;
    physics->RecreateSceneIfEmpty();
    // The slot is emptied before the manager is destroyed, so the context never holds a pointer to
    // a dead object.
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    DestroyObjectNow(physics);
    // The pointer is taken by reference, so this clears the caller's copy and a second call
    // returns at the null check.
    physics = nullptr;
}

void PhysicsScriptFixture::SetUp()
{
    ScriptSceneFixture::SetUp();
    physics = InstallTestPhysicsManager();
    ASSERT_NE(physics, nullptr);
}

void PhysicsScriptFixture::TearDown()
{
    RemoveTestPhysicsManager(physics);
    ScriptSceneFixture::TearDown();
}
