// Set-up and tear-down of the physics manager of script scene tests.
#include "Runtime/Mono/Tests/PhysicsScriptFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

void PhysicsScriptFixture::SetUp()
{
    ScriptSceneFixture::SetUp();
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    GetTimeManager().SetFixedDeltaTime(0.02f);
    physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(physics, nullptr);
    physics->Reset();
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = physics;
    physics->PostLoadAwake(kAwakeDefault);
}

void PhysicsScriptFixture::TearDown()
{
    if (physics != nullptr)
    {
        physics->RecreateSceneIfEmpty();
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = nullptr;
        DestroyObjectNow(physics);
        physics = nullptr;
    }
    ScriptSceneFixture::TearDown();
}
