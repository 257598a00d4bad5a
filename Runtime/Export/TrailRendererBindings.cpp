// Internal calls of VorixEngine.TrailRenderer: how long the trail lasts, its start and end
// width, and whether the game object goes once its trail has faded out.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"

namespace
{
// Reads and changes the settings of the native trail renderer behind a managed object, which one
// helper looks up for every call. Getters return the stored value directly. Each setter stores the
// new value first and then marks the component dirty, even if the value is the same as before.
TrailRenderer& TrailRendererOf(MonoObject* self)
{
    return *ScriptObjectTo<TrailRenderer>(self);
}
} // namespace

float TrailRenderer_get_time(MonoObject* self)
{
    return TrailRendererOf(self).GetTime();
}

void TrailRenderer_set_time(MonoObject* self, float value)
{
    TrailRenderer& trail = TrailRendererOf(self);
    trail.SetTime(value);
    trail.SetDirty();
}

float TrailRenderer_get_startWidth(MonoObject* self)
{
    return TrailRendererOf(self).GetStartWidth();
}

void TrailRenderer_set_startWidth(MonoObject* self, float value)
{
    TrailRenderer& trail = TrailRendererOf(self);
    trail.SetStartWidth(value);
    trail.SetDirty();
}

float TrailRenderer_get_endWidth(MonoObject* self)
{
    return TrailRendererOf(self).GetEndWidth();
}

void TrailRenderer_set_endWidth(MonoObject* self, float value)
{
    TrailRenderer& trail = TrailRendererOf(self);
    trail.SetEndWidth(value);
    trail.SetDirty();
}

MonoBoolean TrailRenderer_get_autodestruct(MonoObject* self)
{
    return TrailRendererOf(self).GetAutodestruct();
}

void TrailRenderer_set_autodestruct(MonoObject* self, MonoBoolean value)
{
    TrailRenderer& trail = TrailRendererOf(self);
    // The managed boolean is a number here, so the comparison turns any non-zero value into true
    // before it is stored.
    trail.SetAutodestruct(value != 0);
    trail.SetDirty();
}
