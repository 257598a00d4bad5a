// Starts the engine with the player's whole set of engine classes before the class table and
// pipeline tests, and cleans it up after them as the player's quit does, so that at exit no
// engine object is left over.
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
::testing::Environment* const kEngineClassesTestEnvironment = AddEngineTestEnvironment(&RegisterPlayerEngineClasses);
} // namespace
