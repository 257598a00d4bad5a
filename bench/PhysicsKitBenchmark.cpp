// Benchmark of the physics kit: 1000 boxes falling into a pile for 600 steps through the kit,
// against the same scene built straight on Bullet with the kit's own settings (friction,
// restitution threshold, slop, sleep thresholds and wake time, the spin limit, solver
// iterations); both runs are checked to end in the same pile on the ground. Prints the median
// ratio of the stepping times.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/ShapeDesc.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/BenchmarkRatio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int kBoxes = 1000;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSolverIterations = 4;
constexpr float kSpacing = 1.2f;

btVector3 BoxPosition(int i)
{
    const int x = i % 10, z = (i / 10) % 10, y = i / 100;
    return btVector3((x - 4.5f) * kSpacing + 0.05f * y, 1.0f + y * kSpacing, (z - 4.5f) * kSpacing);
}

// Where a run ends: how many boxes lie above the ground, sleep, and the pile's mean height.
struct PileSummary
{
    int aboveGround = 0;
    int sleeping = 0;
    double meanHeight = 0.0;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunKit(PileSummary& pile)
{
    using namespace PhysicsKit;
    PhysicsSDK* sdk = CreatePhysicsSDK(kPhysicsSDKVersion, nullptr, nullptr);
    SceneDesc sceneDesc;
    sceneDesc.gravity = {0.0f, -9.81f, 0.0f};
    Scene* scene = sdk->createScene(sceneDesc);
    scene->setTiming(1.0f, 8, kTimeStepVariable);
    BoxShapeDesc ground;
    ground.dimensions = {50.0f, 0.5f, 50.0f};
    ActorDesc groundActor;
    groundActor.shapes.push_back(&ground);
    groundActor.globalPose.t = {0.0f, -0.5f, 0.0f};
    scene->createActor(groundActor);
    BoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    BodyDesc body;
    body.solverIterationCount = kSolverIterations;
    body.massSpaceInertia = {1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
    ActorDesc boxActor;
    boxActor.shapes.push_back(&box);
    boxActor.body = &body;
    for (int i = 0; i < kBoxes; ++i)
    {
        const btVector3 p = BoxPosition(i);
        boxActor.globalPose.t = {p.x(), p.y(), p.z()};
        scene->createActor(boxActor);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i)
    {
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(kRigidBodyFinished, true);
    }
    const double seconds = Seconds(start);
    pile = PileSummary();
    for (int i = 1; i <= kBoxes; ++i)
    {
        const Actor& actor = *scene->getActors()[i];
        const float y = actor.getGlobalPosition().y;
        pile.aboveGround += y > 0.4f ? 1 : 0;
        pile.sleeping += actor.isSleeping() ? 1 : 0;
        pile.meanHeight += y / kBoxes;
    }
    sdk->release();
    return seconds;
}

// The kit's settings, as it hands them to Bullet for this scene.
constexpr float kKitFriction = 0.5f;
constexpr float kKitSkinWidth = 0.025f;
constexpr float kKitBounceSpeed = 2.0f;
constexpr float kKitSleepLinearVelocity = 0.15f;
constexpr float kKitSleepAngularVelocity = 0.14f;
constexpr float kKitWakeTime = 0.4f;
constexpr float kKitMaxAngularVelocity = 7.0f;

// After every substep: the spin limit on every awake body.
void ClampSpins(btDynamicsWorld* world, btScalar)
{
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (body == nullptr || body->getInvMass() == 0.0f)
            continue;
        const btVector3 w = body->getAngularVelocity();
        if (w.length2() > kKitMaxAngularVelocity * kKitMaxAngularVelocity)
            body->setAngularVelocity(w * (kKitMaxAngularVelocity / w.length()));
    }
}

double RunBullet(PileSummary& pile)
{
    const btScalar savedWakeTime = gDeactivationTime;
    gDeactivationTime = kKitWakeTime;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&ClampSpins, nullptr, false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kSolverIterations;
    info.m_linearSlop = kKitSkinWidth;
    info.m_restitutionVelocityThreshold = kKitBounceSpeed;
    // Bullet multiplies the two bodies' frictions; the kit averages its materials' 0.5.
    const float bodyFriction = std::sqrt(kKitFriction);
    btBoxShape groundShape(btVector3(50.0f, 0.5f, 50.0f));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    ground.setFriction(bodyFriction);
    ground.setRestitution(0.0f);
    world.addRigidBody(&ground);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBoxes; ++i)
    {
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &boxShape, inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), BoxPosition(i)));
        body->setFriction(bodyFriction);
        body->setRestitution(0.0f);
        body->setSleepingThresholds(kKitSleepLinearVelocity, kKitSleepAngularVelocity);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i)
        world.stepSimulation(kStep, 0);
    const double seconds = Seconds(start);
    pile = PileSummary();
    for (auto& body : bodies)
    {
        const float y = body->getWorldTransform().getOrigin().y();
        pile.aboveGround += y > 0.4f ? 1 : 0;
        pile.sleeping += body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        pile.meanHeight += y / kBoxes;
        world.removeRigidBody(body.get());
    }
    world.removeRigidBody(&ground);
    gDeactivationTime = savedWakeTime;
    return seconds;
}

// The same pile: every box above the ground on both sides, the piles' mean heights within 5%
// and as many boxes asleep within 5% of the boxes (after 600 steps most of both piles still
// settle, so the sleeping counts are compared, not required to be complete).
bool SamePile(const PileSummary& kit, const PileSummary& bullet)
{
    return kit.aboveGround == kBoxes && bullet.aboveGround == kBoxes &&
           std::abs(kit.sleeping - bullet.sleeping) <= kBoxes / 20 &&
           std::fabs(kit.meanHeight - bullet.meanHeight) < 0.05 * bullet.meanHeight;
}

void BM_FallingBoxPile(benchmark::State& state)
{
    PileSummary kit;
    PileSummary bullet;
    MeasureAgainstBaseline(
        state, "1000 boxes x 600 steps through the kit / Bullet with the kit's settings", [&] { return RunKit(kit); },
        [&] { return RunBullet(bullet); }, 1);
    state.counters["kit_above_ground"] = kit.aboveGround;
    state.counters["bullet_above_ground"] = bullet.aboveGround;
    state.counters["kit_sleeping"] = kit.sleeping;
    state.counters["bullet_sleeping"] = bullet.sleeping;
    state.counters["kit_height"] = kit.meanHeight;
    state.counters["bullet_height"] = bullet.meanHeight;
    if (!SamePile(kit, bullet))
        state.SkipWithError("the two runs do not end in the same pile");
}

BENCHMARK(BM_FallingBoxPile)->UseManualTime()->Iterations(7)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAndPrintRatios(argc, argv);
}
