// The tank contents: placing and taking out catalogue items with their preference keys and
// messages, exclusive kinds, the full and the theme restore at a new launch, and the unlocks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
// Exercises the tank contents through string-returning probes and compares their text with exact
// expected strings. A test first makes a catalogue of id:kind:threshold entries loadable, then
// launches a contents script over it, toggles items and reads back the recorded keys, the objects
// in the tank and the messages they received. Records outlive a relaunch, so quitting and
// launching again is how the restore is tested. The catalogue has to exist before the first
// launch.
class TankContentsTest : public GameScriptFixture
{
protected:
    // Makes the catalogue and its prefabs loadable, and launches a contents script over it.
    void MakeCatalogue(const std::string& entries)
    {
        std::istringstream resources(Probe("ContentsProbes", "Catalogue", entries));
        std::string resource;
        while (std::getline(resources, resource, ';'))
        {
            // Each piece reads name=number; the number after the first equals sign is what the
            // resource is registered under.
            const size_t split = resource.find('=');
            AddResource(resource.substr(0, split), std::stoi(resource.substr(split + 1)));
        }
    }

    // A failed ASSERT_EQ returns from this helper only, so the calling test still runs on.
    void Launch()
    {
        ASSERT_EQ(Probe("ContentsProbes", "Launch"), "1");
        Frame();
    }

    // The frame between quitting and launching lets the old run finish before the new one starts;
    // the recorded keys are kept.
    void Relaunch()
    {
        Probe("ContentsProbes", "Quit");
        Frame();
        Launch();
    }

    // Gives id:placed/points when added/unlock mark for each id, with a dash where nothing is
    // recorded, then the shared flags. 12:1/35/- is item 12, placed at 35 points, without a mark.
    std::string Keys(const char* ids) { return Probe("ContentsProbes", "Keys", std::string(ids)); }
    // Lists name[id/kind]@position in the order of addition; an untagged object has no brackets.
    std::string Placed() { return Probe("ContentsProbes", "Placed"); }
    // Reading empties the record, so each call returns only what was sent since the previous one.
    std::string Messages() { return Probe("ContentsProbes", "Messages"); }
    // The same call adds an absent item and takes out a placed one.
    void Toggle(int id) { Probe("ContentsProbes", "Toggle", id); }
};
} // namespace

TEST_F(TankContentsTest, AFirstLaunchPlacesNothingAndInitialisesTheUnlocksOnce)
{
    MakeCatalogue("1:1:0,2:1:10,3:1:50");
    Probe("ContentsProbes", "SetPoints", 20);
    Launch();
    EXPECT_EQ(Placed(), "");
    // Items already within reach are not announced as new.
    EXPECT_EQ(Keys("1,2,3"), "1:-/-/2 2:-/-/2 3:-/-/- k2=0 new=- init=1");
    // 100 points now reach item 3's threshold of 50, yet it stays unmarked because init is already
    // 1.
    Probe("ContentsProbes", "SetPoints", 100);
    Relaunch();
    EXPECT_EQ(Keys("3"), "3:-/-/- k2=0 new=- init=1");
}

TEST_F(TankContentsTest, AnAddedItemIsSavedAnnouncedAndRestoredAtTheNextLaunch)
{
    MakeCatalogue("12:1:0,13:1:0");
    Launch();
    Probe("ContentsProbes", "SetPoints", 35);
    Toggle(12);
    EXPECT_EQ(Keys("12"), "12:1/35/- k2=0 new=0 init=1");
    EXPECT_EQ(Placed(), "item12(Clone)[12/1]@(12, 10, 20)");
    EXPECT_EQ(Messages(), "item12(Clone):BeginEntrance,item12(Clone):PlayEntrance,item12(Clone):AddedByPlayer,"
                          "item12(Clone):PlacedInTank,item12(Clone):AssignSlot 12");
    // After an addition by the player the id message comes from a delayed call, whereas a restore
    // sends it at once.
    Frames(4);
    EXPECT_EQ(Messages(), "item12(Clone):AddedByPlayer,item12(Clone):SetItemId 12");

    Relaunch();
    EXPECT_EQ(Placed(), "item12(Clone)[12/1]@(12, 10, 20)");
    EXPECT_EQ(Messages(), "item12(Clone):AppearInstantly,item12(Clone):SetItemId 12,item12(Clone):AssignSlot 12,"
                          "item12(Clone):PlacedInTank");

    Toggle(12);
    EXPECT_EQ(Messages(), "item12(Clone):RemovedFromTank");
    // A removed object is still there until the frame ends, so the tank is read only afterwards.
    Frame();
    EXPECT_EQ(Placed(), "");
    EXPECT_EQ(Keys("12"), "12:0/35/- k2=0 new=0 init=1");
}

