// The player front fills every required entry of the player's table, so the start-up check
// passes; an entry it left empty would be named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<std::string>& Logged()
{
    static std::vector<std::string> messages;
    return messages;
}

TEST(PlayerHooksTest, TheFrontFillsEveryRequiredEntryAndAForgottenOneIsNamed)
{
    InstallPlayerHooks();
    SetLogCallback([](const std::string& message, const std::string&, int32_t) { Logged().push_back(message); }, true);
    EXPECT_TRUE(GetPlayerHooks().ReportMissingEntries());
    EXPECT_TRUE(Logged().empty());

    GetPlayerHooks().renderCameras = nullptr;
    EXPECT_FALSE(GetPlayerHooks().ReportMissingEntries());
    SetLogCallback(nullptr, false);
    EXPECT_EQ(Logged(), std::vector<std::string>{"The hook PlayerHooks.renderCameras is not installed"});
    GetPlayerHooks().Clear();
}
} // namespace
