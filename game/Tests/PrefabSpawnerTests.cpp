// The prefab spawner: the fixed and random spawns at start with their messages, and the
// delayed spawns, 2 seconds apart, only for picks inside the pool other than 0.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
class PrefabSpawnerTest : public GameScriptFixture
{
protected:
    // Ten catalogue items 0 to 9 with their prefabs.
    void MakeCatalogue()
    {
        // The probe answers with entries parted by semicolons, each a resource path, an equals
        // sign and the instance ID to register under that path.
        std::istringstream resources(Probe("ContentsProbes", "Catalogue",
                                           std::string("0:1:0,1:1:0,2:1:0,3:1:0,4:1:0,5:1:0,6:1:0,7:1:0,8:1:0,9:1:0")));
        std::string resource;
        while (std::getline(resources, resource, ';'))
        {
            const size_t split = resource.find('=');
            AddResource(resource.substr(0, split), std::stoi(resource.substr(split + 1)));
        }
    }

    // The journal of one delayed arrival, in message order; an item spawned at start gets
    // AppearInstantly in place of the two entrance messages.
    static std::string Entrance(int id)
    {
        const std::string name = "item" + std::to_string(id) + "(Clone):";
        return name + "PlayEntrance," + name + "BeginEntrance," + name + "SetItemId " + std::to_string(id);
    }

    // Taking the journal also empties it, so each check sees only the messages since the one
    // before.
    std::string Journal() { return Probe("JournalRecorder", "Take"); }
};
} // namespace

TEST_F(PrefabSpawnerTest, StartSpawnsTheFixedItemsAndOneStartChoiceAtOnce)
{
    MakeCatalogue();
    Probe("SpawnerProbes", "Launch");
    Frame();
    EXPECT_EQ(Journal(), "item0(Clone):AppearInstantly,item0(Clone):SetItemId 0,"
                         "item1(Clone):AppearInstantly,item1(Clone):SetItemId 1,"
                         "item2(Clone):AppearInstantly,item2(Clone):SetItemId 2");
    EXPECT_EQ(Probe("SpawnerProbes", "PicksValid"), "1");
}

TEST_F(PrefabSpawnerTest, DelayedSpawnsComeTwoSecondsApartForPicksInsideThePool)
{
    struct Case
    {
        const char* setting; // pool size and the three picks
        std::string arrivals[3];
    };
    // A skipped pick uses up no delay: with a pool of 4, picks 0 and 7 are passed over and item 3
    // arrives in the first window, leaving the other two silent.
    const Case cases[] = {
        {"4 0 7 3", {Entrance(3), "", ""}},
        {"10 5 2 9", {Entrance(5), Entrance(2), Entrance(9)}},
    };
    for (const Case& c : cases)
    {
        MakeCatalogue();
        Probe("SpawnerProbes", "Sequence", std::string(c.setting));
        // At 30 frames a second this is 1.5 s, so the checks that follow fall at 3.5, 5.5 and 7.5
        // s, midway between arrivals due at 2, 4 and 6 s.
        Frames(45);
        EXPECT_EQ(Journal(), "") << c.setting;
        for (const std::string& arrival : c.arrivals)
        {
            Frames(60);
            EXPECT_EQ(Journal(), arrival) << c.setting;
        }
    }
}
