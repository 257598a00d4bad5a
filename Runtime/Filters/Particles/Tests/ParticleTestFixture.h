// A small particle scene: the time and delayed-call managers in their slots, the world playing,
// the particle generators reseeded for repeatable draws, and helpers that build particle systems
// on game objects and run frames through the time manager.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class ParticleAnimator;
class ParticleEmitter;
class Transform;

class ParticleTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at the position with a transform and the named components.
    GameObject& NewObject(std::initializer_list<const char*> components, const Vector3f& position = Vector3f::zero);
    // An ellipsoid system at the position, with an animator when asked; emission settings of
    // every test start from rate 0 so that each test turns on only what it looks at.
    ParticleEmitter& NewEllipsoidSystem(bool withAnimator, const Vector3f& position = Vector3f::zero);
    static Transform& TransformOf(GameObject& gameObject);
    static ParticleAnimator* AnimatorOf(ParticleEmitter& emitter);
    // Moves the frame clock on by the delta time and runs the particle update of the frame.
    void Frame(float deltaTime);
    // Moves the frame clock on without updating particles: the kinds read the frame's delta time.
    void SetFrameDelta(float deltaTime);
    // Runs the delayed calls of the frame, which carry out scheduled destruction.
    void RunDelayedCalls();
    static bool IsAlive(int32_t instanceID) { return InstanceIDToObject(instanceID) != nullptr; }

private:
    void Install(int index, int32_t classID);

    double m_Time = 0.0;
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Managers;
};

// One particle at rest with the given life, for tests that feed particles directly.
Particle MakeParticle(const Vector3f& position, float energy, float startEnergy);
