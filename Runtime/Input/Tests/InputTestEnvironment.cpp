// Runs the engine's start-up once before any input test, with the input classes entered
// after the core's.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
void RegisterInputTestClasses()
{
    RegisterAllClasses();
    RegisterInputClasses();
}

::testing::Environment* const kInputTestEnvironment = AddEngineTestEnvironment(&RegisterInputTestClasses);
} // namespace
