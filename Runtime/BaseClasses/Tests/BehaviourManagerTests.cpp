/*
 * Checks which behaviours a manager's pass calls, in what order, and how the pass copes when the
 * callbacks it runs enable, disable, create or destroy members. The fixture puts fresh managers in
 * the context slots, and each test fills them with behaviours that write their calls to one shared
 * event log. A test hooks a change into a behaviour's update callback, runs one pass to see its
 * immediate effect and usually a second to see the lasting order. Because the log is shared, it
 * has to be cleared before each stretch that is compared.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/UpdateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

// A level's three behaviour managers and the update manager in their context slots, and
// game objects that each hold one test behaviour.
class BehaviourManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Install<BehaviourManager>(ManagerContext::kBehaviourManager);
        Install<FixedBehaviourManager>(ManagerContext::kFixedBehaviourManager);
        Install<LateBehaviourManager>(ManagerContext::kLateBehaviourManager);
        Install<UpdateManager>(ManagerContext::kUpdateManager);
        // Whatever an earlier test left in the shared log must not show up in this one.
        SceneEvents().clear();
    }
    void TearDown() override
    {
        // Game objects go first, so their behaviours leave managers that still exist. The loop
        // then runs over slot numbers, so it reaches the fixed and late managers only because
        // their slots lie between the two named ends.
        DestroyMadeGameObjects();
        for (int index = ManagerContext::kBehaviourManager; index <= ManagerContext::kUpdateManager; ++index)
            DestroyObjectNow(GetManagerFromContext(index));
    }

    template <class T> void Install(int index)
    {
        // The slot is overwritten without destroying what it held, so a test that installs a
        // manager again must destroy the old one first.
        GetManagerContext().m_Managers[index] =
            static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    }

    // A behaviour with the tag and key on a new game object, active unless asked otherwise.
    TestBehaviour* Make(const char* tag, int32_t key = 0, bool active = true)
    {
        // The game object starts inactive so that the tag and key are set before activation makes
        // the behaviour join its managers, since the key decides its place in the pass.
        GameObject* gameObject = MakeGameObject(tag, {}, false);
        m_Made.push_back(gameObject);
        TestBehaviour* behaviour = AddTestComponent<TestBehaviour>(*gameObject);
        behaviour->tag = tag;
        behaviour->key = key;
        if (active)
            gameObject->Activate();
        return behaviour;
    }
    void DestroyGameObjectOf(Behaviour& behaviour)
    {
        GameObject* gameObject = behaviour.GetGameObjectPtr();
        // The pointer must leave the list before the object dies, or the later clean-up would
        // destroy it a second time.
        std::erase(m_Made, gameObject);
        DestroyObjectNow(gameObject);
    }

    void DestroyMadeGameObjects()
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectNow(gameObject);
        m_Made.clear();
    }

    Events RunUpdate()
    {
        // Clearing first keeps out events from between passes, such as the "destroyed" entries of
        // the preceding clean-up. The result is a copy, so later events do not alter it.
        SceneEvents().clear();
        GetBehaviourManager().Update();
        return SceneEvents();
    }

private:
    std::vector<GameObject*> m_Made;
};
} // namespace

TEST_F(BehaviourManagerTest, ABehaviourIsInItsManagersExactlyWhileEnabledAndActive)
{
    TestBehaviour* behaviour = Make("a", 0, false);
    // The flag is cleared so that the check below proves that SetEnabled itself marks the
    // behaviour as changed.
    behaviour->ClearDirty();
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_TRUE(behaviour->IsDirty());
    // Enabled alone is not enough: the game object is still inactive, so the behaviour joins no
    // manager until it is activated.
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(RunUpdate().empty());

    behaviour->GetGameObject().Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(RunUpdate(), (Events{"a update"}));

    // The behaviour stays enabled here; losing the active game object is enough to take it out.
    behaviour->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(RunUpdate().empty());
}

TEST_F(BehaviourManagerTest, EachManagerCallsItsOperationInKeyOrderThenJoinOrder)
{
    // All but "force" have key 0. Its key of -1 puts it ahead of "first" although it joined later,
    // while equal keys keep the order of joining.
    Make("first");
    Make("force", -1);
    Make("second");
    EXPECT_EQ(RunUpdate(), (Events{"force update", "first update", "second update"}));

    SceneEvents().clear();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(SceneEvents(),
              (Events{"force fixed", "first fixed", "second fixed", "force late", "first late", "second late"}));

    // Nothing joins the update manager: its pass calls nobody.
    SceneEvents().clear();
    GetUpdateManager().Update();
    EXPECT_TRUE(SceneEvents().empty());
}

TEST_F(BehaviourManagerTest, DisablingDuringThePassPreventsLaterCalls)
{
    TestBehaviour* a = Make("a");
    TestBehaviour* b = Make("b");
    TestBehaviour* c = Make("c");
    // The call of a is already logged when it disables itself. Since c has not been reached, it
    // drops out of this same pass, which leaves only b for the next.
    a->onUpdate = [&](TestBehaviour& self) {
        self.SetEnabled(false);
        c->SetEnabled(false);
    };
    EXPECT_EQ(RunUpdate(), (Events{"a update", "b update"}));
    EXPECT_EQ(RunUpdate(), (Events{"b update"}));

    // Enabled during a pass: waits for the next one, then runs after those already active.
    b->onUpdate = [&](TestBehaviour&) {
        // c is enabled before a, so the pass after this one runs them in that order behind b, not
        // in the order in which they were made.
        c->SetEnabled(true);
        a->SetEnabled(true);
    };
    EXPECT_EQ(RunUpdate(), (Events{"b update"}));
    b->onUpdate = nullptr;
    EXPECT_EQ(RunUpdate(), (Events{"b update", "c update", "a update"}));
}

TEST_F(BehaviourManagerTest, DestroyingBehavioursDuringThePassIsSafe)
{
    TestBehaviour* a = Make("a");
    TestBehaviour* b = Make("b");
    TestBehaviour* c = Make("c");
    // a destroys its neighbour b, c destroys itself.
    a->onUpdate = [&](TestBehaviour&) { DestroyGameObjectOf(*b); };
    c->onUpdate = [&](TestBehaviour& self) { DestroyGameObjectOf(self); };
    // Each "update" entry comes before the "destroyed" entry it causes, because the call is logged
    // before the callback runs. The pass must get from a to c although the member between them has
    // gone.
    EXPECT_EQ(RunUpdate(), (Events{"a update", "b destroyed", "c update", "c destroyed"}));
    // The callback refers to b, which no longer exists, so it must be removed before another pass.
    a->onUpdate = nullptr;
    EXPECT_EQ(RunUpdate(), (Events{"a update"}));
}

// The behaviours a, b, c, d (active) and e (inactive); b's first Update makes the change.
using ChangedScene = std::vector<TestBehaviour*>;
// One row of a table: the change to make, the events expected from the pass in which it happens,
// and those of the following pass.
struct PassChange
{
    const char* name;
    std::function<void(ChangedScene&)> change;
    Events changedPass;
    Events nextPass;
};

TEST_F(BehaviourManagerTest, ChangesDuringThePassApplyToTheMembersNotYetCalled)
{
    const auto destroy = [this](TestBehaviour* behaviour) { DestroyGameObjectOf(*behaviour); };
    const PassChange changes[] = {
        {"disable the next",
         [](ChangedScene& s) { s[2]->SetEnabled(false); },
         {"a update", "b update", "d update"},
         {"a update", "b update", "d update"}},
        {"disable all the rest",
         [](ChangedScene& s) {
             s[2]->SetEnabled(false);
             s[3]->SetEnabled(false);
         },
         {"a update", "b update"},
         {"a update", "b update"}},
        // Re-enabled members wait in the pending list, then run after the others.
        {"re-enable the current",
         [](ChangedScene& s) {
             // Leaving and rejoining costs b its place: it is not called twice in this pass, and
             // it runs behind d in the next.
             s[1]->SetEnabled(false);
             s[1]->SetEnabled(true);
         },
         {"a update", "b update", "c update", "d update"},
         {"a update", "c update", "d update", "b update"}},
        {"re-enable the next",
         [](ChangedScene& s) {
             // c gives up its place before the pass reaches it, so it misses this pass entirely.
             s[2]->SetEnabled(false);
             s[2]->SetEnabled(true);
         },
         {"a update", "b update", "d update"},
         {"a update", "b update", "d update", "c update"}},
        {"re-enable an earlier one",
         [](ChangedScene& s) {
             // a has already had its call, so the running pass looks unchanged and only the next
             // order shows the move.
             s[0]->SetEnabled(false);
             s[0]->SetEnabled(true);
         },
         {"a update", "b update", "c update", "d update"},
         {"b update", "c update", "d update", "a update"}},
        {"activate a newcomer, then re-enable the next",
         [](ChangedScene& s) {
             // Both wait for the next pass in the order in which they joined, so e, activated
             // first, runs before c.
             s[4]->GetGameObject().Activate();
             s[2]->SetEnabled(false);
             s[2]->SetEnabled(true);
         },
         {"a update", "b update", "d update"},
         {"a update", "b update", "d update", "e update", "c update"}},
        {"destroy the next",
         [&](ChangedScene& s) { destroy(s[2]); },
         {"a update", "b update", "c destroyed", "d update"},
         {"a update", "b update", "d update"}},
        {"destroy itself and the next",
         [&](ChangedScene& s) {
             // The running member and its successor both vanish, yet the pass still has to find d.
             destroy(s[1]);
             destroy(s[2]);
         },
         {"a update", "b update", "b destroyed", "c destroyed", "d update"},
         {"a update", "d update"}},
        {"destroy all the rest",
         [&](ChangedScene& s) {
             // The events follow the order of destruction, d before c, and the pass ends with
             // nothing left after b.
             destroy(s[3]);
             destroy(s[2]);
         },
         {"a update", "b update", "d destroyed", "c destroyed"},
         {"a update", "b update"}},
    };
    for (const PassChange& change : changes)
    {
        SCOPED_TRACE(change.name);
        ChangedScene scene{Make("a"), Make("b"), Make("c"), Make("d"), Make("e", 0, false)};
        bool changed = false;
        // b is called again in the second pass, so the flag limits the change to once. Without it,
        // a row that destroys c would use a dead pointer.
        scene[1]->onUpdate = [&](TestBehaviour&) {
            if (!std::exchange(changed, true))
                change.change(scene);
        };
        EXPECT_EQ(RunUpdate(), change.changedPass);
        EXPECT_EQ(RunUpdate(), change.nextPass);
        // Leftover members would stay in the manager and add their events to the next row.
        DestroyMadeGameObjects();
    }
}

// b's first Update activates the newcomer n and runs a pass inside the pass; n's first Update
// makes the change.
TEST_F(BehaviourManagerTest, APassInsideThePassCallsTheMembersCalledSoFarAndTheNewcomers)
{
    // In the first row the outer pass calls a and b, then b activates n and starts the inner pass.
    // That one calls a, b and n and stops before c, where the outer pass resumes with c and d. n
    // is not called again, and it keeps its place ahead of c in the next pass.
    const PassChange changes[] = {
        {"no change",
         [](ChangedScene&) {},
         {"a update", "b update", "a update", "b update", "n update", "c update", "d update"},
         {"a update", "b update", "n update", "c update", "d update"}},
        // c is where the inner pass ends and the outer one goes on.
        {"disable the outer pass's next",
         [](ChangedScene& s) { s[2]->SetEnabled(false); },
         {"a update", "b update", "a update", "b update", "n update", "d update"},
         {"a update", "b update", "n update", "d update"}},
        {"re-enable the outer pass's next",
         [](ChangedScene& s) {
             // c leaves the place where the outer pass was to resume, so that pass goes on with d,
             // and c runs last next time.
             s[2]->SetEnabled(false);
             s[2]->SetEnabled(true);
         },
         {"a update", "b update", "a update", "b update", "n update", "d update"},
         {"a update", "b update", "n update", "d update", "c update"}},
    };
    for (const PassChange& change : changes)
    {
        SCOPED_TRACE(change.name);
        ChangedScene scene{Make("a"), Make("b"), Make("c"), Make("d"), Make("n", 0, false)};
        bool nested = false;
        scene[1]->onUpdate = [&](TestBehaviour&) {
            // The inner pass calls b as well; without this flag it would start another pass each
            // time and never end.
            if (std::exchange(nested, true))
                return;
            scene[4]->GetGameObject().Activate();
            // Update is called directly because RunUpdate would clear the events that the outer
            // pass has logged so far.
            GetBehaviourManager().Update();
        };
        bool changed = false;
        scene[4]->onUpdate = [&](TestBehaviour&) {
            if (!std::exchange(changed, true))
                change.change(scene);
        };
        EXPECT_EQ(RunUpdate(), change.changedPass);
        EXPECT_EQ(RunUpdate(), change.nextPass);
        DestroyMadeGameObjects();
    }
}

TEST_F(BehaviourManagerTest, BehavioursJoiningUnderNewKeysDuringThePassWaitForTheNextPass)
{
    // Keys -3 and 9 lie on either side of the running key 5. Even "late", whose place is still
    // ahead of the pass, has to wait, and the next pass runs -3, 5, 9.
    TestBehaviour* a = Make("a", 5);
    TestBehaviour* early = Make("early", -3, false);
    TestBehaviour* late = Make("late", 9, false);
    // New groups appear before and after the running one.
    a->onUpdate = [&](TestBehaviour&) {
        early->GetGameObject().Activate();
        late->GetGameObject().Activate();
    };
    EXPECT_EQ(RunUpdate(), (Events{"a update"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(RunUpdate(), (Events{"early update", "a update", "late update"}));
}

TEST_F(BehaviourManagerTest, DestroyingAManagerUnlinksItsMembers)
{
    TestBehaviour* a = Make("a");
    Make("b");
    DestroyObjectNow(&GetBehaviourManager());
    // Destroying the manager also empties its context slot.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kBehaviourManager), nullptr);
    // The members' nodes left the freed lists: leaving and destroying them touches nothing freed.
    a->SetEnabled(false);
    DestroyGameObjectOf(*a);
    // The new manager starts without members: b is still enabled and active but is not picked up,
    // so the pass is empty.
    Install<BehaviourManager>(ManagerContext::kBehaviourManager);
    EXPECT_TRUE(RunUpdate().empty());
}

TEST_F(BehaviourManagerTest, TheBehavioursFieldListAddsTheEnabledFlag)
{
    TestBehaviour* behaviour = Make("stored");
    behaviour->SetEnabled(false);
    const TypeTree tree = FieldTree(static_cast<Behaviour&>(*behaviour));
    EXPECT_EQ(tree.m_Type, "Behaviour");
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633", "m_Enabled:UInt8:257"}));
    // The reference, then the flag padded to 4 bytes.
    const std::vector<uint8_t> bytes = WriteFields(static_cast<Behaviour&>(*behaviour));
    // The reference takes 8 bytes, the flag 1 and its padding 3, which makes 12. The flag is
    // therefore byte 8, and it is 0 because the behaviour was disabled.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[8], 0);
}
