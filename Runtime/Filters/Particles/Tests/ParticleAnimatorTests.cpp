// The particle animator: damping, growth and force over frames of any length, colour keys over a
// particle's life, rotation about axes in either space, removal of dead particles, the frozen
// simulation, and autodestruct of finished systems.
#include "Runtime/Filters/Particles/ColorRGBA32Lerp.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleSystemInfo.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
// Drives UpdateAnimator directly on an array and record owned by the test, so emission plays no
// part and each particle starts exactly as written. The emitter's game object supplies the
// animator and the transform that the axis tests turn.
class ParticleAnimatorTests : public ParticleTestFixture
{
protected:
    void SetUp() override
    {
        ParticleTestFixture::SetUp();
        emitter = &NewEllipsoidSystem(true);
        animator = AnimatorOf(*emitter);
        // The animator learns the simulation space from this record, so tests can switch the space
        // here without touching the emitter.
        info.useWorldSpace = 1;
    }

    void Animate(float deltaTime, int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            animator->UpdateAnimator(particles, info, deltaTime);
    }

    ParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
    ParticleArray particles;
    // Kept across the frames of a test, as the emitter would keep it, so that the bounds reset can
    // be observed.
    ParticleSystemInfo info;
};

// Each case starts from velocity (2, 0, 0) and size 1 and covers one second in total, split into a
// different number of frames.
struct MotionCase
{
    const char* name;
    float damping;
    float sizeGrow;
    Vector3f force;
    float deltaTime;
    int frames;
    Vector3f expectedVelocity;
    float expectedSize;
};

class ParticleAnimatorMotion : public ParticleAnimatorTests, public ::testing::WithParamInterface<MotionCase>
{
};

TEST_P(ParticleAnimatorMotion, VelocityAndSizeFollowTheSettingsWhateverTheFrameRate)
{
    const MotionCase& motion = GetParam();
    animator->SetDamping(motion.damping);
    animator->SetSizeGrow(motion.sizeGrow);
    animator->SetForce(motion.force);
    // With 100 seconds of life the particle cannot die during the test.
    Particle particle = MakeParticle(Vector3f::zero, 100.0f, 100.0f);
    particle.velocity = Vector3f(2, 0, 0);
    particles.push_back(particle);
    Animate(motion.deltaTime, motion.frames);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_TRUE(CompareApproximately(particles[0].velocity, motion.expectedVelocity, 1e-4f)) << motion.name;
    EXPECT_NEAR(particles[0].size, motion.expectedSize, 1e-4f) << motion.name;
}

