// The physics API from scripts against the physics integration: queries by layer mask, rigid
// bodies, colliders and materials, and the collision and trigger messages with their managed
// arguments over a few fixed steps.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/PhysicsScriptFixture.h"

namespace
{
class PhysicsScriptTests : public PhysicsScriptFixture
{
protected:
    // A box of the size at the position, with a rigid body, a trigger flag and a listener script when asked.
    GameObject& MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool withBody,
                        bool trigger = false)
    {
        GameObject* box = MakeGameObject(name);
        box->QueryComponent<Transform>()->SetPosition(position);
        EXPECT_NE(AddComponentFromName(*box, "BoxCollider", nullptr), nullptr);
        box->QueryComponent<BoxCollider>()->SetSize(size);
        box->QueryComponent<BoxCollider>()->SetIsTrigger(trigger);
        if (withBody)
        {
            EXPECT_NE(AddComponentFromName(*box, "Rigidbody", nullptr), nullptr);
        }
        AddScript(*box, "CollisionProbe");
        return *box;
    }

    std::vector<std::string> JournalEntries()
    {
        std::vector<std::string> entries;
        std::stringstream journal(TakeJournal());
        std::string entry;
        while (std::getline(journal, entry, ','))
            entries.push_back(entry);
        return entries;
    }
};

// The first entry that starts with the prefix, or "" when none does.
std::string FindEntry(const std::vector<std::string>& entries, const std::string& prefix)
{
    for (const std::string& entry : entries)
    {
        if (entry.rfind(prefix, 0) == 0)
            return entry;
    }
    return std::string();
}
// A listener entry's relative velocity along y, and the entry without it.
float RelativeVelocity(const std::string& entry)
{
    const size_t start = entry.find(" relative=");
    return start != std::string::npos ? std::stof(entry.substr(start + 10)) : std::nanf("");
}

std::string WithoutRelativeVelocity(const std::string& entry)
{
    const size_t start = entry.find(" relative=");
    if (start == std::string::npos)
        return entry;
    const size_t end = entry.find(' ', start + 1);
    return entry.substr(0, start) + (end != std::string::npos ? entry.substr(end) : std::string());
}
} // namespace

// Each probe builds its own scene from script and returns the checks that failed.
TEST_F(PhysicsScriptTests, ScriptApiAgainstTheWorld)
{
    for (const char* probe : {"Queries", "Bodies", "Colliders", "HitRecord"})
    {
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallProbeClassString("PhysicsProbes", probe, nullptr, 0), "") << probe;
    }
}

TEST_F(PhysicsScriptTests, CollisionAndTriggerMessagesCarryManagedArguments)
{
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(10.0f, 1.0f, 10.0f), false);
    MakeBox("ball", Vector3f(0.0f, 1.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
    MakeBox("gate", Vector3f(0.0f, 1.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), false, true);
    TakeJournal();
    std::vector<std::string> entries;
    for (int step = 0; step < 60 && FindEntry(entries, "enter ball").empty(); ++step)
    {
        physics->StepSimulation();
        for (const std::string& entry : JournalEntries())
            entries.push_back(entry);
    }

    // The receiver always sees the other party (a static one has no body), its contacts from
    // its own side, and the other party's velocity relative to its own: the two sides' relative
    // velocities and normals are opposite.
    const std::string ball = FindEntry(entries, "enter ball");
    const std::string ground = FindEntry(entries, "enter ground");
    EXPECT_EQ(WithoutRelativeVelocity(ball),
              "enter ball other=ground body=none object=ground contacts=sided normalUp=True");
    EXPECT_EQ(WithoutRelativeVelocity(ground),
              "enter ground other=ball body=ball object=ball contacts=sided normalUp=False");
    EXPECT_EQ(RelativeVelocity(ball), -RelativeVelocity(ground));
    EXPECT_EQ(FindEntry(entries, "trigger gate"), "trigger gate other=ball");
    EXPECT_EQ(FindEntry(entries, "trigger ball"), "trigger ball other=gate");
}
