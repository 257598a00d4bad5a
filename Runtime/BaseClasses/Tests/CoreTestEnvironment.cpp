// Runs the engine's start-up registrations once before any core test, as the player does
// first thing: static registrations, then the class registry, message numbering and the
// manager table's class IDs. The object-model test classes are registered with the engine's.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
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
        InitializeAllClasses();
        GetMessageHandler().Initialize();
        GetManagerContext().InitializeClassIDs();
    }
};

::testing::Environment* const kCoreTestEnvironment = ::testing::AddGlobalTestEnvironment(new CoreTestEnvironment);
} // namespace
