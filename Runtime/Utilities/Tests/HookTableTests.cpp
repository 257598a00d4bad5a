#include "Runtime/Utilities/HookTable.h"

#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct TestHooks : HookTable
{
    TestHooks() : HookTable("TestHooks") {}

    Hook<void()> draw{*this, "draw"};
    Hook<int(int value)> scale{*this, "scale"};
    // A tool may run without it.
    Hook<void()> extra{*this, "extra", HookNeed::kOptional};
};

std::vector<std::string>& Logged()
{
    static std::vector<std::string> messages;
    return messages;
}

class HookTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Logged().clear();
        SetLogCallback([](const std::string& message, const std::string&, int32_t) { Logged().push_back(message); },
                       true);
    }
    void TearDown() override { SetLogCallback(nullptr, false); }

    static bool WasLogged(const std::string& message)
    {
        return std::find(Logged().begin(), Logged().end(), message) != Logged().end();
    }

    TestHooks m_Hooks;
};
} // namespace

// Each empty required entry is named on a line of its own; optional and filled ones are not.
TEST_F(HookTableTest, MissingRequiredEntriesAreReportedByName)
{
    m_Hooks.scale = [](int value) { return value * 2; };
    EXPECT_FALSE(m_Hooks.ReportMissingEntries());
    EXPECT_EQ(Logged(), std::vector<std::string>{"The hook TestHooks.draw is not installed"});

    Logged().clear();
    m_Hooks.draw = [] {};
    EXPECT_TRUE(m_Hooks.ReportMissingEntries());
    EXPECT_TRUE(Logged().empty());

    m_Hooks.Clear();
    EXPECT_FALSE(m_Hooks.ReportMissingEntries());
    EXPECT_TRUE(WasLogged("The hook TestHooks.draw is not installed"));
    EXPECT_TRUE(WasLogged("The hook TestHooks.scale is not installed"));
    EXPECT_FALSE(WasLogged("The hook TestHooks.extra is not installed"));
}

// The start-up check walks every table of the process, this one among them, and stops
// naming it once it is gone.
TEST_F(HookTableTest, TheCheckOfAllTablesCoversEveryLiveTable)
{
    {
        TestHooks other;
        EXPECT_FALSE(HookTable::ReportMissingEntriesOfAllTables());
        EXPECT_EQ(std::count(Logged().begin(), Logged().end(), "The hook TestHooks.draw is not installed"), 2);
    }
    m_Hooks.draw = [] {};
    m_Hooks.scale = [](int value) { return value; };
    Logged().clear();
    HookTable::ReportMissingEntriesOfAllTables();
    EXPECT_FALSE(WasLogged("The hook TestHooks.draw is not installed"));
    EXPECT_FALSE(WasLogged("The hook TestHooks.scale is not installed"));
}

// Below the player a library runs without the ones above it: an empty entry returns the
// default, a filled one gets the arguments.
TEST_F(HookTableTest, CallsReachTheFilledFunctionOnly)
{
    EXPECT_FALSE(m_Hooks.scale);
    EXPECT_EQ(m_Hooks.scale(21), 0);
    m_Hooks.draw();

    m_Hooks.scale = [](int value) { return value * 2; };
    EXPECT_TRUE(m_Hooks.scale);
    EXPECT_EQ(m_Hooks.scale(21), 42);
    m_Hooks.scale = nullptr;
    EXPECT_FALSE(m_Hooks.scale.IsFilled());
}
