// Benchmark of the physics kit: 1000 boxes falling into a pile for 600 steps through the kit,
// against the same scene built straight on Bullet in the same run; reports the time ratio.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/ActorDesc.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/ShapeDesc.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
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

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunKit()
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
    benchmark::DoNotOptimize(scene->getActors()[kBoxes]->getGlobalPosition());
    sdk->release();
    return seconds;
}

double RunBullet()
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.getSolverInfo().m_numIterations = kSolverIterations;
    btBoxShape groundShape(btVector3(50.0f, 0.5f, 50.0f));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    world.addRigidBody(&ground);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBoxes; ++i)
    {
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &boxShape, inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), BoxPosition(i)));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i)
        world.stepSimulation(kStep, 0);
    const double seconds = Seconds(start);
    benchmark::DoNotOptimize(bodies.back()->getWorldTransform().getOrigin());
    for (auto& body : bodies)
        world.removeRigidBody(body.get());
    world.removeRigidBody(&ground);
    return seconds;
}

// Each side runs twice, alternating, and the faster run of each counts.
void BM_FallingBoxPile(benchmark::State& state)
{
    double kit = 1e30, bullet = 1e30;
    for (auto _ : state)
    {
        for (int round = 0; round < 2; ++round)
        {
            bullet = std::min(bullet, RunBullet());
            kit = std::min(kit, RunKit());
        }
    }
    state.counters["kit_s"] = kit;
    state.counters["bullet_s"] = bullet;
    state.counters["ratio"] = kit / bullet;
}

BENCHMARK(BM_FallingBoxPile)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
