// Script logging: the level of each call, the context object's instance ID, the text of a
// null message, and the debugging calls that do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
// Captures what scripts log and checks its text, level and context object. A message passes
// through two hooks: the preprocessor stores the context's instance ID, then the callback joins
// that ID with the text and type and appends one LoggedLine. The hooks are plain functions without
// a link to the fixture, so the lines and the pending ID live in function-local statics that all
// tests here share. SetUp therefore clears the lines and installs both hooks, and TearDown removes
// them again. The probes return a short string such as "ok" or the name of the exception they
// caught.
struct LoggedLine
{
    std::string message;
    int32_t logType;
    int32_t instanceID;
};

std::vector<LoggedLine>& Lines()
{
    static std::vector<LoggedLine> lines;
    return lines;
}

// The preprocessor sees the context's instance ID; the callback that follows sees the type.
int32_t& PendingInstanceID()
{
    static int32_t id = 0;
    return id;
}

void RecordInstanceID(const std::string&, std::string&, std::string&, int32_t, std::string&, int32_t&, uint32_t,
                      int32_t instanceID)
{
    PendingInstanceID() = instanceID;
}

void RecordLine(const std::string& message, const std::string&, int32_t logType)
{
    // Uses the ID left by the preprocessor call for the same message, so the pairing holds only
    // while the two calls alternate.
    Lines().push_back({message, logType, PendingInstanceID()});
}

class DebugLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Lines().clear();
        SetLogMessagePreprocessor(&RecordInstanceID);
        SetLogCallback(&RecordLine, false);
        m_Context = static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    }

    void TearDown() override
    {
        // Both hooks go before the context object does, so nothing logged during its destruction
        // is recorded.
        SetLogCallback(nullptr, false);
        SetLogMessagePreprocessor(nullptr);
        DestroyObjectNow(m_Context);
    }

    std::string Call(const char* method)
    {
        // Each probe gets the context object, including those that log without one.
        void* arguments[] = {GetOrCreateManagedWrapper(m_Context)};
        return CallProbeClassString("DebugProbes", method, arguments, 1);
    }

    GameObject* m_Context = nullptr;
};

TEST_F(DebugLogTest, EachLevelLogsWithItsTypeAndContext)
{
    struct Case
    {
        const char* method;
        const char* message;
        int32_t logType;
        bool withContext;
    };
    // A null message is logged as the text "Null", and numbers arrive as their text. Rows without
    // a context expect instance ID 0.
    const Case cases[] = {
        {"LogText", "fish 3", kLogTypeLog, true},   {"LogNull", "Null", kLogTypeLog, false},
        {"WarnText", "1.5", kLogTypeWarning, true}, {"ErrorText", "bad", kLogTypeError, true},
        {"PrintText", "42", kLogTypeLog, false},
    };
    for (const Case& c : cases)
    {
        Lines().clear();
        EXPECT_EQ(Call(c.method), "ok") << c.method;
        // Asserted rather than expected, because the checks below read the first element.
        ASSERT_EQ(Lines().size(), 1u) << c.method;
        EXPECT_EQ(Lines()[0].message, c.message) << c.method;
        EXPECT_EQ(Lines()[0].logType, c.logType) << c.method;
        EXPECT_EQ(Lines()[0].instanceID, c.withContext ? m_Context->GetInstanceID() : 0) << c.method;
    }
}

TEST_F(DebugLogTest, NullWarningsAndErrorsThrowBeforeLogging)
{
    // The probe returns the exception's name. Unlike the plain log call, which accepts null, these
    // two throw, and the empty list shows that nothing was logged before that.
    EXPECT_EQ(Call("ErrorNull"), "NullReferenceException");
    EXPECT_EQ(Call("WarnNull"), "NullReferenceException");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugLogTest, DrawingAndBreakingDoNothingAndDebugBuildFollowsTheSettings)
{
    EXPECT_EQ(Call("DrawAndBreak"), "ok");
    EXPECT_TRUE(Lines().empty());
    // Without build settings the build does not count as a debug build.
    const BuildSettings* settings = GetBuildSettingsIfExists();
    EXPECT_EQ(Call("IsDebugBuild"), settings != nullptr && settings->IsDebugBuild() ? "debug" : "release");
}

TEST_F(DebugLogTest, ProfilerAndReproductionAnswerWithFixedResults)
{
    EXPECT_EQ(Call("UseProfiler"), "ok");
    // The profiler probe leaves two error lines and still returns "ok", so the unsupported calls
    // log and do not throw.
    ASSERT_EQ(Lines().size(), 2u);
    for (const LoggedLine& line : Lines())
    {
        EXPECT_EQ(line.message, "Profiler is not supported in this build");
        EXPECT_EQ(line.logType, kLogTypeError);
    }
    Lines().clear();
    // This call is the opposite case: it throws and logs nothing.
    EXPECT_EQ(Call("CaptureReproduction"), "VorixException");
    EXPECT_TRUE(Lines().empty());
}
} // namespace
