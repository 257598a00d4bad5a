// The theme page: the carousel filled with the base themes and then the extra themes, the
// apply button or the note of the points a theme needs for the snapped theme, nothing for the
// current theme, a fresh decision after every drag, and the chosen theme stored on apply.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/DeviceSceneFixture.h"

namespace
{
using ThemeChooserTest = DeviceSceneFixture;
} // namespace

TEST_F(ThemeChooserTest, SnappedThemeShowsTheApplyButtonOrThePointsItNeeds)
{
    struct Case
    {
        int points;
        int entry;
        const char* decision;
    };
    // Three base themes (values 0 to 2) and two extra themes (3 and 4); 1, 2 and 3 need points.
    const Case cases[] = {
        {4000, 1, "1 1 0 Needs {0}"}, {4000, 2, "2 0 1 Needs 5000 points"}, {4000, 3, "3 0 1 Needs 9000 points"},
        {4000, 4, "4 1 0 Needs {0}"}, {2999, 1, "1 0 1 Needs 3000 points"}, {9000, 3, "3 1 0 Needs {0}"},
        {0, 0, "0 0 0 Needs {0}"},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Points", c.points);
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        Probe("ThemeProbes", "Page", 1);
        Frame();
        Probe("ThemeProbes", "Open");
        Probe("ThemeProbes", "SnapTo", c.entry);
        Frame();
        EXPECT_EQ(Probe("ThemeProbes", "Decision"), c.decision) << c.points << " " << c.entry;
    }
}

TEST_F(ThemeChooserTest, DecisionWaitsForASnapAndIsMadeAgainAfterEveryDrag)
{
    PlayerPrefs::SetInt("Points", 6000);
    PlayerPrefs::SetInt("ThemeIndex", 2);
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("ThemeProbes", "Page", 1);
    Frame();
    Probe("ThemeProbes", "Open");
    // Filled but not yet snapped: nothing is offered, so nothing unchosen can be applied.
    Frames(2);
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "-1 0 0 Needs {0}");
    Probe("ThemeProbes", "SnapTo", 2);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "2 0 0 Needs {0}");
    Probe("ThemeProbes", "SnapTo", 3);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "3 0 1 Needs 9000 points");
    // Decided once: a snap without a drag keeps the decision.
    Probe("ThemeProbes", "SnapTo", 4);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "4 0 1 Needs 9000 points");
    // A drag hides it and the release decides again.
    Probe("ThemeProbes", "Drag", 1);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "4 0 0 Needs 9000 points");
    Probe("ThemeProbes", "Drag", 0);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "4 1 0 Needs 9000 points");
    // Dragged back onto the current theme: nothing shows.
    Probe("ThemeProbes", "Drag", 1);
    Frame();
    Probe("ThemeProbes", "SnapTo", 2);
    Probe("ThemeProbes", "Drag", 0);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "2 0 0 Needs 9000 points");
    Probe("ThemeProbes", "SnapTo", 1);
    EXPECT_EQ(Probe("ThemeProbes", "Apply"), "1");
}

TEST_F(ThemeChooserTest, MissingLockedTextIsReportedAndTheNoteStillShows)
{
    PlayerPrefs::SetInt("Points", 0);
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Probe("ThemeProbes", "Page", 0);
    Frame();
    EXPECT_TRUE(log.HasMessage("The theme page's locked note has no text"));
    Probe("ThemeProbes", "Open");
    Probe("ThemeProbes", "SnapTo", 2);
    Frame();
    EXPECT_EQ(Probe("ThemeProbes", "Decision"), "2 0 1 -");
}
