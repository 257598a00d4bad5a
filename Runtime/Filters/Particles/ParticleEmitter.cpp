// The particle emitter's per-frame update, emission rate and limit, script emission and particle
// access, the shared start of new particles, and the list of active emitters.
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps the product in EmissionCapacity finite: an infinite energy times a zero emission rate
// would not be a number, while 1e20 times zero is zero.
constexpr float kMaxEnergyLimit = 1e20f;
// The largest float below 1: a continuous system's cap goes up to the next whole particle.
constexpr float kContinuousCapRound = 0.99999994f;
// A burst of 2.4 becomes 2.9 and truncates to 2; 2.5 becomes 3.0 and gives 3.
constexpr float kOneShotCapRound = 0.5f;

ListHead<ParticleEmitter>& ActiveEmitters()
{
    // Built on the first call, so the list does not depend on the order in which static objects
    // are constructed.
    static ListHead<ParticleEmitter> emitters;
    return emitters;
}

float DegreesToRadians(float degrees)
{
    return degrees / 360.0f * kTwoPI;
}

float RadiansToDegrees(float radians)
{
    return radians * 0.5f / kPI * 360.0f;
}

float ClampEnergy(float energy)
{
    return Clamp(energy, 0.0f, kMaxEnergyLimit);
}

// A cap of at most the limit plus the rounding, truncated; settings that make it negative or
// not a number allow no particles.
size_t CapToCapacity(float cap)
{
    // Written as a negated test because a comparison with NaN is false; casting a negative or NaN
    // float to size_t would be undefined.
    if (!(cap > 0.0f))
        return 0;
    return static_cast<size_t>(cap);
}
} // namespace

ParticleEmitter::ParticleEmitter(BaseAllocator* allocator, ObjectCreationMode mode)
    : Component(allocator, mode), m_EmittersListNode(this)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The node is a member of this object, so the list must let go of it before the memory goes
    // away.
    m_EmittersListNode.RemoveFromList();
}

XorshiftRandom& ParticleEmitter::GetEmissionRandom()
{
    // EmitParticles draws from this even on frames that emit nothing, so an emitter's rates depend
    // on which emitters were updated before it.
    static XorshiftRandom random(5);
    return random;
}

void ParticleEmitter::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Starting both positions at the loaded transform keeps the first frame from seeing a jump as
    // emitter motion.
    if (IsActive())
        ResetEmitterPositions();
    // EmitParticles fires a burst only into an empty array, so clearing here lets a one-shot
    // system fire again.
    if (m_OneShot)
        ClearParticles();
    UpdateActiveListMembership();
}

void ParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // FillSystemInfo only ever sets this flag, so it has to be cleared here for the next
    // activation to start afresh. The particles themselves are kept.
    m_PrivateInfo.hadEverEmitOn = 0;
    m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::UpdateActiveListMembership()
{
    // Only IsActive decides membership. An emitter that is disabled or has emission off stays
    // listed; UpdateParticleSystem sorts those cases out.
    if (IsActive())
        ActiveEmitters().PushBack(m_EmittersListNode);
    else
        m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    ListHead<ParticleEmitter>& emitters = ActiveEmitters();
    // An update may unlink its own emitter, so the successor is taken first.
    for (auto it = emitters.begin(); it != emitters.end();)
    {
        ParticleEmitter& emitter = *it->GetData();
        ++it;
        emitter.UpdateParticleSystem(deltaTime);
    }
}

void ParticleEmitter::FillSystemInfo()
{
    // Runs before emission and animation in each update, so setting changes made by scripts since
    // the last frame reach the record first.
    m_PrivateInfo.maxEmitterParticleSize = m_MaxSize;
    m_PrivateInfo.maxParticleSize = m_MaxSize;
    m_PrivateInfo.maxEnergy = ClampEnergy(m_MaxEnergy);
    m_PrivateInfo.useWorldSpace = m_UseWorldSpace ? 1 : 0;
    if (m_Emit)
        m_PrivateInfo.hadEverEmitOn = 1;
    m_PrivateInfo.isEmitOn = m_Emit ? 1 : 0;
}

