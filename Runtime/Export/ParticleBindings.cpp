// Internal calls of VorixEngine.ParticleEmitter, VorixEngine.ParticleAnimator and the
// particleEmitter getters: the emitter's
// settings, its particles as scripts see them, emitting, clearing and simulating.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Particles/ManagedParticle.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Mono/MonoManager.h"

#include <algorithm>

namespace
{
// Gives scripts access to a native particle emitter and particle animator, each found anew from
// the managed object on every call. Getters read straight from the native object. Most setters
// store the value and then call SetDirty so that the change is recorded; starting or stopping
// emission, choosing the particle space and replacing the particles do not. Particles and colours
// cross over as managed arrays whose elements are read or written in place, so the native element
// types must match the managed layouts in size and field order.
ParticleEmitter& EmitterOf(MonoObject* self)
{
    return *ScriptObjectTo<ParticleEmitter>(self);
}

// The number of colours an animator takes and returns. The text of the exception in
// ParticleAnimator_set_colorAnimation spells out the 5, so both must change together.
constexpr int kColorKeys = 5;

// Energies and the random angular velocity cannot be negative.
float NotNegative(float value)
{
    // For example, -2 becomes 0 and 0.5 stays 0.5.
    return std::max(value, 0.0f);
}
} // namespace

MonoObject* GameObject_get_particleEmitter(MonoObject* self)
{
    // Looks on the game object itself, whereas the Component version below starts from the
    // component's game object.
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::ParticleEmitter);
}

MonoObject* Component_get_particleEmitter(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::ParticleEmitter);
}

MonoBoolean ParticleEmitter_get_emit(MonoObject* self)
{
    return EmitterOf(self).IsEmitting();
}

void ParticleEmitter_set_emit(MonoObject* self, MonoBoolean value)
{
    // Only switches emission and does not mark the emitter dirty, unlike the setters for its
    // settings.
    EmitterOf(self).SetEmit(value != 0);
}

MonoBoolean ParticleEmitter_get_enabled(MonoObject* self)
{
    return EmitterOf(self).GetEnabled();
}

void ParticleEmitter_set_enabled(MonoObject* self, MonoBoolean value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // Setting the current state again does nothing, so neither SetEnabled nor SetDirty runs. The
    // comparison with zero makes any nonzero managed value equal to true.
    if (emitter.GetEnabled() == (value != 0))
        return;
    emitter.SetEnabled(value != 0);
    emitter.SetDirty();
}

float ParticleEmitter_get_minSize(MonoObject* self)
{
    return EmitterOf(self).GetMinSize();
}

