// Internal calls of VorixEngine.ParticleRenderer: the render mode, stretching, size limit, the
// sprite-sheet settings and the sprite-sheet frame table. The size curves are not kept here:
// reading one gives null and writing one does nothing.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// Resolves the receiver for the calls that read or change the renderer. The pointer is
// dereferenced at once, with no null test here, so it relies on ScriptObjectTo refusing a dead
// receiver instead of returning null.
ParticleRenderer& ParticleRendererOf(MonoObject* self)
{
    return *ScriptObjectTo<ParticleRenderer>(self);
}

// The curve calls touch nothing, but a dead receiver is refused as everywhere else.
void RequireParticleRenderer(MonoObject* self)
{
    // The pointer is dropped on purpose; the conversion is made only for its check of the
    // receiver.
    ScriptObjectTo<ParticleRenderer>(self);
}
} // namespace

int32_t ParticleRenderer_get_particleRenderMode(MonoObject* self)
{
    return ParticleRendererOf(self).GetRenderMode();
}

void ParticleRenderer_set_particleRenderMode(MonoObject* self, int32_t value)
{
    // The mode crosses as a plain integer in both directions and is handed on unchanged; no range
    // check is made at this level.
    ParticleRendererOf(self).SetRenderMode(value);
}

float ParticleRenderer_get_lengthScale(MonoObject* self)
{
    return ParticleRendererOf(self).GetLengthScale();
}

void ParticleRenderer_set_lengthScale(MonoObject* self, float value)
{
    ParticleRendererOf(self).SetLengthScale(value);
}

float ParticleRenderer_get_velocityScale(MonoObject* self)
{
    return ParticleRendererOf(self).GetVelocityScale();
}

void ParticleRenderer_set_velocityScale(MonoObject* self, float value)
{
    ParticleRendererOf(self).SetVelocityScale(value);
}

float ParticleRenderer_get_cameraVelocityScale(MonoObject* self)
{
    return ParticleRendererOf(self).GetCameraVelocityScale();
}

void ParticleRenderer_set_cameraVelocityScale(MonoObject* self, float value)
{
    ParticleRendererOf(self).SetCameraVelocityScale(value);
}

float ParticleRenderer_get_maxParticleSize(MonoObject* self)
{
    return ParticleRendererOf(self).GetMaxParticleSize();
}

void ParticleRenderer_set_maxParticleSize(MonoObject* self, float value)
{
    ParticleRendererOf(self).SetMaxParticleSize(value);
}

int32_t ParticleRenderer_get_uvAnimationXTile(MonoObject* self)
{
    return ParticleRendererOf(self).GetUVAnimationXTile();
}

void ParticleRenderer_set_uvAnimationXTile(MonoObject* self, int32_t value)
{
    ParticleRendererOf(self).SetUVAnimationXTile(value);
}

int32_t ParticleRenderer_get_uvAnimationYTile(MonoObject* self)
{
    return ParticleRendererOf(self).GetUVAnimationYTile();
}

void ParticleRenderer_set_uvAnimationYTile(MonoObject* self, int32_t value)
{
    ParticleRendererOf(self).SetUVAnimationYTile(value);
}

float ParticleRenderer_get_uvAnimationCycles(MonoObject* self)
{
    return ParticleRendererOf(self).GetUVAnimationCycles();
}

void ParticleRenderer_set_uvAnimationCycles(MonoObject* self, float value)
{
    ParticleRendererOf(self).SetUVAnimationCycles(value);
}

MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
{
    // Scripts receive a new array filled from the frames, so changing an element of it does not
    // reach the renderer until the array is assigned back through ParticleRenderer_set_uvTiles.
    const std::vector<Rectf>& frames = ParticleRendererOf(self).GetUVFrames();
    // The buffer is taken as raw elements, so the managed rect class must keep the same layout as
    // Rectf.
    return CreateManagedArrayFromBuffer(frames.data(), frames.size(), GetMonoManager().GetCommonClasses().rect);
}

void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* value)
{
    // The receiver is resolved before the array is looked at, so a dead renderer is reported ahead
    // of a null array.
    ParticleRenderer& renderer = ParticleRendererOf(self);
    // Null is an error, not a way to clear the table; an empty array gets through with a count of
    // 0. The raise must not return, because the length is read from value next.
    if (value == nullptr)
        RaiseNullReferenceException();
    const size_t count = mono_array_length(value);
    // The elements are read in place as Rectf, and count is in rectangles, not bytes.
    renderer.SetUVFrames(reinterpret_cast<const Rectf*>(mono_array_addr_with_size(value, sizeof(Rectf), 0)), count);
    // Unlike the other setters here, this one marks the renderer dirty itself, once the new frames
    // are in place.
    renderer.SetDirty();
}

MonoObject* ParticleRenderer_get_widthCurve(MonoObject* self)
{
    RequireParticleRenderer(self);
    return nullptr;
}

void ParticleRenderer_set_widthCurve(MonoObject* self, MonoObject* /*value*/)
{
    // The assigned curve is not even looked at, so null is accepted as quietly as a real one.
    RequireParticleRenderer(self);
}

MonoObject* ParticleRenderer_get_heightCurve(MonoObject* self)
{
    RequireParticleRenderer(self);
    return nullptr;
}

void ParticleRenderer_set_heightCurve(MonoObject* self, MonoObject* /*value*/)
{
    RequireParticleRenderer(self);
}

MonoObject* ParticleRenderer_get_rotationCurve(MonoObject* self)
{
    RequireParticleRenderer(self);
    return nullptr;
}

void ParticleRenderer_set_rotationCurve(MonoObject* self, MonoObject* /*value*/)
{
    RequireParticleRenderer(self);
}