// A one-shot burst that has died out is not repeated when the animator is about to destroy
// the system.
bool ParticleEmitter::IsFinishedOneShot() const
{
    // WouldAutodestruct reads m_PrivateInfo, so FillSystemInfo must have run. With no animator the
    // answer is false, and the burst repeats whenever the array has emptied.
    if (!m_OneShot || !m_Particles.empty())
        return false;
    const ParticleAnimator* animator = GetGameObject().QueryComponent<ParticleAnimator>();
    return animator != nullptr && animator->WouldAutodestruct(m_PrivateInfo);
}

void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    // A disabled system is frozen: nothing is emitted and existing particles do not age. With only
    // m_Emit off, the rest of the update still runs and the remaining particles play out.
    if (!IsActive() || !m_Enabled)
        return;
    FillSystemInfo();
    // Emission has to come before the animator, because InitParticleEnergy adds this frame's time
    // to new particles in advance.
    if (m_Emit && !IsFinishedOneShot())
        EmitParticles(deltaTime);

    GameObject& gameObject = GetGameObject();
    if (ParticleAnimator* animator = gameObject.QueryComponent<ParticleAnimator>())
        animator->UpdateAnimator(m_Particles, m_PrivateInfo, deltaTime);

    const ParticleSystemHooks& hooks = GetParticleSystemHooks();
    Component* collider = gameObject.FindComponentByClassID(ClassID::WorldParticleCollider);
    if (collider != nullptr && hooks.updateParticleCollider != nullptr)
        hooks.updateParticleCollider(*collider, m_Particles, m_PrivateInfo, deltaTime);
    Component* renderer = gameObject.FindComponentByClassID(ClassID::ParticleRenderer);
    if (renderer != nullptr && hooks.setRendererPendingSceneUpdate != nullptr)
        hooks.setRendererPendingSceneUpdate(*renderer);
}

// One-shot: the burst size, rounded to the nearest particle; continuous: the particles alive at
// once at the highest rate, rounded up.
size_t ParticleEmitter::EmissionCapacity() const
{
    // The limit is applied while the value is still a float, so a huge setting cannot overflow the
    // cast. For the continuous case, 50 particles a second living 3 seconds means 150 alive at
    // once; a one-shot burst ignores energy.
    const float limit = static_cast<float>(kMaxParticleCount);
    if (m_OneShot)
        return CapToCapacity(std::fmin(m_MaxEmission, limit) + kOneShotCapRound);
    return CapToCapacity(std::fmin(m_MaxEmission * ClampEnergy(m_MaxEnergy), limit) + kContinuousCapRound);
}

void ParticleEmitter::EmitParticles(float deltaTime)
{
    // Reserve once for the worst case of the settings, so emission never reallocates per particle.
    const size_t capacity = EmissionCapacity();
    m_Particles.reserve(capacity);

    // Drawn anew every frame. The same number serves as particles per second for a continuous
    // system and as the burst size for a one-shot.
    const float rate =
        std::fmin(GetEmissionRandom().RangeFloat(m_MinEmission, m_MaxEmission), static_cast<float>(capacity));
    int32_t count = 0;
    if (!m_OneShot)
    {
        // At rate 50 and a 0.03 s frame, 1.5 accumulates: one particle now and 0.5 carried. The
        // next frame reaches 2.0 and emits two.
        const float accumulated = m_EmissionCarry + rate * deltaTime;
        count = FloatToIntSaturated(accumulated);
        m_EmissionCarry = accumulated - static_cast<float>(count);
    }
    else if (m_Particles.empty())
    {
        count = FloatToIntSaturated(rate + 0.5f);
    }
    // Room is measured against the array's allocated capacity. The carry is already settled, so
    // particles cut off here are dropped and not owed to later frames.
    const size_t room = m_Particles.capacity() - m_Particles.size();
    count = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(room)));

    // Moves even when count is zero, so the previous position is never more than one emitting
    // update old when particles do appear.
    MoveEmitter();
    if (count > 0)
        EmitCount(count, SafeReciprocal(deltaTime));
}

void ParticleEmitter::MoveEmitter()
{
    if (m_UseWorldSpace)
    {
        // The old position must be saved before it is overwritten; the difference is the path
        // StartPosition spreads over and the source of the emitter velocity.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = GetTransformPosition();
    }
    else
    {
        // In local simulation the particles travel with the transform, so the emitter has no path
        // of its own.
        m_PreviousEmitterPosition = Vector3f::zero;
        m_EmitterPosition = Vector3f::zero;
    }
}

