// Runs the engine's start-up once before any serialization test, as the player does (static
// registrations, then the engine initialisation), with the transfer test classes registered
// among the engine's; this thread is the main thread.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

#include <gtest/gtest.h>

namespace
{
void RegisterSerializeTestClasses()
{
    RegisterAllClasses();
    RegisterTransferTestClasses();
}

::testing::Environment* const kSerializeTestEnvironment = AddEngineTestEnvironment(&RegisterSerializeTestClasses);
} // namespace
