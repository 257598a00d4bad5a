// Runs the engine's start-up registrations once before any core test, as the player does
// first thing: static registrations, then the class registry, message numbering and the
// manager table's class IDs, the class init callbacks and the message handler tables. The
// object-model and scene test classes are registered with the engine's.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

#include <gtest/gtest.h>

namespace
{
class CoreTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        RunStaticRegistrations();
        RegisterAllClasses();
        RegisterTestObjectClasses();
        RegisterSceneTestClasses();
        InitializeAllClasses();
        GameObject::InitializeMessageIdentifiers();
        GetManagerContext().InitializeClassIDs();
        RunClassInitCallbacks();
        GameObject::InitializeMessageHandlers();
    }
};

::testing::Environment* const kCoreTestEnvironment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);
} // namespace
