// The spline path through its children: its length and end tangents, points along it and
// beyond its ends, the curve's ends whatever the tangents and the ribbon mesh with its
// segment count, uv periods and heading.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
using SplinePathTest = GameScriptFixture;
} // namespace

TEST_F(SplinePathTest, TwoPointsOneUnitApartAndPointsAlongTheCurve)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("SplineProbes", "Path", std::string("0 0 0; 0 0 1"));
    EXPECT_EQ(Probe("SplineProbes", "Shape"), "1 (0, 0, 1.5) (0, 0, 0.75)");
    // Between the ends, ahead of the chord's middle: the start tangent is twice the end's.
    EXPECT_EQ(Probe("SplineProbes", "At", 0.5f), "(0, 0, 0.5938)");
    struct Case
    {
        float u;
        const char* point;
    };
    const Case ends[] = {{1.0f, "(0, 0, 1)"}, {2.0f, "(0, 0, 1)"}, {0.0f, "(0, 0, 0)"}, {-1.0f, "(0, 0, 0)"}};
    for (const Case& c : ends)
        EXPECT_EQ(Probe("SplineProbes", "At", c.u), c.point) << c.u;
}

TEST_F(SplinePathTest, PointsAlongALongerPathPassThroughItsChildren)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    // Three children on an L: 3 along +z, then 4 along +x.
    Probe("SplineProbes", "Path", std::string("0 0 0; 0 0 3; 4 0 3"));
    // The corner's tangent bisects the turn; the end tangents come from it.
    EXPECT_EQ(Probe("SplineProbes", "Shape"), "7 (-0.3536, 0, 1.1464) (1.1464, 0, -0.3536)");
    EXPECT_EQ(Probe("SplineProbes", "At", 3.0f / 7.0f), "(0, 0, 3)");
    // Half-way along the second segment, with both tangents scaled by its length.
    EXPECT_EQ(Probe("SplineProbes", "At", 5.0f / 7.0f), "(1.7803, 0, 3.5303)");
    // The curve's ends whatever the tangents, and its middle from all four weights.
    EXPECT_EQ(Probe("SplineProbes", "HermiteEnds"), "(1, 2, 3) (-4, 5, 6) (3.375, -10.25, 2.75)");
}

TEST_F(SplinePathTest, RibbonHasOneQuadPerStepWithPeriodicUvs)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("SplineProbes", "Path", std::string("0 0 0; 0 0 2; 0 0 4"));
    struct Case
    {
        const char* setting; // width, step, uv period
        const char* ribbon;
    };
    const Case cases[] = {
        {"2 1 3", "16 24 | (-1, 0, 0) (1, 0, 0) | 0,0.5 0,0 0,0 0,0.5"},
        {"2 1 0", "16 24 | (-1, 0, 0) (1, 0, 0) | 0,0 0,0 0,0 0,0"},
        {"4 2 1", "8 12 | (-2, 0, 0) (2, 0, 0) | 0,0.5 0,0.5"},
        {"2 5 3", "0 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("SplineProbes", "Ribbon", std::string(c.setting)), c.ribbon) << c.setting;
    // Two triangles per segment; the next segment repeats the far edge of the one before.
    EXPECT_EQ(Probe("SplineProbes", "FirstSegments"), "0 3 1 0 2 3 (-1, 0, 1) (1, 0, 1) (-1, 0, 2) (1, 0, 2)");

    Probe("SplineProbes", "Path", std::string("0 0 0"));
    EXPECT_EQ(Probe("SplineProbes", "Ribbon", std::string("2 1 3")), "null");
}

TEST_F(SplinePathTest, RibbonTurnsItsProfileToTheHeading)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    struct Case
    {
        const char* path;
        const char* firstEdge;
    };
    const Case cases[] = {
        {"0 0 0; -2 0 0", "(0, 0, -1) (0, 0, 1)"},
        {"0 0 0; 2 0 0", "(0, 0, 1) (0, 0, -1)"},
        {"0 0 0; 0 0 -2", "(1, 0, 0) (-1, 0, 0)"},
    };
    for (const Case& c : cases)
    {
        Probe("SplineProbes", "Path", std::string(c.path));
        const std::string ribbon = Probe("SplineProbes", "Ribbon", std::string("2 1 0"));
        EXPECT_EQ(ribbon.substr(ribbon.find('|') + 2, std::string(c.firstEdge).size()), c.firstEdge) << c.path;
    }
}