// The two damping cases give the same result from one step of 1 s and four of 0.25 s, which
// requires a per-frame factor of 0.5 to the power of the frame time. In the growth case,
// multiplying by 1.1 in each of ten frames would end at 2.59 instead of 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, ParticleAnimatorMotion,
    ::testing::Values(MotionCase{"halvedEachSecond", 0.5f, 0, Vector3f::zero, 1.0f, 1, Vector3f(1, 0, 0), 1},
                      MotionCase{"halvedInQuarters", 0.5f, 0, Vector3f::zero, 0.25f, 4, Vector3f(1, 0, 0), 1},
                      MotionCase{"undamped", 1.0f, 0, Vector3f::zero, 0.1f, 10, Vector3f(2, 0, 0), 1},
                      MotionCase{"doubledInASecond", 1.0f, 1, Vector3f::zero, 0.1f, 10, Vector3f(2, 0, 0), 2},
                      MotionCase{"pushedDown", 1.0f, 0, Vector3f(0, -10, 0), 0.1f, 10, Vector3f(2, -10, 0), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleAnimatorTests, PositionsIntegrateTheNewVelocityAndBoundsFollowThem)
{
    animator->SetForce(Vector3f(0, -10, 0));
    particles.push_back(MakeParticle(Vector3f::zero, 100.0f, 100.0f));
    // Set by hand, standing in for the values an emitter would provide.
    info.maxEmitterParticleSize = 0.5f;
    info.maxEnergy = 3.0f;
    animator->SetSizeGrow(2.0f);
    Animate(0.1f, 10);
    // Each frame moves by the velocity after that frame's push: 0.1 x (1 + 2 + ... + 10).
    EXPECT_NEAR(particles[0].position.y, -5.5f, 1e-4f);
    // Minimum and maximum both equal the final position, which shows that the box is reset each
    // frame and does not collect the path travelled.
    EXPECT_EQ(info.bounds.GetMin(), particles[0].position);
    EXPECT_EQ(info.bounds.GetMax(), particles[0].position);
    // The bound comes from the record and the growth setting, 0.5 + 2 x 3 = 6.5, not from the
    // sizes of the living particles.
    EXPECT_FLOAT_EQ(info.maxParticleSize, 0.5f + 2.0f * 3.0f);
}

TEST_F(ParticleAnimatorTests, ColourFadesThroughTheKeysOverTheLife)
{
    // Keys lie a quarter of the life apart. Half the life gone falls on key 2, and 0.625 gone
    // falls at 2.5, midway between keys 2 and 3, hence 150, 150, 25, 150.
    animator->SetColorAnimation(2, ColorRGBA32(200, 100, 50, 250));
    animator->SetColorAnimation(3, ColorRGBA32(100, 200, 0, 50));
    // Halfway through its life, and at 0.375 of its life left.
    particles.push_back(MakeParticle(Vector3f::zero, 1.0f, 2.0f));
    particles.push_back(MakeParticle(Vector3f::zero, 0.75f, 2.0f));
    // A zero time step updates the colours without ageing the particles.
    Animate(0.0f);
    EXPECT_EQ(particles[0].color, ColorRGBA32(200, 100, 50, 250));
    EXPECT_EQ(particles[1].color, ColorRGBA32(150, 150, 25, 150));

    // With colour animation off, a colour set from outside must survive the update.
    animator->SetDoesAnimateColor(false);
    particles[0].color = ColorRGBA32(1, 2, 3, 4);
    Animate(0.0f);
    EXPECT_EQ(particles[0].color, ColorRGBA32(1, 2, 3, 4));
}

TEST(ParticleColorLerp, EachByteMovesByTheFlooredShareOfItsDistance)
{
    const uint8_t samples[] = {0, 1, 10, 127, 128, 180, 254, 255};
    for (uint8_t a : samples)
    {
        for (uint8_t b : samples)
        {
            // The weight is in 256ths, so even 255 stops short of the target: from 0 to 255 it
            // gives 254.
            for (uint32_t t : {0u, 1u, 128u, 200u, 255u})
            {
                // Different bytes in every channel, so a borrow between lanes would show.
                const ColorRGBA32 from(a, b, static_cast<uint8_t>(255 - a), b);
                const ColorRGBA32 to(b, a, a, static_cast<uint8_t>(255 - b));
                const ColorRGBA32 result = LerpColorRGBA32(from, to, t);
                auto expected = [t](int x, int y) {
                    // Floor matters for falling values: from 255 to 0 with weight 1 the step is
                    // -0.996, which floors to -1 and gives 254, while integer division would
                    // truncate it to 0.
                    return x + static_cast<int>(std::floor((y - x) * int(t) / 256.0));
                };
                EXPECT_EQ(result.GetR(), expected(from.GetR(), to.GetR()));
                EXPECT_EQ(result.GetG(), expected(from.GetG(), to.GetG()));
                EXPECT_EQ(result.GetB(), expected(from.GetB(), to.GetB()));
                EXPECT_EQ(result.GetA(), expected(from.GetA(), to.GetA()));
            }
        }
    }
}

// A zero vector leaves that axis out, so each case tests one axis in one simulation space.
struct AxisCase
{
    const char* name;
    bool worldSpace;
    Vector3f worldAxis;
    Vector3f localAxis;
    Vector3f expectedVelocity;
};

class ParticleAnimatorAxes : public ParticleAnimatorTests, public ::testing::WithParamInterface<AxisCase>
{
};

// The system is turned a quarter turn about y: its local +z is world +x.
TEST_P(ParticleAnimatorAxes, VelocityTurnsAboutTheAxisInTheSimulationSpace)
{
    const AxisCase& axes = GetParam();
    TransformOf(emitter->GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    // Overrides the world-space setting made in SetUp for this record.
    info.useWorldSpace = axes.worldSpace ? 1 : 0;
    animator->SetWorldRotationAxis(axes.worldAxis);
    animator->SetLocalRotationAxis(axes.localAxis);
    Particle particle = MakeParticle(Vector3f::zero, 100.0f, 100.0f);
    particle.velocity = Vector3f(0, 1, 0);
    particle.angularVelocity = 2.0f;
    particles.push_back(particle);
    Animate(0.1f);
    // The velocity gains axis x velocity x time. In world space local z is world x, and x cross y
    // is z, giving (0, 1, 0.1). In local space z cross y is -x, giving (-0.1, 1, 0); world x
    // converted to local space is z again, so the third case matches the second.
    EXPECT_TRUE(CompareApproximately(particles[0].velocity, axes.expectedVelocity, 1e-5f)) << axes.name;
    // The rotation advances by the angular velocity times the step: 2 x 0.1.
    EXPECT_FLOAT_EQ(particles[0].rotation, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ParticleAnimatorAxes,
    ::testing::Values(AxisCase{"localAxisInWorldSpace", true, Vector3f::zero, Vector3f::zAxis, Vector3f(0, 1, 0.1f)},
                      AxisCase{"localAxisInLocalSpace", false, Vector3f::zero, Vector3f::zAxis, Vector3f(-0.1f, 1, 0)},
                      AxisCase{"worldAxisInLocalSpace", false, Vector3f::xAxis, Vector3f::zero, Vector3f(-0.1f, 1, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The second particle dies and the fourth takes its slot, where it must still be aged in the same
// frame. It reaches exactly 0 and dies as well, so the third one moves in.
TEST_F(ParticleAnimatorTests, DeadParticlesMakeRoomForTheLastOneWhichStillAges)
{
    particles.push_back(MakeParticle(Vector3f(0, 0, 0), 1.0f, 1.0f));
    particles.push_back(MakeParticle(Vector3f(1, 0, 0), 0.05f, 1.0f));
    particles.push_back(MakeParticle(Vector3f(2, 0, 0), 1.0f, 1.0f));
    particles.push_back(MakeParticle(Vector3f(3, 0, 0), 0.1f, 1.0f));
    Animate(0.1f);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].position, Vector3f(0, 0, 0));
    // The last particle died too, so the third moved into the second's slot.
    EXPECT_EQ(particles[1].position, Vector3f(2, 0, 0));
    // 0.9 shows that the moved particle was aged once, neither skipped nor aged twice.
    EXPECT_FLOAT_EQ(particles[1].energy, 0.9f);
}

TEST_F(ParticleAnimatorTests, StoppedSimulationFreezesTheParticles)
{
    animator->SetStopSimulation(true);
    // Its energy would run out in the first frame if time still passed for it. Exact comparisons
    // are right below because nothing may be changed at all.
    Particle particle = MakeParticle(Vector3f::zero, 0.05f, 1.0f);
    particle.velocity = Vector3f(1, 0, 0);
    particles.push_back(particle);
    Animate(0.1f, 5);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].energy, 0.05f);
    EXPECT_EQ(particles[0].position, Vector3f::zero);
}

// Runs whole systems through the frame loop, since autodestruct depends on the emitter, the
// animator and the delayed calls together.
class ParticleAutodestructTests : public ParticleTestFixture
{
protected:
    ParticleEmitter& NewSelfDestroyingSystem(float rate, bool oneShot)
    {
        ParticleEmitter& system = NewEllipsoidSystem(true);
        // Equal minimum and maximum take the randomness out of the rate and the lifetime, so that
        // frames can be counted.
        system.SetMinEmission(rate);
        system.SetMaxEmission(rate);
        system.SetMinEnergy(0.5f);
        system.SetMaxEnergy(0.5f);
        system.SetOneShot(oneShot);
        AnimatorOf(system)->SetAutodestruct(true);
        return system;
    }

    // Frames with the delayed calls after each, as the player loop runs them; answers whether
    // the game object still exists afterwards.
    bool RunFrames(int32_t gameObjectID, int frames)
    {
        // Works with the instance ID, because a pointer to the object would dangle once it has
        // been destroyed; the loop stops as soon as that happens.
        for (int frame = 0; frame < frames && IsAlive(gameObjectID); ++frame)
        {
            Frame(0.1f);
            RunDelayedCalls();
        }
        return IsAlive(gameObjectID);
    }
};

TEST_F(ParticleAutodestructTests, OneShotSystemGoesAfterItsBurstDiedOut)
{
    ParticleEmitter& system = NewSelfDestroyingSystem(5.0f, true);
    // Read beforehand, as the system reference must not be used after the object is gone.
    const int32_t id = system.GetGameObjectInstanceID();
    ASSERT_TRUE(RunFrames(id, 1));
    EXPECT_EQ(system.GetParticleCount(), 5);
    // Born with 0.601 s, the burst dies in the seventh frame; no second burst is made.
    EXPECT_TRUE(RunFrames(id, 5));
    EXPECT_FALSE(RunFrames(id, 3));
}

TEST_F(ParticleAutodestructTests, ContinuousSystemGoesWhenItsLastParticleDiesAfterEmissionStopped)
{
    ParticleEmitter& system = NewSelfDestroyingSystem(10.0f, false);
    const int32_t id = system.GetGameObjectInstanceID();
    // One second of emission with lives of about half a second, so particles of different ages
    // exist when emission stops.
    ASSERT_TRUE(RunFrames(id, 10));
    system.SetEmit(false);
    // The youngest particle outlives the next 0.4 s, so the object must stay; after another 0.4 s
    // none is left.
    EXPECT_TRUE(RunFrames(id, 4));
    EXPECT_FALSE(RunFrames(id, 4));
}

TEST_F(ParticleAutodestructTests, SystemThatNeverHadParticlesStays)
{
    // At rate 0 no particle is born whether emission is on or off, so an empty array alone must
    // not count as finished.
    for (const bool emitOn : {true, false})
    {
        ParticleEmitter& system = NewSelfDestroyingSystem(0.0f, false);
        system.SetEmit(emitOn);
        EXPECT_TRUE(RunFrames(system.GetGameObjectInstanceID(), 5)) << emitOn;
    }
}

TEST_F(ParticleAutodestructTests, NothingIsDestroyedWhileTheWorldDoesNotPlay)
{
    ParticleEmitter& system = NewSelfDestroyingSystem(5.0f, true);
    const int32_t id = system.GetGameObjectInstanceID();
    // The burst is made while the world still plays; the ten frames after that last longer than
    // its particles live.
    ASSERT_TRUE(RunFrames(id, 1));
    SetWorldPlaying(false);
    EXPECT_TRUE(RunFrames(id, 10));
    // Not finished while the world stands still: the burst is repeated.
    EXPECT_EQ(system.GetParticleCount(), 5);
}
} // namespace
