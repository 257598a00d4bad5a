// The time manager and the layer table as scripts see them through Time and LayerMask.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Compares the clocks, time settings and layer names that managed probes report with the values
// held by the native time manager and layer table. The helpers pass at most one argument and
// format floats as the managed side prints them, so results can be compared as exact text. The
// time manager is shared, so the fixture saves its steps and scale before each test and restores
// them afterwards.
std::string Call(const char* method, void* argument = nullptr)
{
    void* arguments[] = {argument};
    return CallProbeClassString("TimeProbes", method, argument != nullptr ? arguments : nullptr,
                                argument != nullptr ? 1 : 0);
}

std::string CallWithFloat(const char* method, float value)
{
    // Mono takes a value-type argument as a pointer to its data, so the address of the parameter
    // is enough for the length of the call.
    return Call(method, &value);
}

// The text of the round-trip format: seven significant digits when they read back as the
// same float, else nine.
std::string RoundTrip(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    // For example, 0.02f survives seven digits and stays "0.02", but a third gives 0.3333333,
    // which reads back as a neighbouring float, so nine digits are used: 0.333333343.
    if (std::strtof(text, nullptr) != value)
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

class TimeScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        TimeManager& time = GetTimeManager();
        m_FixedStep = time.GetFixedDeltaTime();
        m_MaximumStep = time.GetMaximumDeltaTime();
        m_TimeScale = time.GetTimeScale();
    }

    void TearDown() override
    {
        TimeManager& time = GetTimeManager();
        // The fixed step is restored before the maximum: a maximum set while a larger fixed step
        // was in force would be replaced by that step.
        time.SetFixedDeltaTime(m_FixedStep);
        time.SetMaximumDeltaTime(m_MaximumStep);
        time.SetTimeScale(m_TimeScale);
        // Nothing is saved for this setting; 0 clears the rate that a test may have left.
        time.SetCaptureFramerate(0);
        ScriptSceneFixture::TearDown();
    }

    float m_FixedStep = 0.0f;
    float m_MaximumStep = 0.0f;
    float m_TimeScale = 1.0f;
};
} // namespace

TEST_F(TimeScriptTest, ClocksAreTheTimeManagersAsFloats)
{
    Frames(3);
    const TimeManager& time = GetTimeManager();
    // The casts round the clocks to float before printing, since scripts receive floats. No frame
    // runs between here and the probe, so the texts must match exactly.
    const std::string expected =
        RoundTrip(static_cast<float>(time.GetCurTime())) + " " + RoundTrip(time.GetDeltaTime()) + " " +
        RoundTrip(time.GetSmoothDeltaTime()) + " " + RoundTrip(static_cast<float>(time.GetFixedTime())) + " " +
        RoundTrip(static_cast<float>(time.GetTimeSinceLevelLoad())) + " " + std::to_string(time.GetFrameCount()) + " " +
        std::to_string(time.GetRenderFrameCount());
    EXPECT_EQ(Call("Clocks"), expected);
    EXPECT_EQ(Call("Realtime"), RoundTrip(static_cast<float>(time.GetRealtimeSinceStartup())));
}

TEST_F(TimeScriptTest, SettersClampAndRefuseAsTheTimeManagerDoes)
{
    // The fixed step is clamped to 0.0001-10 and lifts the maximum step with it.
    GetTimeManager().SetMaximumDeltaTime(0.25f);
    EXPECT_EQ(CallWithFloat("SetFixedDeltaTime", 0.0f), "0.0001 0.25");
    EXPECT_EQ(CallWithFloat("SetFixedDeltaTime", 20.0f), "10 10");
    // Lowering the fixed step does not bring the maximum back down: it stays at the 10 it was
    // lifted to.
    EXPECT_EQ(CallWithFloat("SetFixedDeltaTime", 0.02f), "0.02 10");
    // A maximum below the fixed step stores the fixed step.
    EXPECT_EQ(CallWithFloat("SetMaximumDeltaTime", 0.01f), "0.02");
    EXPECT_EQ(CallWithFloat("SetMaximumDeltaTime", 0.5f), "0.5");

    EXPECT_EQ(CallWithFloat("SetTimeScale", 99.9f), "99.9");
    // 100 leaves the 99.9 of the previous call in place, while 0 below is accepted.
    EXPECT_EQ(CallWithFloat("SetTimeScale", 100.0f), "99.9");
    EXPECT_EQ(CallWithFloat("SetTimeScale", 0.0f), "0");

    int32_t framerate = 25;
    EXPECT_EQ(Call("SetCaptureFramerate", &framerate), "25");
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 25);
}

TEST_F(TimeScriptTest, ShortSmoothDampFormsUseTheFrameDelta)
{
    Frames(2);
    // With a delta of zero the damping would show nothing about which time step the short forms
    // use.
    ASSERT_GT(GetTimeManager().GetDeltaTime(), 0.0f);
    EXPECT_EQ(Call("SmoothDampShortForms"), "ok");
}

TEST_F(TimeScriptTest, LayerNamesComeFromTheLayerTable)
{
    const std::string defaultName = LayerToName(0);
    // An empty name could not be told apart from an unnamed layer in the lookup below.
    ASSERT_FALSE(defaultName.empty());
    MonoString* name = CreateManagedString(defaultName);
    EXPECT_EQ(Call("Layers", name), "0 [" + defaultName + "] [" + LayerToName(31) + "]");
    MonoString* unknown = CreateManagedString("No such layer");
    // An unknown name gives the index -1, and asking for the name of that index gives empty text
    // rather than an error.
    EXPECT_EQ(Call("Layers", unknown), "-1 [] [" + LayerToName(31) + "]");
}
