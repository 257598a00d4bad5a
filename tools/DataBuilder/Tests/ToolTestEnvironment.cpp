// The engine's clean-up at the end of the data builder's tests: each suite starts the engine
// with the classes it needs (the first start counts), and whatever the run left alive goes at
// its end, as at the builder's own quit.
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
class ToolTestEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const kToolTestEnvironment = ::testing::AddGlobalTestEnvironment(new ToolTestEnvironment);
} // namespace
