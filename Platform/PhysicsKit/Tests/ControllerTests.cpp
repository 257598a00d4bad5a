// Character controller: steps up low steps, is stopped by high steps and steep slopes, climbs
// gentle slopes, reports the shapes it hits and pushes bodies when asked.
#include "Platform/PhysicsKit/Controller.h"
#include "Platform/PhysicsKit/ControllerManager.h"
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"

#include <cmath>

namespace PhysicsKit
{

namespace
{

// Walks a capsule controller over boxes and ramps and checks where it ends up. The fixture builds
// the ground, the manager and one controller before each test, with HitCounter as the controller's
// callback. Walk then feeds the controller many short moves, and the tests read its position, the
// flags of the last move and what the counter recorded. The counter's push flag chooses the answer
// given on a shape hit, so a test can change the behaviour between two walks.
class HitCounter : public UserControllerHitReport
{
public:
    ControllerAction onShapeHit(const ControllerShapeHit& hit) override
    {
        ++hits;
        lastShape = hit.shape;
        return push ? kControllerActionPush : kControllerActionNone;
    }
    ControllerAction onControllerHit(const ControllersHit&) override { return kControllerActionNone; }
    int hits = 0;
    Shape* lastShape = nullptr;
    bool push = false;
};

} // namespace

class ControllerTest : public KitTestWorld
{
protected:
    void SetUp() override
    {
        KitTestWorld::SetUp();
        AddGround();
        manager = CreateControllerManager(nullptr);
        CapsuleControllerDesc desc;
        // Standing on the ground puts the centre at 0.88: half the height 0.5, radius 0.3 and skin
        // 0.08. The start is thus 0.02 above rest.
        desc.position = {0.0, 0.9, 0.0};
        desc.radius = 0.3f;
        desc.height = 1.0f;
        desc.skinWidth = 0.08f;
        desc.stepOffset = 0.3f;
        // The limit is the cosine of the steepest walkable angle, about 0.707 here. A 35 degree
        // slope has 0.819 and is climbed; a 60 degree one has 0.5 and is not.
        desc.slopeLimit = std::cos(45.0f / 180.0f * 3.14159265f);
        desc.callback = &hits;
        controller = manager->createController(*scene, desc);
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the manager goes before the base fixture's world is torn down.
        ReleaseControllerManager(*manager);
        KitTestWorld::TearDown();
    }
    // Walks along +X with a little gravity; returns the flags of the last move.
    uint32_t Walk(int moves, float stride = 0.05f)
    {
        uint32_t flags = 0;
        for (int i = 0; i < moves; ++i)
            controller->move({stride, -0.05f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags);
        return flags;
    }
    Actor* AddRamp(float degrees)
    {
        // The quaternion takes half the angle about +Z, so the plank rises towards +X. For 20
        // degrees its centre lands near (2.88, 0.58).
        const float angle = degrees / 180.0f * 3.14159265f;
        Mat34 pose;
        pose.M = MatrixFromQuat({0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)});
        // A 4 m long plank whose lower end lies on the ground at x = 1.
        pose.t = {1.0f + 2.0f * std::cos(angle), 2.0f * std::sin(angle) - 0.1f, 0.0f};
        BoxShapeDesc plank;
        plank.dimensions = {2.0f, 0.1f, 1.0f};
        ActorDesc desc;
        // The descriptor holds a pointer to the local plank, which must live until createActor
        // returns.
        desc.shapes.push_back(&plank);
        desc.globalPose = pose;
        return scene->createActor(desc);
    }
    double Y() const { return controller->getPosition().y; }
    double X() const { return controller->getPosition().x; }