Vector3f ParticleEmitter::GetTransformPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

void ParticleEmitter::ResetEmitterPositions()
{
    // Equal positions mean zero displacement, hence no inherited velocity and no spread along a
    // path.
    m_EmitterPosition = m_UseWorldSpace ? GetTransformPosition() : Vector3f::zero;
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::EmitCount(int32_t count, float invDeltaTime)
{
    // Comes before the count test, so even a call with a count of zero uses up the first-emission
    // reset.
    if (m_FirstEmission)
    {
        ResetEmitterPositions();
        m_FirstEmission = false;
    }
    if (count <= 0)
        return;
    // The old size is also the index of the first new particle. The array is resized before
    // InitParticles, which fills from there to the end.
    const size_t oldCount = m_Particles.size();
    const size_t newCount = std::min(oldCount + static_cast<size_t>(count), kMaxParticleCount);
    if (newCount == oldCount)
        return;
    m_Particles.resize(newCount);

    Vector3f baseVelocity;
    Matrix3x3f rotation;
    SetupEmitterTransform(baseVelocity, rotation, invDeltaTime);
    InitParticles(m_Particles, baseVelocity, rotation, oldCount);
}

void ParticleEmitter::SetupEmitterTransform(Vector3f& baseVelocity, Matrix3x3f& rotation, float invDeltaTime)
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (!m_UseWorldSpace)
    {
        // The local velocity is already in the simulation space; only the world velocity has to be
        // turned into it. The emitter's own motion adds nothing here.
        rotation.SetIdentity();
        const Vector3f worldVelocity =
            transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity;
        baseVelocity = m_LocalVelocity + worldVelocity;
        return;
    }
    m_EmitterPosition = GetTransformPosition();
    if (transform != nullptr)
        QuaternionToMatrix(transform->GetRotation(), rotation);
    else
        rotation.SetIdentity();
    // A move of 0.2 units in 0.02 s is 10 units per second; at a scale of 0.05 the particles
    // inherit 0.5. Emit passes a reciprocal of zero, which cancels this term.
    const Vector3f emitterVelocity = (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime;
    baseVelocity = rotation * m_LocalVelocity + m_WorldVelocity + emitterVelocity * m_EmitterVelocityScale;
}

void ParticleEmitter::Emit(int32_t count)
{
    // Bypasses EmitParticles, so it works with emission off or the emitter disabled, and it
    // neither reads nor changes the carry.
    ResetEmitterPositions();
    EmitCount(count, 0.0f);
}

void ParticleEmitter::EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                              const ColorRGBAf& color, float rotation, float angularVelocity)
{
    if (m_Particles.size() >= kMaxParticleCount)
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = DegreesToRadians(rotation);
    particle.angularVelocity = DegreesToRadians(angularVelocity);
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = ColorRGBA32(color);
    m_Particles.push_back(particle);
    // InitParticles does not run for a script's particle, so the bounds are grown here.
    EncapsulateParticle(position);
    UpdateActiveListMembership();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateActiveListMembership();
}

void ParticleEmitter::SetParticles(const ManagedParticle* particles, int32_t count)
{
    // A null pointer or a count of zero or less empties the system.
    size_t wanted = count > 0 && particles != nullptr ? static_cast<size_t>(count) : 0;
    if (wanted > kMaxParticleCount)
    {
        ErrorString(FormatToString("You are assigning more than %d particles", static_cast<int>(kMaxParticleCount)),
                    GetInstanceID());
        wanted = kMaxParticleCount;
    }
    m_PrivateInfo.bounds.Init();
    m_Particles.resize(wanted);
    size_t kept = 0;
    for (size_t i = 0; i < wanted; ++i)
    {
        const ManagedParticle& source = particles[i];
        EncapsulateParticle(source.position);
        // The negated test drops NaN energies too. Survivors are packed to the front: energies 1,
        // 0, 2 fill slots 0 and 1, and the final resize cuts the array to two.
        if (!(source.energy > 0.0f))
            continue;
        Particle& particle = m_Particles[kept++];
        particle.position = source.position;
        particle.velocity = source.velocity;
        particle.size = source.size;
        particle.rotation = DegreesToRadians(source.rotation);
        particle.angularVelocity = DegreesToRadians(source.angularVelocity);
        particle.energy = source.energy;
        // Keeps energy from exceeding start energy, so their ratio stays at or below one: energy 2
        // with start energy 1 is stored as 2 and 2.
        particle.startEnergy = std::max(source.startEnergy, source.energy);
        particle.color = ColorRGBA32(source.color);
    }
    m_Particles.resize(kept);
}

