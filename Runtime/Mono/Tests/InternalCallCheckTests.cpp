// The start-up comparison of internal-call tables with the assemblies, both ways.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallCheck.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/TestInternalCalls.h"

namespace
{
// Two pairs of image and table are compared: the engine's, where each list of differences must
// come back empty, and the probe's, which holds one difference of each kind. CompareInternalCalls
// returns the differences as lists, while CheckInternalCalls turns the same inputs into a bool and
// log messages, so both are asserted for each pair. The last test looks at the probe table's own
// entries.
TEST(InternalCallCheck, EngineTableMatchesTheEngineAssembly)
{
    const InternalCallComparison comparison =
        CompareInternalCalls(GetMonoTestRuntime().engineImage, GetKeptInternalCallTable());
    EXPECT_EQ(comparison.unregisteredMethods, std::vector<std::string>{});
    EXPECT_EQ(comparison.registrationsWithoutMethod, std::vector<std::string>{});
    EXPECT_EQ(comparison.parameterCountMismatches, std::vector<std::string>{});
    // The recorder starts after the comparison, so the empty log speaks for CheckInternalCalls.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_TRUE(CheckInternalCalls(GetMonoTestRuntime().engineImage, GetKeptInternalCallTable()));
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST(InternalCallCheck, CatchesMissingAndStrayRegistrations)
{
    const InternalCallComparison comparison =
        CompareInternalCalls(GetMonoTestRuntime().probeImage, GetTestInternalCallTable());
    EXPECT_EQ(comparison.unregisteredMethods, std::vector<std::string>{"VorixTests.Unbound::NotRegistered"});
    EXPECT_EQ(comparison.registrationsWithoutMethod, std::vector<std::string>{"VorixTests.Unbound::NoSuchMethod"});
    // The method exists on both sides, so a differing count puts it here and in neither of the
    // other lists.
    EXPECT_EQ(comparison.parameterCountMismatches,
              std::vector<std::string>{"VorixTests.Unbound::WrongArity (native 1, managed 2)"});

    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_FALSE(CheckInternalCalls(GetMonoTestRuntime().probeImage, GetTestInternalCallTable()));
    EXPECT_TRUE(log.HasMessage("Internal call VorixTests.Unbound::NotRegistered is declared by the managed assembly "
                               "but not registered"));
    EXPECT_TRUE(log.HasMessage("Internal call VorixTests.Unbound::NoSuchMethod is registered but no managed method "
                               "declares it"));
    // One message for each difference: the two above and a third whose text is not compared.
    EXPECT_EQ(log.GetMessages().size(), 3u);
}

TEST(InternalCallCheck, TableKeepsFamilyOrderAndNativeArity)
{
    const auto& table = GetTestInternalCallTable();
    // An empty table must stop the test, since front() needs an entry and the loop below would
    // pass without checking anything.
    ASSERT_FALSE(table.empty());
    EXPECT_STREQ(table.front().name, "VorixTests.BindingProbe::.ctor");
    EXPECT_EQ(table.front().parameterCount, 2);
    for (const InternalCallEntry& entry : table)
    {
        EXPECT_STREQ(entry.family, "Probes");
        EXPECT_NE(entry.function, nullptr);
    }
}
} // namespace