void ParticleEmitter_set_minSize(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // The size is passed on as given. It is not limited here and not compared with the maximum
    // size, so scripts may set the two in either order.
    emitter.SetMinSize(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_maxSize(MonoObject* self)
{
    return EmitterOf(self).GetMaxSize();
}

void ParticleEmitter_set_maxSize(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetMaxSize(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_minEnergy(MonoObject* self)
{
    return EmitterOf(self).GetMinEnergy();
}

void ParticleEmitter_set_minEnergy(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // A negative energy is raised to 0 before it is stored, so -1 reads as 0 to the emitter. The
    // minimum is not compared with the maximum.
    emitter.SetMinEnergy(NotNegative(value));
    emitter.SetDirty();
}

float ParticleEmitter_get_maxEnergy(MonoObject* self)
{
    return EmitterOf(self).GetMaxEnergy();
}

void ParticleEmitter_set_maxEnergy(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // Has the same lower limit of 0 as the minimum energy, and likewise leaves the other bound
    // alone.
    emitter.SetMaxEnergy(NotNegative(value));
    emitter.SetDirty();
}

float ParticleEmitter_get_minEmission(MonoObject* self)
{
    return EmitterOf(self).GetMinEmission();
}

void ParticleEmitter_set_minEmission(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // Unlike the energies, emission counts are not limited at 0 in this layer.
    emitter.SetMinEmission(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_maxEmission(MonoObject* self)
{
    return EmitterOf(self).GetMaxEmission();
}

void ParticleEmitter_set_maxEmission(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetMaxEmission(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_emitterVelocityScale(MonoObject* self)
{
    return EmitterOf(self).GetEmitterVelocityScale();
}

void ParticleEmitter_set_emitterVelocityScale(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetEmitterVelocityScale(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_angularVelocity(MonoObject* self)
{
    return EmitterOf(self).GetAngularVelocity();
}

void ParticleEmitter_set_angularVelocity(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // The sign is kept, because a negative velocity means turning the other way.
    emitter.SetAngularVelocity(value);
    emitter.SetDirty();
}

float ParticleEmitter_get_rndAngularVelocity(MonoObject* self)
{
    return EmitterOf(self).GetRndAngularVelocity();
}

void ParticleEmitter_set_rndAngularVelocity(MonoObject* self, float value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // This is the size of a random spread rather than a direction, so negative input becomes 0.
    emitter.SetRndAngularVelocity(NotNegative(value));
    emitter.SetDirty();
}

void ParticleEmitter_INTERNAL_get_worldVelocity(MonoObject* self, Vector3f* value)
{
    *value = EmitterOf(self).GetWorldVelocity();
}

void ParticleEmitter_INTERNAL_set_worldVelocity(MonoObject* self, const Vector3f* value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // The vector is read through the pointer before the emitter is marked dirty. The local and
    // random velocity setters follow the same steps.
    emitter.SetWorldVelocity(*value);
    emitter.SetDirty();
}

void ParticleEmitter_INTERNAL_get_localVelocity(MonoObject* self, Vector3f* value)
{
    *value = EmitterOf(self).GetLocalVelocity();
}

void ParticleEmitter_INTERNAL_set_localVelocity(MonoObject* self, const Vector3f* value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetLocalVelocity(*value);
    emitter.SetDirty();
}

void ParticleEmitter_INTERNAL_get_rndVelocity(MonoObject* self, Vector3f* value)
{
    *value = EmitterOf(self).GetRndVelocity();
}

void ParticleEmitter_INTERNAL_set_rndVelocity(MonoObject* self, const Vector3f* value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetRndVelocity(*value);
    emitter.SetDirty();
}

// The space of the particles is not a stored setting that needs saving.
MonoBoolean ParticleEmitter_get_useWorldSpace(MonoObject* self)
{
    return EmitterOf(self).GetUseWorldSpace();
}

void ParticleEmitter_set_useWorldSpace(MonoObject* self, MonoBoolean value)
{
    EmitterOf(self).SetUseWorldSpace(value != 0);
}

MonoBoolean ParticleEmitter_get_rndRotation(MonoObject* self)
{
    return EmitterOf(self).GetRndRotation();
}

void ParticleEmitter_set_rndRotation(MonoObject* self, MonoBoolean value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    emitter.SetRndRotation(value != 0);
    emitter.SetDirty();
}

MonoArray* ParticleEmitter_get_particles(MonoObject* self)
{
    const ParticleEmitter& emitter = EmitterOf(self);
    // The count is read once and used for both the array length and the copy, so the two cannot
    // differ.
    const int32_t count = emitter.GetParticleCount();
    MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().particle, count);
    // With no particles the function skips the copy and returns an empty array, not null.
    // Otherwise the emitter writes straight into the managed array's storage, which requires
    // ManagedParticle to match the managed particle struct byte for byte.
    if (count > 0)
        emitter.GetParticles(
            0, count, reinterpret_cast<ManagedParticle*>(mono_array_addr_with_size(array, sizeof(ManagedParticle), 0)));
    return array;
}

void ParticleEmitter_set_particles(MonoObject* self, MonoArray* value)
{
    ParticleEmitter& emitter = EmitterOf(self);
    // A null array is treated like an empty one: both reach SetParticles as a null pointer with a
    // count of 0. The element address is taken only when there is at least one element.
    const int32_t count = value != nullptr ? static_cast<int32_t>(mono_array_length(value)) : 0;
    emitter.SetParticles(count > 0 ? reinterpret_cast<const ManagedParticle*>(
                                         mono_array_addr_with_size(value, sizeof(ManagedParticle), 0))
                                   : nullptr,
                         count);
}

int32_t ParticleEmitter_get_particleCount(MonoObject* self)
{
    return EmitterOf(self).GetParticleCount();
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(MonoObject* self)
{
    EmitterOf(self).ClearParticles();
}

void ParticleEmitter_Emit2(MonoObject* self, int32_t count)
{
    // Emits by count alone, so the particles get their values from the emitter; the next function
    // takes the values of a single particle from the script.
    EmitterOf(self).Emit(count);
}

void ParticleEmitter_Emit3(MonoObject* self, const ManagedEmitArguments* arguments)
{
    // The managed side packs all values of the particle into one struct and passes its address.
    // Its field layout must therefore match ManagedEmitArguments.
    const ManagedEmitArguments& a = *arguments;
    EmitterOf(self).EmitOne(a.position, a.velocity, a.size, a.energy, a.color, a.rotation, a.angularVelocity);
}

void ParticleEmitter_Simulate(MonoObject* self, float deltaTime)
{
    // Advances the particles by the time the script gives, which need not be the frame's own time
    // step.
    EmitterOf(self).UpdateParticleSystem(deltaTime);
}

// ParticleAnimator ----------------------------------------------------------------------------

namespace
{
// Converts in the same way as EmitterOf, for the animator. In the bindings that follow, every
// setter marks the animator dirty after storing.
ParticleAnimator& AnimatorOf(MonoObject* self)
{
    return *ScriptObjectTo<ParticleAnimator>(self);
}
} // namespace

MonoBoolean ParticleAnimator_get_doesAnimateColor(MonoObject* self)
{
    return AnimatorOf(self).GetDoesAnimateColor();
}

void ParticleAnimator_set_doesAnimateColor(MonoObject* self, MonoBoolean value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetDoesAnimateColor(value != 0);
    animator.SetDirty();
}

MonoBoolean ParticleAnimator_get_autodestruct(MonoObject* self)
{
    return AnimatorOf(self).GetAutodestruct();
}

void ParticleAnimator_set_autodestruct(MonoObject* self, MonoBoolean value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetAutodestruct(value != 0);
    animator.SetDirty();
}

float ParticleAnimator_get_sizeGrow(MonoObject* self)
{
    return AnimatorOf(self).GetSizeGrow();
}

void ParticleAnimator_set_sizeGrow(MonoObject* self, float value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    // The value goes in without limits, so a negative one is passed on too. Damping is handled the
    // same way.
    animator.SetSizeGrow(value);
    animator.SetDirty();
}

float ParticleAnimator_get_damping(MonoObject* self)
{
    return AnimatorOf(self).GetDamping();
}

void ParticleAnimator_set_damping(MonoObject* self, float value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetDamping(value);
    animator.SetDirty();
}

void ParticleAnimator_INTERNAL_get_worldRotationAxis(MonoObject* self, Vector3f* value)
{
    *value = AnimatorOf(self).GetWorldRotationAxis();
}

void ParticleAnimator_INTERNAL_set_worldRotationAxis(MonoObject* self, const Vector3f* value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    // The axis is stored as given; it is not normalised here.
    animator.SetWorldRotationAxis(*value);
    animator.SetDirty();
}

void ParticleAnimator_INTERNAL_get_localRotationAxis(MonoObject* self, Vector3f* value)
{
    *value = AnimatorOf(self).GetLocalRotationAxis();
}

void ParticleAnimator_INTERNAL_set_localRotationAxis(MonoObject* self, const Vector3f* value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetLocalRotationAxis(*value);
    animator.SetDirty();
}

void ParticleAnimator_INTERNAL_get_rndForce(MonoObject* self, Vector3f* value)
{
    *value = AnimatorOf(self).GetRndForce();
}

void ParticleAnimator_INTERNAL_set_rndForce(MonoObject* self, const Vector3f* value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetRndForce(*value);
    animator.SetDirty();
}

void ParticleAnimator_INTERNAL_get_force(MonoObject* self, Vector3f* value)
{
    *value = AnimatorOf(self).GetForce();
}

void ParticleAnimator_INTERNAL_set_force(MonoObject* self, const Vector3f* value)
{
    ParticleAnimator& animator = AnimatorOf(self);
    animator.SetForce(*value);
    animator.SetDirty();
}

MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
{
    const ParticleAnimator& animator = AnimatorOf(self);
    // The array always holds five managed colours, whatever the animator's settings are.
    MonoArray* colors = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().color, kColorKeys);
    // The loop writes through this raw pointer without bounds checks, so it relies on the array
    // length being kColorKeys and on ColorRGBAf having the size of the managed colour. Each stored
    // colour is converted to floats on the way.
    auto* out = reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(colors, sizeof(ColorRGBAf), 0));
    for (int i = 0; i < kColorKeys; ++i)
        out[i] = ColorRGBAf(animator.GetColorAnimation(i));
    return colors;
}

void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
{
    ParticleAnimator& animator = AnimatorOf(self);
    // The check must come before the length is read. The animator is converted first, so a bad
    // self is reported ahead of a bad array.
    if (colors == nullptr)
        RaiseNullReferenceException();
    // Only a length of exactly 5 passes; arrays of 4 or 6 raise. As this happens before the first
    // store, a rejected array leaves all the animator's colours as they were.
    if (mono_array_length(colors) != kColorKeys)
        RaiseVorixException("%s", " Array needs to contain exactly 5 Colors for colorAnimation.");
    const auto* in = reinterpret_cast<const ColorRGBAf*>(mono_array_addr_with_size(colors, sizeof(ColorRGBAf), 0));
    // Each float colour is converted to ColorRGBA32 for storage, so a colour read back later can
    // differ slightly from the one set.
    for (int i = 0; i < kColorKeys; ++i)
        animator.SetColorAnimation(i, ColorRGBA32(in[i]));
    // Marked once, after all five keys are in place.
    animator.SetDirty();
}
