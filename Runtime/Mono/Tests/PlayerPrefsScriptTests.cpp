// Player preferences as scripts see them through PlayerPrefs.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
using PlayerPrefsScriptTest = ScriptSceneFixture;
} // namespace

TEST_F(PlayerPrefsScriptTest, ValuesOfEachKindComeBackUntilDeleted)
{
    EXPECT_EQ(CallProbeClassString("PlayerPrefsProbes", "RoundTrip", nullptr, 0),
              "42 1.5 poisson \xc3\xa9 7 |True False 0");
}
