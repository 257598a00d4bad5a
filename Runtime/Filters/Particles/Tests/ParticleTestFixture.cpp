// The particle scene of the particle tests.
#include "Runtime/Filters/Particles/Tests/ParticleTestFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"

// Builds a small world around each particle test and takes it down afterwards. SetUp fills two
// manager slots through Install, starts the frame clock at 1 and reseeds the random generators; a
// test then builds systems with NewObject or NewEllipsoidSystem and steps them with Frame. The IDs
// of what was created are kept in two lists that TearDown works through. A slot that is already
// filled is neither replaced nor listed, so its manager outlives the test.
void ParticleTestFixture::Install(int index, int32_t classID)
{
    GameManager*& slot = GetManagerContext().m_Managers[index];
    if (slot != nullptr)
        return;
    slot = static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    m_Managers.push_back(slot->GetInstanceID());
}

void ParticleTestFixture::SetUp()
{
    SetWorldPlaying(true);
    Install(ManagerContext::kTimeManager, ClassID::TimeManager);
    Install(ManagerContext::kDelayedCallManager, ClassID::DelayedCallManager);
    m_Time = 1.0;
    GetTimeManager().MoveFrameClockTo(m_Time);
    ParticleEmitter::GetEmissionRandom().SetSeed(5);
    ParticleAnimator::GetRandom().SetSeed(2);
    EllipsoidParticleEmitter::GetRandom().SetSeed(3);
    MeshParticleEmitter::GetRandom().SetSeed(4);
}

void ParticleTestFixture::TearDown()
{
    // Objects go before managers, so the manager slots are still filled while components are
    // destroyed. IDs are kept because a test may destroy an object itself: its ID then looks up as
    // null, where a stored pointer would dangle.
    for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
        DestroyObjectNow(InstanceIDToObject(*id));
    for (auto id = m_Managers.rbegin(); id != m_Managers.rend(); ++id)
    {
        for (GameManager*& slot : GetManagerContext().m_Managers)
        {
            // The slot is emptied before its manager is destroyed. A stale pointer here would make
            // the next Install take the slot for filled and return early.
            if (slot != nullptr && slot->GetInstanceID() == *id)
                slot = nullptr;
        }
        DestroyObjectNow(InstanceIDToObject(*id));
    }
    SetWorldPlaying(true);
}

GameObject& ParticleTestFixture::NewObject(std::initializer_list<const char*> components, const Vector3f& position)
{
    GameObject& gameObject = *CreateGameObject("particles", {"Transform"});
    m_Objects.push_back(gameObject.GetInstanceID());
    TransformOf(gameObject).SetPosition(position);
    for (const char* name : components)
        AddComponentFromName(gameObject, name, nullptr);
    return gameObject;
}

ParticleEmitter& ParticleTestFixture::NewEllipsoidSystem(bool withAnimator, const Vector3f& position)
{
    GameObject& gameObject = withAnimator ? NewObject({"EllipsoidParticleEmitter", "ParticleAnimator"}, position)
                                          : NewObject({"EllipsoidParticleEmitter"}, position);
    ParticleEmitter& emitter = *gameObject.QueryComponent<ParticleEmitter>();
    emitter.SetMinEmission(0.0f);
    emitter.SetMaxEmission(0.0f);
    return emitter;
}

Transform& ParticleTestFixture::TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}

ParticleAnimator* ParticleTestFixture::AnimatorOf(ParticleEmitter& emitter)
{
    // Answers a pointer where TransformOf answers a reference, since a system can be built without
    // an animator.
    return emitter.GetGameObject().QueryComponent<ParticleAnimator>();
}

void ParticleTestFixture::SetFrameDelta(float deltaTime)
{
    // The clock takes absolute times, so the deltas are summed here: after SetUp, steps of 0.5 and
    // 0.25 move it to 1.5 and then 1.75.
    m_Time += deltaTime;
    GetTimeManager().MoveFrameClockTo(m_Time);
}

void ParticleTestFixture::Frame(float deltaTime)
{
    // The clock moves first because the update reads the delta time of the current frame.
    SetFrameDelta(deltaTime);
    ParticleEmitter::UpdateAllParticleSystems();
}

void ParticleTestFixture::RunDelayedCalls()
{
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
}

// Energy is the life left and startEnergy the whole life: 0.5 of 2 is a particle three quarters
// through its life.
Particle MakeParticle(const Vector3f& position, float energy, float startEnergy)
{
    Particle particle;
    particle.position = position;
    particle.energy = energy;
    particle.startEnergy = startEnergy;
    particle.size = 1.0f;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    return particle;
}
