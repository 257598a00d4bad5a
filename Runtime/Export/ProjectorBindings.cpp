// Internal calls of VorixEngine.Projector: the frustum settings, the ignored layers and the
// material, stored as they are.
#include "Runtime/Camera/Projector.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"

namespace
{
// Used by each call here to reach the projector. The result is dereferenced without a null test,
// so it depends on ScriptObjectTo refusing a dead receiver.
Projector& ProjectorOf(MonoObject* self)
{
    return *ScriptObjectTo<Projector>(self);
}
} // namespace

MonoObject* Projector_get_material(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ProjectorOf(self).GetMaterial());
}

// Any object's instance ID is kept: the reference reads as null unless it is a material.
void Projector_set_material(MonoObject* self, MonoObject* value)
{
    // The receiver is resolved first, so a dead projector is refused before value is examined.
    Projector& projector = ProjectorOf(self);
    PPtr<Vorix::Material> material;
    material.SetInstanceID(ScriptObjectToInstanceID(value));
    projector.SetMaterial(material);
}

int32_t Projector_get_ignoreLayers(MonoObject* self)
{
    // The mask keeps its bits across the cast: with only bit 31 set, scripts read -2147483648, and
    // writing that number back restores the same mask.
    return static_cast<int32_t>(ProjectorOf(self).GetIgnoreLayers());
}

void Projector_set_ignoreLayers(MonoObject* self, int32_t value)
{
    // A script value of -1 turns into a mask with all 32 bits set.
    ProjectorOf(self).SetIgnoreLayers(static_cast<uint32_t>(value));
}

float Projector_get_orthographicSize(MonoObject* self)
{
    return ProjectorOf(self).GetOrthographicSize();
}

void Projector_set_orthographicSize(MonoObject* self, float value)
{
    ProjectorOf(self).SetOrthographicSize(value);
}

MonoBoolean Projector_get_orthographic(MonoObject* self)
{
    // MonoBoolean is a byte-sized integer, so the flag is written out as exactly 1 or 0.
    return ProjectorOf(self).GetOrthographic() ? 1 : 0;
}

void Projector_set_orthographic(MonoObject* self, MonoBoolean value)
{
    // Any nonzero byte counts as true.
    ProjectorOf(self).SetOrthographic(value != 0);
}

float Projector_get_aspectRatio(MonoObject* self)
{
    return ProjectorOf(self).GetAspectRatio();
}

void Projector_set_aspectRatio(MonoObject* self, float value)
{
    ProjectorOf(self).SetAspectRatio(value);
}

float Projector_get_fieldOfView(MonoObject* self)
{
    return ProjectorOf(self).GetFieldOfView();
}

void Projector_set_fieldOfView(MonoObject* self, float value)
{
    ProjectorOf(self).SetFieldOfView(value);
}

float Projector_get_farClipPlane(MonoObject* self)
{
    return ProjectorOf(self).GetFarClipPlane();
}

void Projector_set_farClipPlane(MonoObject* self, float value)
{
    // The far and near planes are set separately and not compared here, so a script can change
    // them in either order.
    ProjectorOf(self).SetFarClipPlane(value);
}

float Projector_get_nearClipPlane(MonoObject* self)
{
    return ProjectorOf(self).GetNearClipPlane();
}

void Projector_set_nearClipPlane(MonoObject* self, float value)
{
    ProjectorOf(self).SetNearClipPlane(value);
}
