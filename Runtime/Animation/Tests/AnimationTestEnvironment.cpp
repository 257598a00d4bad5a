// Runs the engine's start-up once before any animation test, as the player does, with the
// animation classes and the tests' stand-in script component registered beside the engine's.
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/Tests/AnimationTestClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
void RegisterAnimationTestClasses()
{
    RegisterAllClasses();
    RegisterAnimationClasses();
    RegisterClassCallbacksOf<TestScriptComponent>();
    RegisterClassCallbacksOf<TestOwnerComponent>();
    RegisterClassCallbacksOf<TestFieldComponent>();
    RegisterClassCallbacksOf<TestRenderer>();
}

::testing::Environment* const kAnimationTestEnvironment = AddEngineTestEnvironment(&RegisterAnimationTestClasses);
} // namespace
