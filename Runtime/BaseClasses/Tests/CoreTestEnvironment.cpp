// Runs the engine's start-up once before any core test, as the player does: static
// registrations, then the engine initialisation (class registry, message numbering, the
// manager table's class IDs, default tags and layers), the class init callbacks and the
// message handler tables. The object-model and scene test classes join the engine's.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
void RegisterCoreTestClasses()
{
    RegisterAllClasses();
    RegisterTestObjectClasses();
    RegisterSceneTestClasses();
}

::testing::Environment* const kCoreTestEnvironment = AddEngineTestEnvironment(&RegisterCoreTestClasses);
} // namespace
