// The particle emitter: emission rate and carry over frames, the particle limit, energy and
// position integration within a frame, one-shot bursts, world and local simulation space,
// script emission and particle access, and the active list.
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <vector>

namespace
{
class ParticleEmitterTests : public ParticleTestFixture
{
protected:
    // A continuous emitter of a fixed rate whose particles start at the emitter, at rest.
    ParticleEmitter& NewPointSystem(bool withAnimator, float rate, float energy)
    {
        ParticleEmitter& emitter = NewEllipsoidSystem(withAnimator);
        static_cast<EllipsoidParticleEmitter&>(emitter).SetEllipsoid(Vector3f::zero);
        emitter.SetMinEmission(rate);
        emitter.SetMaxEmission(rate);
        emitter.SetMinEnergy(energy);
        emitter.SetMaxEnergy(energy);
        return emitter;
    }
};

TEST_F(ParticleEmitterTests, ContinuousEmissionCarriesFractionsOfParticlesToLaterFrames)
{
    ParticleEmitter& emitter = NewPointSystem(false, 10.0f, 3.0f);
    std::vector<int32_t> counts;
    for (int frame = 0; frame < 4; ++frame)
    {
        SetFrameDelta(0.03f);
        emitter.UpdateParticleSystem(0.03f);
        counts.push_back(emitter.GetParticleCount());
    }
    // Carry 0.3, 0.6, 0.9, then 1.2 emits the first particle.
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1}));
}

TEST_F(ParticleEmitterTests, EmissionStopsAtTheParticleLimit)
{
    TestLogRecorder log;
    // maxEmission x maxEnergy = 20000 would need more than the limit.
    ParticleEmitter& emitter = NewPointSystem(false, 10000.0f, 2.0f);
    Frame(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), 10000);
    EXPECT_LE(emitter.GetParticleArray().capacity(), kMaxParticleCount + 1);
    Frame(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), static_cast<int32_t>(kMaxParticleCount));

    // Neither the script burst nor a single script particle goes beyond it, and neither complains.
    emitter.Emit(100);
    emitter.EmitOne(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.0f, 0.0f);
    EXPECT_EQ(emitter.GetParticleCount(), static_cast<int32_t>(kMaxParticleCount));
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(ParticleEmitterTests, NewParticlesAgeByTheFrameTheyWereBornInAndMoveWithTheirVelocity)
{
    ParticleEmitter& emitter = NewPointSystem(true, 10.0f, 2.0f);
    emitter.SetLocalVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Particle born = emitter.GetParticleArray()[0];
    EXPECT_FLOAT_EQ(born.startEnergy, 2.0f);
    EXPECT_NEAR(born.energy, 2.001f, 1e-5f);
    EXPECT_FLOAT_EQ(born.size, 0.1f);
    EXPECT_EQ(born.color.GetA(), 10) << "a particle at birth shows the first colour key";

    emitter.SetEmit(false);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Particle& later = emitter.GetParticleArray()[0];
    EXPECT_NEAR(later.position.x - born.position.x, 0.5f, 1e-4f);
    EXPECT_NEAR(later.energy, born.energy - 0.5f, 1e-4f);

    // The rest of its life: 1.501 s.
    for (int frame = 0; frame < 15; ++frame)
        Frame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 1);
    Frame(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

TEST_F(ParticleEmitterTests, OneShotEmitterBurstsAgainOnlyAfterItsParticlesDied)
{
    ParticleEmitter& emitter = NewPointSystem(true, 5.0f, 1.0f);
    emitter.SetOneShot(true);
    std::vector<int32_t> counts;
    for (int frame = 0; frame < 13; ++frame)
    {
        Frame(0.1f);
        counts.push_back(emitter.GetParticleCount());
    }
    // Born with 1.101 s of energy, the burst dies in frame 12; the next burst comes a frame later.
    EXPECT_EQ(counts, (std::vector<int32_t>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5}));
}

struct SpaceCase
{
    const char* name;
    bool worldSpace;
    Vector3f expectedVelocity;
    // Where the particle sits when the emitter stands at (10, 0, 0).
    Vector3f expectedPosition;
};

class ParticleEmitterSpaces : public ParticleEmitterTests, public ::testing::WithParamInterface<SpaceCase>
{
};