bool ParticleEmitter::GetParticles(int32_t first, int32_t count, ManagedParticle* out) const
{
    // The sum is taken in 64 bits so that a large first plus count cannot wrap round and pass.
    // Reading zero particles at the very end is allowed.
    if (first < 0 || static_cast<int64_t>(first) + count > static_cast<int64_t>(m_Particles.size()))
    {
        ErrorString("Reading out of bounds particles", GetInstanceID());
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const Particle& source = m_Particles[static_cast<size_t>(first + i)];
        ManagedParticle& target = out[i];
        target.position = source.position;
        target.velocity = source.velocity;
        target.size = source.size;
        target.rotation = RadiansToDegrees(source.rotation);
        target.angularVelocity = RadiansToDegrees(source.angularVelocity);
        target.energy = source.energy;
        target.startEnergy = source.startEnergy;
        target.color = ColorRGBAf(source.color);
    }
    return true;
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Setting the same value again must not reset the positions, or a script doing so every frame
    // would wipe out the emitter's motion.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateActiveListMembership();
    // MoveEmitter does not run while emission is off, so the stored position may be old. Without
    // the reset, the first particles would be strewn along the whole way travelled meanwhile.
    if (emit)
        ResetEmitterPositions();
}

void ParticleEmitter::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    SetDirty();
}

void ParticleEmitter::InitParticleEnergy(XorshiftRandom& random, Particle& particle, float deltaTime) const
{
    // With a life of 3 and a 0.02 s frame, the particle starts at 3.021 and has 3.001 left once
    // the frame is taken off; startEnergy stays 3.
    const float energy = ClampEnergy(random.RangeFloat(m_MinEnergy, m_MaxEnergy));
    particle.startEnergy = energy;
    // The animator takes this frame's time off in the same update.
    particle.energy = energy + deltaTime + 0.001f;
}

Vector3f ParticleEmitter::StartPosition(XorshiftRandom& random, const Vector3f& baseVelocity, float deltaTime) const
{
    // Two independent draws fill in the gaps between frames. For an emitter that moved from 0 to
    // 2, an alongPath of 0.25 starts the particle at 0.5, plus up to one frame of its own travel.
    const float alongMotion = random.RangeFloat(0.0f, deltaTime);
    const float alongPath = random.GetFloat();
    return m_PreviousEmitterPosition + baseVelocity * alongMotion +
           (m_EmitterPosition - m_PreviousEmitterPosition) * alongPath;
}

Vector3f ParticleEmitter::RandomStartVelocity(XorshiftRandom& random, const Matrix3x3f& rotation) const
{
    // Scaled before rotating, so the spread follows the emitter's own axes in world space: (0, 4,
    // 0) scatters only along its y axis.
    return rotation * Scale(random.InsideUnitSphere(), m_RndVelocity);
}

float ParticleEmitter::StartRotation(XorshiftRandom& random) const
{
    // With random rotation off no number is drawn, so switching it shifts every later draw from
    // the same generator.
    return m_RndRotation ? random.RangeFloat(0.0f, kTwoPI) : 0.0f;
}

float ParticleEmitter::StartAngularVelocity(XorshiftRandom& random) const
{
    // The spread goes both ways: 90 with a random part of 30 gives 60 to 120 degrees per second,
    // converted to radians on return.
    const float spread = random.RangeFloat(-m_RndAngularVelocity, m_RndAngularVelocity);
    return DegreesToRadians(m_AngularVelocity + spread);
}

float ParticleEmitter::StartSize(XorshiftRandom& random) const
{
    return random.RangeFloat(m_MinSize, m_MaxSize);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
