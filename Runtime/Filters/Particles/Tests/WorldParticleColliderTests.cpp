// The world particle collider: the bounce off a floor in world and local simulation, energy
// loss and speed kills with the last particle tested in the same pass, paused time, the
// collision messages to both game objects, the emitter's call and the stored fields.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleSystemInfo.h"
#include "Runtime/Filters/Particles/Tests/RenderersTestFixture.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Bullet keeps a small margin around shapes.
constexpr float kContactTolerance = 0.02f;

Particle Falling(const Vector3f& position, float speed, float energy = 5.0f)
{
    Particle particle;
    particle.position = position;
    particle.velocity = Vector3f(0.0f, -speed, 0.0f);
    particle.size = 0.2f;
    particle.energy = energy;
    particle.startEnergy = 5.0f;
    return particle;
}

// Puts a floor and a particle system in the scene for each test. The tests hand their own particle
// arrays straight to the collider, except the one that goes through the emitter. Both objects
// carry a listener, so messages to either side end up in the shared log.
class WorldParticleColliderTest : public RenderersTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the objects below are created in the scene it
        // prepares.
        RenderersTest::SetUp();
        // A floor whose top is the plane y = 0.
        floor = &NewObject({"BoxCollider", "TestCollisionListener"}, Vector3f(0.0f, -0.5f, 0.0f));
        // The box is centred on its object at y = -0.5, so a height of 1 puts its top at y = 0. It
        // reaches 10 units to each side, which covers the particle positions used below, up to x =
        // 5.
        Get<BoxCollider>(*floor).SetSize(Vector3f(20.0f, 1.0f, 20.0f));
        // The system stands at y = 3 and not at the origin, so a local position taken for a world
        // one would be 3 units off.
        system = &NewObject({"EllipsoidParticleEmitter", "WorldParticleCollider", "TestCollisionListener"},
                            Vector3f(0.0f, 3.0f, 0.0f));
        collider = &Get<WorldParticleCollider>(*system);
        // World space is the default for the tests, which keeps the system's transform out of the
        // results; the local simulation test switches it off.
        info.useWorldSpace = 1;
    }

    GameObject* floor = nullptr;
    GameObject* system = nullptr;
    WorldParticleCollider* collider = nullptr;
    ParticleSystemInfo info;
};

TEST_F(WorldParticleColliderTest, AParticleThatCrossedTheFloorBouncesOffIt)
{
    // Moved to y = 0.05 this frame at 10 down: the ray from 0.25 over 0.3 hits the floor.
    ParticleArray particles = {Falling(Vector3f(1.0f, 0.05f, 2.0f), 10.0f)};
    // The velocity (0, -10, 0) is halved by the default bounce factor to -5 and mirrored at the
    // upward normal to +5.
    collider->UpdateParticleCollisions(particles, info, 0.02f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].position.y, 0.102f, kContactTolerance);
    EXPECT_NEAR(particles[0].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(particles[0].velocity.y, 5.0f, 1e-3f);
    EXPECT_NEAR(particles[0].velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(info.bounds.m_Max.y, 0.102f, kContactTolerance);

    // Far above the floor, or with time paused, nothing is hit.
    ParticleArray untouched = {Falling(Vector3f(0.0f, 2.0f, 0.0f), 10.0f), Falling(Vector3f(0.0f, 0.05f, 0.0f), 10.0f)};
    // A delta time of 0 gives a step of length 0, which is below the tested minimum, so even the
    // particle close to the floor keeps its velocity.
    collider->UpdateParticleCollisions(untouched, info, 0.0f);
    EXPECT_EQ(untouched[1].velocity.y, -10.0f);
    // Only the particle at y = 2 stays. Its ray runs from 2.2 down to 1.9 and ends well above the
    // floor.
    untouched.pop_back();
    collider->UpdateParticleCollisions(untouched, info, 0.02f);
    EXPECT_EQ(untouched[0].velocity.y, -10.0f);
}

TEST_F(WorldParticleColliderTest, LocalSimulationBouncesInWorldSpaceAndReturnsLocalValues)
{
    // The system is turned upside down about z and stands at y = 3: local "up" is world down.
    TransformOf(*system).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f));
    // Local simulation makes the collider convert position, step and velocity to world space and
    // the results back.
    info.useWorldSpace = 0;
    // Local (0, 2.95, 0) is world (0, 0.05, 0); local velocity (0, 10, 0) falls in world.
    Particle particle = Falling(Vector3f(0.0f, 2.95f, 0.0f), -10.0f);
    ParticleArray particles = {particle};
    collider->UpdateParticleCollisions(particles, info, 0.02f);
    ASSERT_EQ(particles.size(), 1u);
    // The world height of 0.102 is 3 - 0.102 = 2.898 in the turned system, and the world velocity
    // of +5 comes back as -5.
    EXPECT_NEAR(particles[0].position.y, 3.0f - 0.102f, kContactTolerance);
    EXPECT_NEAR(particles[0].velocity.y, -5.0f, 1e-3f);
}

