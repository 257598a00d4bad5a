// Runs the engine's start-up once before any serialization test, as the player does (static
// registrations, then the engine initialisation), with the transfer test classes registered
// among the engine's; this thread is the main thread.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

namespace
{
void RegisterSerializeTestClasses()
{
    RegisterAllClasses();
    RegisterTransferTestClasses();
}

class SerializeTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        Thread::SetMainThreadID(Thread::GetCurrentThreadID());
        RunStaticRegistrations();
        InitializeEngine(&RegisterSerializeTestClasses);
    }

    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const kSerializeTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new SerializeTestEnvironment);
} // namespace