TEST_F(TankContentsTest, ExclusiveKindsReplaceEachOtherAndKindsEightAndElevenShareAGroup)
{
    MakeCatalogue("21:11:0,22:8:0,23:2:0,24:2:0,25:5:0,26:1:0,27:1:0");
    Launch();
    for (int id : {21, 23, 26})
        Toggle(id);
    // Kind 8 evicts 21 of kind 11 and 24 evicts 23 within kind 2, while 27 joins 26 because kind 1
    // is not exclusive.
    Toggle(22);
    Toggle(24);
    Toggle(27);
    Frame();
    EXPECT_EQ(Keys("21,22,23,24,26,27"), "21:0/0/- 22:1/0/- 23:0/0/- 24:1/0/- 26:1/0/- 27:1/0/- k2=1 new=0 init=1");
    EXPECT_EQ(Placed(), "item26(Clone)[26/1]@(26, 10, 20) item22(Clone)[22/8]@(22, 10, 20) "
                        "item24(Clone)[24/2]@(24, 10, 20) item27(Clone)[27/1]@(27, 10, 20)");
    Toggle(21);
    Frame();
    EXPECT_EQ(Keys("21,22"), "21:1/0/- 22:0/0/- k2=1 new=0 init=1");
}

TEST_F(TankContentsTest, TogglingUnknownOrPermanentItemsChangesNothing)
{
    MakeCatalogue("31:1:0:permanent");
    Launch();
    Toggle(31);
    Toggle(99);
    // Drops the messages of the first two toggles, so the baseline covers only the second pair.
    Messages();
    const std::string keys = Keys("31,99");
    const std::string placed = Placed();
    Toggle(31);
    Toggle(99);
    EXPECT_EQ(Keys("31,99"), keys);
    EXPECT_EQ(Placed(), placed);
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(keys, "31:1/0/- 99:-/-/- k2=0 new=0 init=1");
}

TEST_F(TankContentsTest, ASavedSidewaysPositionIsAppliedAtRestoreOnly)
{
    MakeCatalogue("41:3:0");
    Launch();
    Toggle(41);
    Probe("ContentsProbes", "SetSavedX", std::string("41 -12.5"));
    Relaunch();
    EXPECT_EQ(Placed(), "item41(Clone)[41/3]@(-12.5, 10, 20)");
    // Taken out and added again, the item stands at its prefab's x of 41, not at the saved -12.5.
    Toggle(41);
    Toggle(41);
    Frame();
    EXPECT_EQ(Placed(), "item41(Clone)[41/3]@(41, 10, 20)");
}

TEST_F(TankContentsTest, AThemeBringsBackOnlyPlacedKindThreeItemsUntaggedWithTheThemeAndTheExtra)
{
    MakeCatalogue("51:3:0,52:1:0,53:3:0");
    Launch();
    for (int id : {51, 52})
        Toggle(id);
    // Item 53 is of kind 3 but was never placed, so the theme must not bring it.
    Probe("ContentsProbes", "SetTheme", 2);
    Relaunch();
    EXPECT_EQ(Placed(), "item51(Clone)@(51, 10, 20) wreck(Clone)@(0, 0, 0)");
    EXPECT_EQ(Messages(), "item51(Clone):AppearInstantly,item51(Clone):SetItemId 51,wreck(Clone):AppearInstantly");
    EXPECT_EQ(Probe("ContentsProbes", "ExtraCount"), "1");

    // A theme index past the theme names restores normally, without the extra.
    Probe("ContentsProbes", "SetTheme", 4);
    // Item 52 returns here, which shows that the themed launch hid it without clearing its record.
    Relaunch();
    EXPECT_EQ(Placed(), "item51(Clone)[51/3]@(51, 10, 20) item52(Clone)[52/1]@(52, 10, 20)");
    EXPECT_EQ(Probe("ContentsProbes", "ExtraCount"), "0");
}