    HitCounter hits;
    ControllerManager* manager = nullptr;
    Controller* controller = nullptr;
};

TEST_F(ControllerTest, WalksUpALowStepAndStandsOnIt)
{
    // The top is at 0.2, below the step offset of 0.3, and the front face is at x = 1.
    Actor* step = AddStaticBox({2.5f, 0.1f, 0.0f}, {1.5f, 0.1f, 1.0f});
    const uint32_t flags = Walk(50);
    EXPECT_GT(X(), 2.0);
    EXPECT_NEAR(Y(), 0.2 + 0.88, 0.02);
    EXPECT_TRUE(flags & kControllerCollisionDown);
    // By the end the capsule stands on the step, so the step and not the ground is the last shape
    // reported.
    EXPECT_EQ(hits.lastShape, step->getShapes()[0]);
    EXPECT_EQ(controller->getActor()->getGlobalPosition().x, static_cast<float>(X()));
}

TEST_F(ControllerTest, HighStepBlocksAndReportsSides)
{
    // The top is at 0.6, twice the step offset.
    AddStaticBox({2.5f, 0.3f, 0.0f}, {1.5f, 0.3f, 1.0f});
    const uint32_t flags = Walk(50);
    // The centre stops a radius and a skin width before the face at x = 1, at 0.62.
    EXPECT_NEAR(X(), 1.0 - 0.3 - 0.08, 0.02);
    EXPECT_NEAR(Y(), 0.88, 0.02);
    EXPECT_TRUE(flags & kControllerCollisionSides);
    EXPECT_TRUE(flags & kControllerCollisionDown);
    EXPECT_GT(hits.hits, 0);
}

struct SlopeCase
{
    float degrees;
    bool climbs;
};

class ControllerSlope : public ControllerTest, public ::testing::WithParamInterface<SlopeCase>
{
};

TEST_P(ControllerSlope, ClimbsWalkableSlopesAndStopsAtSteepOnes)
{
    AddRamp(GetParam().degrees);
    // 60 strides of 0.05 are 3 m, enough to get well up the ramp that starts at x = 1.
    Walk(60);
    if (GetParam().climbs)
    {
        EXPECT_GT(X(), 2.5);
        EXPECT_GT(Y(), 0.88 + 0.5);
    }
    else
    {
        EXPECT_LT(X(), 1.0);
        // Leaves room for a rise of about one step offset at the foot of the ramp, but not for a
        // climb.
        EXPECT_LT(Y(), 0.88 + 0.35);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, ControllerSlope,
                         ::testing::Values(SlopeCase{20.0f, true}, SlopeCase{35.0f, true}, SlopeCase{60.0f, false},
                                           SlopeCase{75.0f, false}));

TEST_F(ControllerTest, FallsWhenUnsupportedAndIgnoresTriggersAndDisabledCollision)
{
    controller->setPosition({20.0, 5.0, 0.0});
    uint32_t flags = 0;
    // The drop to rest is 4.12 m and ten moves allow 5 m, so the last move ends in contact and
    // sets the down flag.
    for (int i = 0; i < 10; ++i)
        controller->move({0.0f, -0.5f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_NEAR(Y(), 0.88, 0.02);
    EXPECT_TRUE(flags & kControllerCollisionDown);

    BoxShapeDesc zone;
    // The zone fills x = 21 to 22 across the path. A walk of 3 m from x = 20 ends near 23 only if
    // the trigger does not block it.
    zone.dimensions = {0.5f, 2.0f, 1.0f};
    zone.shapeFlags = kShapeTriggerEnable;
    ActorDesc zoneActor;
    zoneActor.shapes.push_back(&zone);
    zoneActor.globalPose = At({21.5f, 1.0f, 0.0f});
    scene->createActor(zoneActor);
    for (int i = 0; i < 60; ++i)
        controller->move({0.05f, -0.05f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_GT(X(), 22.5);

    controller->setCollision(false);
    // With collision off the full 5 m is travelled through the ground, from 0.88 to about -4.12,
    // and no contact flag is set.
    controller->move({0.0f, -5.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_LT(Y(), -3.0);
}

TEST_F(ControllerTest, PushesDynamicBodiesOnlyWhenTheReportAsks)
{
    Actor* crate = AddDynamicBox({1.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    Step(10);
    // The crate's near face is at x = 1, so the capsule touches it near x = 0.62 and spends the
    // rest of this 1 m walk pressing against it.
    Walk(20);
    Step(10);
    EXPECT_NEAR(crate->getGlobalPosition().x, 1.5f, 0.05f);
    hits.push = true;
    Walk(20);
    Step(10);
    EXPECT_GT(crate->getGlobalPosition().x, 1.6f);
}

} // namespace PhysicsKit
