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

class InputTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartEngineForTests(&RegisterInputTestClasses);
    }

    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const kInputTestEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
} // namespace