TEST_F(TankContentsTest, ItemEightyBringsTheExtraAtEachAdditionAndAMissingPrefabStillCountsAsPlaced)
{
    MakeCatalogue("80:1:0,81:1:0:missing");
    Launch();
    Toggle(80);
    Toggle(80);
    // Add, remove, add makes two additions and so two extras; the removal takes none away.
    Toggle(80);
    EXPECT_EQ(Probe("ContentsProbes", "ExtraCount"), "2");

    Toggle(81);
    EXPECT_EQ(Keys("81"), "81:1/0/- k2=0 new=0 init=1");
    Relaunch();
    EXPECT_EQ(Placed(), "item80(Clone)[80/1]@(80, 10, 20)");
}

TEST_F(TankContentsTest, ADelayedIdentifySkipsAnObjectDestroyedMeanwhile)
{
    MakeCatalogue("61:1:0");
    Launch();
    Toggle(61);
    // Clears the messages of the addition, so a late id message would be the only text left to
    // find.
    Messages();
    Probe("ContentsProbes", "DestroyNewest");
    Frames(4);
    EXPECT_EQ(Messages(), "");
}

// Of 72 and 73, tied at 10 points, the first listed is reported. Item 71 at threshold 0 is not
// given as latest, and at 50 points, with no next item, latest is null as well.
TEST_F(TankContentsTest, NextAndLatestUnlocksFollowThePoints)
{
    struct Case
    {
        int points;
        const char* nextAndLatest;
    };
    // Thresholds by id: 71 at 0, 72 and 73 at 10, 74 at 50, 75 never.
    const Case cases[] = {
        {0, "72 null"}, {9, "72 null"}, {10, "74 72"}, {49, "74 72"}, {50, "null null"},
    };
    MakeCatalogue("71:1:0,72:1:10,73:1:10,74:1:50,75:1:5000000");
    Launch();
    for (const Case& c : cases)
    {
        Probe("ContentsProbes", "SetPoints", c.points);
        EXPECT_EQ(Probe("ContentsProbes", "Unlocks"), c.nextAndLatest) << c.points;
    }
}

// Item 91 at threshold 3 gets mark 1 but stays out of the returned list. Repeating the refresh
// gives the same answer until MarkSeen turns each 1 into 2 and clears the new flag.
TEST_F(TankContentsTest, RefreshAnnouncesNewUnlocksAboveThreePointsUntilSeen)
{
    MakeCatalogue("91:1:3,92:1:10,93:1:50");
    Launch();
    Probe("ContentsProbes", "SetPoints", 20);
    EXPECT_EQ(Probe("ContentsProbes", "Refresh"), "[92] 1");
    EXPECT_EQ(Keys("91,92,93"), "91:-/-/1 92:-/-/1 93:-/-/- k2=0 new=1 init=1");
    EXPECT_EQ(Probe("ContentsProbes", "Refresh"), "[92] 1");
    Probe("ContentsProbes", "MarkSeen");
    EXPECT_EQ(Keys("91,92,93"), "91:-/-/2 92:-/-/2 93:-/-/- k2=0 new=0 init=1");
}

// Kinds 8 and 11 exclude each other yet sit in separate categories, 6 and 3; category 7 is empty.
TEST_F(TankContentsTest, CategoriesHoldTheirKinds)
{
    MakeCatalogue("1:1:0");
    Launch();
    EXPECT_EQ(Probe("ContentsProbes", "Categories"), "0:1,2,3,10,12 1:4,5 2:7 3:11 4:6 5:9 6:8 7:");
}