// The emitter is turned a quarter turn about y (its local +z is world +x) and stands at x 10.
TEST_P(ParticleEmitterSpaces, VelocitiesAndPositionsAreInTheSimulationSpace)
{
    const SpaceCase& space = GetParam();
    ParticleEmitter& emitter = NewPointSystem(false, 10.0f, 5.0f);
    emitter.SetUseWorldSpace(space.worldSpace);
    emitter.SetLocalVelocity(Vector3f(0.0f, 0.0f, 1.0f));
    emitter.SetWorldVelocity(Vector3f(0.0f, 2.0f, 0.0f));
    Transform& transform = TransformOf(emitter.GetGameObject());
    transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    // The particle moves off along its velocity for a share of the frame.
    SetFrameDelta(0.01f);
    emitter.Emit(1);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Particle& particle = emitter.GetParticleArray()[0];
    EXPECT_TRUE(CompareApproximately(particle.velocity, space.expectedVelocity, 1e-4f)) << space.name;
    EXPECT_TRUE(CompareApproximately(particle.position, space.expectedPosition, 0.03f)) << space.name;
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleEmitterSpaces,
                         ::testing::Values(SpaceCase{"world", true, Vector3f(1, 2, 0), Vector3f(10, 0, 0)},
                                           SpaceCase{"local", false, Vector3f(0, 2, 1), Vector3f(0, 0, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleEmitterTests, EmitterMotionAddsVelocityOnlyInWorldSpace)
{
    for (const bool worldSpace : {true, false})
    {
        ParticleEmitter& emitter = NewPointSystem(false, 10.0f, 5.0f);
        emitter.SetUseWorldSpace(worldSpace);
        emitter.SetEmitterVelocityScale(1.0f);
        Frame(0.1f);
        // The emitter moves 1 unit along x in the frame of the next particle: 10 units per second.
        TransformOf(emitter.GetGameObject()).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        Frame(0.1f);
        ASSERT_EQ(emitter.GetParticleCount(), 2);
        const Particle& moved = emitter.GetParticleArray()[1];
        EXPECT_NEAR(moved.velocity.x, worldSpace ? 10.0f : 0.0f, 1e-3f) << worldSpace;
        EXPECT_EQ(emitter.GetEmitterPosition(), worldSpace ? Vector3f(1, 0, 0) : Vector3f::zero);
        // New particles are spread along the path the emitter took in the frame.
        if (worldSpace)
        {
            EXPECT_TRUE(moved.position.x >= 0.0f && moved.position.x <= 1.0f + 0.1f * 10.0f);
        }
    }
}

TEST_F(ParticleEmitterTests, ScriptParticlesConvertAnglesColoursAndLives)
{
    ParticleEmitter& emitter = NewEllipsoidSystem(false);
    std::vector<ManagedParticle> assigned(3);
    assigned[0].position = Vector3f(1, 2, 3);
    assigned[0].rotation = 90.0f;
    assigned[0].angularVelocity = -45.0f;
    assigned[0].energy = 5.0f;
    assigned[0].startEnergy = 2.0f;
    assigned[0].color = ColorRGBAf(2.0f, -1.0f, 0.5f, 1.0f);
    // Without energy: dropped, the next one moves up.
    assigned[1].position = Vector3f(-7, 0, 0);
    assigned[1].energy = 0.0f;
    assigned[2].position = Vector3f(4, 0, 0);
    assigned[2].energy = 1.0f;
    emitter.SetParticles(assigned.data(), 3);
    ASSERT_EQ(emitter.GetParticleCount(), 2);
    EXPECT_FLOAT_EQ(emitter.GetParticleArray()[0].rotation, kHalfPI);

    std::vector<ManagedParticle> read(2);
    ASSERT_TRUE(emitter.GetParticles(0, 2, read.data()));
    EXPECT_NEAR(read[0].rotation, 90.0f, 1e-4f);
    EXPECT_NEAR(read[0].angularVelocity, -45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(read[0].startEnergy, 5.0f);
    EXPECT_EQ(read[0].color, ColorRGBAf(1.0f, 0.0f, 128.0f / 255.0f, 1.0f));
    EXPECT_EQ(read[1].position, Vector3f(4, 0, 0));
    // Every assigned position counts for the bounds, the dropped one included.
    EXPECT_EQ(emitter.GetInfo().bounds.GetMin(), Vector3f(-7, 0, 0));
    EXPECT_EQ(emitter.GetInfo().bounds.GetMax(), Vector3f(4, 2, 3));
}

TEST_F(ParticleEmitterTests, ScriptParticleAssignmentAndReadsRefuseWhatIsOutOfRange)
{
    TestLogRecorder log;
    ParticleEmitter& emitter = NewEllipsoidSystem(false);
    std::vector<ManagedParticle> many(20000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i].energy = i % 1000 == 0 ? 0.0f : 1.0f;
    emitter.SetParticles(many.data(), static_cast<int32_t>(many.size()));
    EXPECT_EQ(log.CountContaining("You are assigning more than 16250 particles"), 1u);
    // Of the first 16250, 17 have no energy.
    EXPECT_EQ(emitter.GetParticleCount(), 16250 - 17);

    ManagedParticle out[2];
    out[0].energy = -1.0f;
    EXPECT_FALSE(emitter.GetParticles(emitter.GetParticleCount() - 1, 2, out));
    EXPECT_FALSE(emitter.GetParticles(-1, 1, out));
    EXPECT_EQ(log.CountContaining("Reading out of bounds particles"), 2u);
    EXPECT_FLOAT_EQ(out[0].energy, -1.0f) << "nothing is copied for a bad range";
}

TEST_F(ParticleEmitterTests, ScriptEmitOneAppendsAParticleInRadiansAndGrowsTheBounds)
{
    ParticleEmitter& emitter = NewEllipsoidSystem(false);
    emitter.EmitOne(Vector3f(3, 4, 5), Vector3f(0, 1, 0), 2.0f, 4.0f, ColorRGBAf(1, 0, 0, 0.5f), 180.0f, 360.0f);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Particle& particle = emitter.GetParticleArray()[0];
    EXPECT_FLOAT_EQ(particle.rotation, kPI);
    EXPECT_FLOAT_EQ(particle.angularVelocity, kTwoPI);
    EXPECT_EQ(particle.energy, 4.0f);
    EXPECT_EQ(particle.startEnergy, 4.0f);
    EXPECT_EQ(particle.color, ColorRGBA32(255, 0, 0, 128));
    EXPECT_EQ(emitter.GetInfo().bounds.GetMax(), Vector3f(3, 4, 5));
}

TEST_F(ParticleEmitterTests, DisabledOrInactiveSystemsDoNotAdvance)
{
    ParticleEmitter& emitter = NewPointSystem(false, 10.0f, 5.0f);
    ASSERT_TRUE(emitter.IsInActiveList());
    emitter.ClearDirty();
    emitter.SetEnabled(false);
    EXPECT_TRUE(emitter.IsDirty());
    Frame(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), 0);

    emitter.SetEnabled(true);
    emitter.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(emitter.IsInActiveList());
    emitter.UpdateParticleSystem(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), 0);

    emitter.GetGameObject().Activate();
    EXPECT_TRUE(emitter.IsInActiveList());
    Frame(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), 10);
}

} // namespace

// After a level load every particle generator starts again from the seed it started the process
// with, whatever it drew before.
TEST(ParticleRandomGenerators, ALevelLoadReseedsEachGeneratorWithItsStartSeed)
{
    ASSERT_TRUE(GetLevelLoadHooks().reseedRandomGenerators.IsFilled());
    struct Generator
    {
        XorshiftRandom& random;
        uint32_t seed;
    };
    const Generator generators[] = {{ParticleAnimator::GetRandom(), 2},
                                    {EllipsoidParticleEmitter::GetRandom(), 3},
                                    {MeshParticleEmitter::GetRandom(), 4},
                                    {ParticleEmitter::GetEmissionRandom(), 5}};
    for (const Generator& generator : generators)
        generator.random.Next();
    GetLevelLoadHooks().reseedRandomGenerators();
    for (const Generator& generator : generators)
    {
        XorshiftRandom fresh(generator.seed);
        EXPECT_EQ(generator.random.Next(), fresh.Next()) << "seed " << generator.seed;
        EXPECT_EQ(generator.random.Next(), fresh.Next()) << "seed " << generator.seed;
    }
}
