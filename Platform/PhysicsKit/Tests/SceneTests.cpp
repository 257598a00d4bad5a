// Scene behaviour: resting contact, material combine modes, group filtering, forces, mass,
// determinism and the refusal of bad input.
#include "Platform/PhysicsKit/ControllerDesc.h"
#include "Platform/PhysicsKit/ControllerManager.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"
#include "Platform/PhysicsKit/UserAllocator.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace PhysicsKit
{

using SceneTest = KitTestWorld;

// Builds small scenes, steps them and compares poses, velocities, counts and error texts with
// values worked out by hand. Most tests take sdk, scene and output from the KitTestWorld fixture;
// the parameterised ones run once per combine or force mode, with the expected number stored
// beside the mode. Bodies are added before stepping, and results are read after the step helper
// returns. The last test stands outside the fixture and creates its own SDK over a counting
// allocator, since a second SDK is refused while one exists.
TEST_F(SceneTest, BoxFallsOntoStaticGroundAndSleepsAtRestingHeight)
{
    // With no skin width the box should rest with its centre one half extent, 0.5, above the
    // ground's surface at y = 0.
    sdk->setParameter(kParamSkinWidth, 0.0f);
    AddGround();
    Actor* box = AddDynamicBox({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    ASSERT_NE(box, nullptr);
    Step(240);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->getGlobalPosition().x, 0.0f, 1e-3f);
    // Sleeping is checked after a second run of steps, because a body must stay at rest for a
    // while before it is put to sleep.
    Step(240);
    EXPECT_TRUE(box->isSleeping());
}

// Shared by the restitution and friction tests: expected is the combined coefficient of the two
// materials, not a speed or a distance.
struct CombineCase
{
    CombineMode mode;
    float expected;
};

class RestitutionCombine : public KitTestWorld, public ::testing::WithParamInterface<CombineCase>
{
};

TEST_P(RestitutionCombine, BounceFollowsTheCombinedRestitution)
{
    MaterialDesc floorMaterial;
    floorMaterial.restitution = 0.2f;
    // The ball's material keeps its default mode, so the expected numbers need the floor's mode to
    // win over that default.
    floorMaterial.restitutionCombineMode = GetParam().mode;
    MaterialDesc ballMaterial;
    ballMaterial.restitution = 0.8f;
    Material* floor = scene->createMaterial(floorMaterial);
    Material* ball = scene->createMaterial(ballMaterial);
    AddGround(0, floor->getMaterialIndex());
    Actor* sphere = AddDynamicSphere({0.0f, 2.0f, 0.0f}, 0.25f, 1.0f, ball->getMaterialIndex());
    // Without gravity the sphere reaches the floor at exactly 5 units per second, so rebound speed
    // over 5 is the restitution itself.
    sphere->raiseBodyFlag(kBodyDisableGravity);
    sphere->setLinearVelocity({0.0f, -5.0f, 0.0f});
    float rebound = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        Step(1);
        // The step in which the bounce happens is not fixed, so the highest upward speed is kept;
        // starting from 0 discards the downward approach.
        rebound = std::max(rebound, sphere->getLinearVelocity().y);
    }
    EXPECT_NEAR(rebound / 5.0f, GetParam().expected, 0.05f);
}

// Restitutions 0.2 and 0.8 give an average of 0.5, a minimum of 0.2, a product of 0.16 and a
// maximum of 0.8.
INSTANTIATE_TEST_SUITE_P(Modes, RestitutionCombine,
                         ::testing::Values(CombineCase{kCombineAverage, 0.5f}, CombineCase{kCombineMin, 0.2f},
                                           CombineCase{kCombineMultiply, 0.16f}, CombineCase{kCombineMax, 0.8f}));

class FrictionCombine : public KitTestWorld, public ::testing::WithParamInterface<CombineCase>
{
};

TEST_P(FrictionCombine, SlidingBoxStopsAfterTheDistanceOfTheCombinedFriction)
{
    MaterialDesc floorMaterial;
    floorMaterial.dynamicFriction = floorMaterial.staticFriction = 0.2f;
    floorMaterial.frictionCombineMode = GetParam().mode;
    MaterialDesc boxMaterial;
    boxMaterial.dynamicFriction = boxMaterial.staticFriction = 0.6f;
    const uint16_t floor = scene->createMaterial(floorMaterial)->getMaterialIndex();
    const uint16_t boxIndex = scene->createMaterial(boxMaterial)->getMaterialIndex();
    AddGround(0, floor);
    Actor* box = AddDynamicBox({0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, boxIndex);
    // Lets the contact with the ground settle, so that friction acts from the start of the slide.
    Step(10);
    const float v0 = 4.0f;
    box->setLinearVelocity({v0, 0.0f, 0.0f});
    // Must outlast the longest slide: with friction 0.12 the box needs 4 / (0.12 * 9.81), about
    // 3.4 s, to stop.
    Step(300);
    const float mu = GetParam().expected;
    // Friction slows the box by mu * g, so it slides v0 squared / (2 * mu * g): for mu = 0.4 that
    // is 16 / 7.848, about 2.04. The tolerance below is relative because the distance varies
    // fivefold between the modes.
    const float expectedDistance = v0 * v0 / (2.0f * mu * 9.81f);
    EXPECT_NEAR(box->getGlobalPosition().x, expectedDistance, expectedDistance * 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrictionCombine,
                         ::testing::Values(CombineCase{kCombineAverage, 0.4f}, CombineCase{kCombineMin, 0.2f},
                                           CombineCase{kCombineMultiply, 0.12f}, CombineCase{kCombineMax, 0.6f}));

TEST_F(SceneTest, GroupMatrixAndIgnoredPairsDecideWhatCollides)
{
    AddGround(4);
    Actor* blocked = AddDynamicBox({-3.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, 3);
    Actor* passing = AddDynamicBox({0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, 5);
    // Same group and height as the blocked box, so a fall through the ground can come from the
    // ignored pair alone and not from the group matrix.
    Actor* ignored = AddDynamicBox({3.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, 3);
    scene->setGroupCollisionFlag(5, 4, false);
    // Set as (5, 4) and read as (4, 5): the matrix must be symmetric.
    EXPECT_FALSE(scene->getGroupCollisionFlag(4, 5));
    // The ground was created first, which makes it actor 0; adding another actor before it would
    // ignore the wrong pair.
    scene->setShapePairFlags(*ignored->getShapes()[0], *scene->getActors()[0]->getShapes()[0], kIgnorePair);
    Step(60);
    EXPECT_NEAR(blocked->getGlobalPosition().y, 0.5f, 0.05f);
    EXPECT_LT(passing->getGlobalPosition().y, -1.0f);
    EXPECT_LT(ignored->getGlobalPosition().y, -1.0f);

    // Enabling the pair again lets the next body land.
    scene->setGroupCollisionFlag(5, 4, true);
    // A new box is needed because the earlier one of group 5 is already below the ground.
    Actor* landing = AddDynamicBox({6.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, 5);
    Step(60);
    EXPECT_NEAR(landing->getGlobalPosition().y, 0.5f, 0.05f);
}

struct ForceCase
{
    ForceMode mode;
    float expectedVelocity; // after one 0.1 s step of a 2 kg body pushed with 4 units
};

class ForceModes : public KitTestWorld, public ::testing::WithParamInterface<ForceCase>
{
};

TEST_P(ForceModes, VelocityChangeMatchesTheMode)
{
    scene->setGravity({0.0f, 0.0f, 0.0f});
    Actor* body = AddDynamicBox({0.0f, 10.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 2.0f);
    body->addForce({4.0f, 0.0f, 0.0f}, GetParam().mode);
    // A single step of known length, because kForce and kAcceleration scale with the time step
    // while the impulse and velocity modes do not.
    Step(1, 0.1f);
    EXPECT_NEAR(body->getLinearVelocity().x, GetParam().expectedVelocity, 1e-4f);
}

// For 4 units on 2 kg over 0.1 s: a force gives 4 / 2 * 0.1 = 0.2, an impulse 4 / 2 = 2, a
// velocity change 4 whatever the mass, and an acceleration 4 * 0.1 = 0.4. The smooth modes must
// end the step at the same speed as their plain counterparts.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{kForce, 0.2f}, ForceCase{kImpulse, 2.0f},
                                           ForceCase{kVelocityChange, 4.0f}, ForceCase{kSmoothImpulse, 2.0f},
                                           ForceCase{kSmoothVelocityChange, 4.0f}, ForceCase{kAcceleration, 0.4f}));

TEST_F(SceneTest, KinematicBodiesIgnoreForcesAndFollowTheirTargets)
{
    Actor* body = AddDynamicBox({0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    body->raiseBodyFlag(kBodyKinematic);
    body->addForce({100.0f, 0.0f, 0.0f}, kImpulse);
    Step(10);
    // Compared exactly: gravity must not move a kinematic body even by a rounding error.
    EXPECT_EQ(body->getGlobalPosition().y, 1.0f);
    body->moveGlobalPosition({1.0f, 1.0f, 0.0f});
    Step(1, 0.5f);
    // The reported velocity is derived from the move: 1 unit in a step of 0.5 s gives 2.
    EXPECT_NEAR(body->getLinearVelocity().x, 2.0f, 1e-4f);
    EXPECT_EQ(body->getGlobalPosition().x, 1.0f);
    EXPECT_EQ(body->getMass(), 1.0f);
}

TEST_F(SceneTest, MassFromShapesPlacesTheCentreOfMassAndKeepsThePose)
{
    BoxShapeDesc left;
    // Dimensions are half extents, so this box measures 1 x 1 x 1 and the right one 2 x 1 x 1.
    left.dimensions = {0.5f, 0.5f, 0.5f};
    left.localPose.t = {-1.0f, 0.0f, 0.0f};
    BoxShapeDesc right = left;
    right.dimensions = {1.0f, 0.5f, 0.5f};
    right.localPose.t = {1.0f, 0.0f, 0.0f};
    BodyDesc bodyDesc;
    ActorDesc desc;
    desc.shapes = {&left, &right};
    desc.body = &bodyDesc;
    desc.globalPose = At({0.0f, 5.0f, 0.0f});
    Actor* body = scene->createActor(desc);
    // Zero density with a total mass of 3 shares that mass out by volume, 1 to the left box and 2
    // to the right: (-1 * 1 + 1 * 2) / 3 = 1/3.
    ASSERT_TRUE(body->updateMassFromShapes(0.0f, 3.0f));
    EXPECT_FLOAT_EQ(body->getMass(), 3.0f);
    // Volumes 1 and 2: the centre is two thirds of the way to the right box.
    EXPECT_NEAR(body->getCMassLocalPosition().x, 1.0f / 3.0f, 1e-5f);
    // Moving the centre of mass must not shift the actor's own pose or its shapes.
    EXPECT_NEAR(body->getGlobalPosition().y, 5.0f, 1e-5f);
    EXPECT_NEAR(body->getCMassGlobalPosition().x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(body->getShapes()[1]->getGlobalPose().t.x, 1.0f, 1e-5f);
}

TEST_F(SceneTest, SameSceneSteppedTheSameWayGivesBitIdenticalPoses)
{
    // Reads the fixture's members at the time of the call, so the second run works on the scene
    // that the later SetUp creates.
    auto run = [&]() {
        std::vector<Mat34> poses;
        AddGround();
        std::vector<Actor*> boxes;
        // Small sideways offsets and masses from 1 to 4 make the stack topple unevenly, which
        // exercises many contacts; the 1.1 spacing leaves gaps of 0.1 between boxes of height 1.
        for (int i = 0; i < 30; ++i)
            boxes.push_back(
                AddDynamicBox({0.1f * (i % 3), 1.0f + 1.1f * i, 0.07f * (i % 5)}, {0.5f, 0.5f, 0.5f}, 1.0f + i % 4));
        Step(200);
        for (Actor* box : boxes)
            poses.push_back(box->getGlobalPose());
        return poses;
    };
    const std::vector<Mat34> first = run();
    // The old SDK has to go first, since SetUp could not create another beside it.
    sdk->release();
    SetUp();
    const std::vector<Mat34> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes, so a difference in the last bit of one float fails the test.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Mat34)), 0);
}

TEST_F(SceneTest, InvalidDescriptionsAndCallsAreRefusedWithAnError)
{
    BoxShapeDesc box;
    box.dimensions = {1.0f, NAN, 1.0f};
    ActorDesc desc;
    desc.shapes.push_back(&box);
    EXPECT_EQ(scene->createActor(desc), nullptr);
    EXPECT_TRUE(output.Contains("actor description is invalid"));

    BodyDesc massless;
    massless.mass = 0.0f;
    // Makes the shape valid again, leaving the zero mass as the reason for the second refusal.
    box.dimensions = {1.0f, 1.0f, 1.0f};
    desc.body = &massless;
    EXPECT_EQ(scene->createActor(desc), nullptr);

    output.errors.clear();
    scene->simulate(0.01f);
    // Starting a step while the previous one is still unfetched must report an error.
    scene->simulate(0.01f);
    EXPECT_TRUE(output.Contains("not fetched"));
    EXPECT_TRUE(scene->fetchResults(kRigidBodyFinished, true));
    // The first fetch consumed the pending step, so nothing is left to fetch.
    EXPECT_FALSE(scene->fetchResults(kRigidBodyFinished, true));

    EXPECT_EQ(CreatePhysicsSDK(kPhysicsSDKVersion, nullptr, &output), nullptr);
    EXPECT_TRUE(output.Contains("already exists"));
    // Refused actors must leave nothing behind in the scene.
    EXPECT_EQ(scene->getNbActors(), 0u);
    EXPECT_EQ(scene->getNbStaticShapes(), 0u);
}

TEST_F(SceneTest, ParametersAndMaterialsKeepTheirValues)
{
    sdk->setParameter(kParamBounceThreshold, -2.0f);
    EXPECT_EQ(sdk->getParameter(kParamBounceThreshold), -2.0f);
    sdk->setParameter(kParamDefaultSleepLinVelSquared, 0.04f);
    EXPECT_EQ(sdk->getParameter(kParamDefaultSleepLinVelSquared), 0.04f);
    Material* first = scene->createMaterial(MaterialDesc());
    Material* second = scene->createMaterial(MaterialDesc());
    // Index 0 belongs to the default material, so created ones start at 1.
    EXPECT_EQ(first->getMaterialIndex(), 1);
    EXPECT_EQ(second->getMaterialIndex(), 2);
    scene->releaseMaterial(*first);
    EXPECT_EQ(scene->getMaterialFromIndex(1), nullptr);
    // A released index is handed out again.
    EXPECT_EQ(scene->createMaterial(MaterialDesc())->getMaterialIndex(), 1);
    // Releasing the default material must have no effect.
    scene->releaseMaterial(*scene->getMaterialFromIndex(0));
    EXPECT_NE(scene->getMaterialFromIndex(0), nullptr);
}

} // namespace PhysicsKit

namespace PhysicsKit
{

namespace
{

// Counts blocks handed out and taken back, so that a leak shows as unequal totals. The debug
// variant forwards to malloc and is therefore counted once, and resizing an existing block changes
// neither counter because one block remains to be freed.
class CountingAllocator : public UserAllocator
{
public:
    void* malloc(size_t size) override
    {
        ++allocations;
        return std::malloc(size);
    }
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override
    {
        // Freeing null is legal and returns no block, so counting it would upset the balance.
        if (memory != nullptr)
            ++frees;
        std::free(memory);
    }
    int allocations = 0;
    int frees = 0;
};

} // namespace

TEST(PhysicsKitAllocator, EngineAllocatorServesBulletAndControllersAndGetsEverythingBack)
{
    CountingAllocator allocator;
    PhysicsSDK* sdk = CreatePhysicsSDK(kPhysicsSDKVersion, &allocator, nullptr);
    ASSERT_NE(sdk, nullptr);
    Scene* scene = sdk->createScene(SceneDesc());
    BoxShapeDesc box;
    BodyDesc body;
    ActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    scene->createActor(desc);
    ControllerManager* manager = CreateControllerManager(&allocator);
    CapsuleControllerDesc controllerDesc;
    controllerDesc.position = {5.0, 1.0, 0.0};
    const int before = allocator.allocations;
    ASSERT_NE(manager->createController(*scene, controllerDesc), nullptr);
    EXPECT_GT(allocator.allocations, before);
    scene->simulate(0.02f);
    scene->fetchResults(kRigidBodyFinished, true);
    // The manager goes first, while the scene its controller was created in still exists.
    ReleaseControllerManager(*manager);
    sdk->release();
    EXPECT_GT(allocator.allocations, 0);
    EXPECT_EQ(allocator.allocations, allocator.frees);
    // No SDK is alive here, so the refusal comes from the version number and not from an existing
    // instance.
    EXPECT_EQ(CreatePhysicsSDK(0x02070000, nullptr, nullptr), nullptr);
}

} // namespace PhysicsKit