TEST_F(WorldParticleColliderTest, EnergyLossAndSlowBouncesKillAndTheLastParticleIsTestedInTheSamePass)
{
    // Each case sets both kill conditions, so that only the one it names can decide the outcome.
    // Bounce speeds are half of the falling speed.
    struct Case
    {
        const char* what;
        float energyLoss;
        float minKillVelocity;
        float speed;
        bool survives;
    };
    const Case cases[] = {
        {"energy loss above the remaining energy", 6.0f, 0.0f, 10.0f, false},
        {"bounce at speed 2 below kill speed 3", 0.0f, 3.0f, 4.0f, false},
        {"bounce at speed 4 above kill speed 3", 0.0f, 3.0f, 8.0f, true},
    };
    for (const Case& c : cases)
    {
        // An energy of 5 less a loss of 6 leaves -1, which kills. For the speed cases 2 * 2 = 4 is
        // below 3 * 3 = 9, while 4 * 4 = 16 is not.
        collider->SetCollisionEnergyLoss(c.energyLoss);
        collider->SetMinKillVelocity(c.minKillVelocity);
        ParticleArray particles = {Falling(Vector3f(0.0f, 0.01f, 0.0f), c.speed)};
        collider->UpdateParticleCollisions(particles, info, 0.02f);
        EXPECT_EQ(particles.size(), c.survives ? 1u : 0u) << c.what;
    }

    // Particle 0 dies; particle 2 takes its slot and is bounced in the same pass.
    collider->SetCollisionEnergyLoss(1.0f);
    // A kill speed of 0 switches the speed test off, so only energy can kill in this part.
    collider->SetMinKillVelocity(0.0f);
    ParticleArray particles = {Falling(Vector3f(0.0f, 0.05f, 0.0f), 10.0f, 0.5f),
                               Falling(Vector3f(3.0f, 2.0f, 0.0f), 10.0f), Falling(Vector3f(5.0f, 0.05f, 0.0f), 10.0f)};
    collider->UpdateParticleCollisions(particles, info, 0.02f);
    ASSERT_EQ(particles.size(), 2u);
    // The particle from x = 5 now sits in slot 0, and its energy of 5 - 1 = 4 shows that it was
    // tested and charged exactly once.
    EXPECT_EQ(particles[0].position.x, 5.0f);
    EXPECT_NEAR(particles[0].velocity.y, 5.0f, 1e-3f);
    EXPECT_EQ(particles[0].energy, 4.0f);
    // The particle at y = 2 keeps its slot and its velocity, because its ray did not reach the
    // floor.
    EXPECT_EQ(particles[1].velocity.y, -10.0f);
}

TEST_F(WorldParticleColliderTest, BothGameObjectsHearOfTheCollisionTheParticlesOwnFirst)
{
    // Messages are off by default, so this first bounce must leave the log empty.
    ParticleArray particles = {Falling(Vector3f(0.0f, 0.05f, 0.0f), 10.0f)};
    collider->UpdateParticleCollisions(particles, info, 0.02f);
    EXPECT_TRUE(TestCollisionListener::Log().empty());

    collider->SetSendCollisionMessage(true);
    particles = {Falling(Vector3f(0.0f, 0.05f, 0.0f), 10.0f)};
    collider->UpdateParticleCollisions(particles, info, 0.02f);
    const auto& log = TestCollisionListener::Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].receiver, system->GetInstanceID());
    EXPECT_EQ(log[0].other, floor->GetInstanceID());
    EXPECT_EQ(log[1].receiver, floor->GetInstanceID());
    EXPECT_EQ(log[1].other, system->GetInstanceID());
}

TEST_F(WorldParticleColliderTest, TheEmittersUpdateRunsTheCollider)
{
    auto& emitter = Get<EllipsoidParticleEmitter>(*system);
    emitter.SetMinEmission(0.0f);
    emitter.SetMaxEmission(0.0f);
    // The bounce leaves a speed of 5, far below 100, so a particle that meets the collider dies.
    // Its energy of 5 would otherwise keep it alive through a 0.02 update, so a count of 0 shows
    // that the collider ran.
    collider->SetMinKillVelocity(100.0f);
    emitter.EmitOne(Vector3f(0.0f, 0.05f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 0.2f, 5.0f, ColorRGBAf(1, 1, 1, 1), 0,
                    0);
    emitter.UpdateParticleSystem(0.02f);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

TEST_F(WorldParticleColliderTest, FieldsRoundTripInFileOrder)
{
    // Each value differs from the field's default, so a field that is not transferred shows up in
    // the copy.
    collider->SetBounceFactor(0.25f);
    collider->SetCollisionEnergyLoss(0.5f);
    collider->SetCollidesWith(0x0000F00Fu);
    collider->SetSendCollisionMessage(true);
    collider->SetMinKillVelocity(2.0f);
    // The stored order is that of Transfer and not of the member declarations: the kill velocity
    // is declared first but stored last.
    const TypeTree tree = FieldTree(*collider);
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633", "m_BounceFactor:float:0",
                                        "m_CollisionEnergyLoss:float:0", "m_CollidesWith:BitField:0",
                                        "m_SendCollisionMessage:bool:0", "m_MinKillVelocity:float:0"}));
    GameObject& other = NewObject({"EllipsoidParticleEmitter", "WorldParticleCollider"});
    WorldParticleCollider& copy = Get<WorldParticleCollider>(other);
    ASSERT_TRUE(ReadFields(copy, WriteFields(*collider)));
    EXPECT_EQ(copy.GetBounceFactor(), 0.25f);
    EXPECT_EQ(copy.GetCollisionEnergyLoss(), 0.5f);
    EXPECT_EQ(copy.GetCollidesWith(), 0x0000F00Fu);
    EXPECT_TRUE(copy.GetSendCollisionMessage());
    EXPECT_EQ(copy.GetMinKillVelocity(), 2.0f);
}
} // namespace
