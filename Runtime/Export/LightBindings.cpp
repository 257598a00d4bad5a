// Internal calls of VorixEngine.Light and the light getters of GameObject and Component: the
// light's settings through its setters, the quality level's pixel light count, and the active
// lights of a type that light a layer.
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/EngineAssembly.h"

namespace
{
// The conversion result is dereferenced without a test, so self has to convert to a light;
// arguments that may be null go through ScriptObjectToOrNull instead.
Light& LightOf(MonoObject* self)
{
    return *ScriptObjectTo<Light>(self);
}

// A flare argument; null, and an object of another class, mean no flare.
int32_t FlareInstanceID(MonoObject* flare)
{
    const Flare* object = ScriptObjectToOrNull<Flare>(flare);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The type has to be equal and the two masks have to share a bit, so a zero layerMask matches no
// light.
bool LightsLayer(const Light& light, int32_t type, uint32_t layerMask)
{
    return light.GetType() == type && (light.GetCullingMask() & layerMask) != 0;
}
} // namespace

MonoArray* Light_GetLights(int32_t type, int32_t layer)
{
    // Layer 3 gives 1 << 3 = 8. Layers below 0 or above 31 give 0, which no culling mask matches,
    // so the caller gets an empty array; the range test also keeps the shift defined.
    const uint32_t layerMask = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    std::vector<Light*> found;
    // Without a light manager the list stays empty and the result is an array of length 0, not
    // null.
    if (const LightManager* manager = GetLightManagerIfExists())
    {
        for (const LightManager::Entry& entry : manager->GetEntries())
        {
            if (entry.light != nullptr && LightsLayer(*entry.light, type, layerMask))
                found.push_back(entry.light);
        }
    }
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetEngineAssembly().GetClassForClassID(ClassID::Light), found.size());
    // Wrappers are fetched after the walk over the manager's entries has ended, and
    // mono_array_setref stores them with the collector's write barrier.
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(found[i]));
    return array;
}

// The count belongs to the current quality level, not to a light, hence no self argument.
int32_t Light_get_pixelLightCount()
{
    return GetQualitySettings().GetCurrent().pixelLightCount;
}

void Light_set_pixelLightCount(int32_t value)
{
    GetQualitySettings().SetPixelLightCount(value);
}

int32_t Light_get_cullingMask(MonoObject* self)
{
    return static_cast<int32_t>(LightOf(self).GetCullingMask());
}

void Light_set_cullingMask(MonoObject* self, int32_t value)
{
    // The cast keeps all 32 bits: -1 from script becomes 0xFFFFFFFF, a mask that LightsLayer
    // matches for layers 0 to 31.
    LightOf(self).SetCullingMask(static_cast<uint32_t>(value));
}

int32_t Light_get_renderMode(MonoObject* self)
{
    return LightOf(self).GetRenderMode();
}

void Light_set_renderMode(MonoObject* self, int32_t value)
{
    LightOf(self).SetRenderMode(value);
}

MonoObject* Light_get_flare(MonoObject* self)
{
    // GetFlare yields a reference rather than a pointer, so each read resolves its instance ID to
    // the object.
    return GetOrCreateManagedWrapper(PPtrDereference(LightOf(self).GetFlare().GetInstanceID()));
}

void Light_set_flare(MonoObject* self, MonoObject* value)
{
    Light& light = LightOf(self);
    // Script null turns into instance ID 0, the reference to no flare.
    light.SetFlare(FlareReference::FromInstanceID(FlareInstanceID(value)));
}

MonoObject* Light_get_cookie(MonoObject* self)
{
    return GetOrCreateManagedWrapper(LightOf(self).GetCookie());
}

void Light_set_cookie(MonoObject* self, MonoObject* value)
{
    Light& light = LightOf(self);
    // Script null becomes a null texture pointer, which the setter receives as it is.
    light.SetCookie(ScriptObjectToOrNull<Texture>(value));
}

float Light_get_spotAngle(MonoObject* self)
{
    return LightOf(self).GetSpotAngle();
}

void Light_set_spotAngle(MonoObject* self, float value)
{
    LightOf(self).SetSpotAngle(value);
}

float Light_get_range(MonoObject* self)
{
    return LightOf(self).GetRange();
}

void Light_set_range(MonoObject* self, float value)
{
    LightOf(self).SetRange(value);
}

float Light_get_shadowStrength(MonoObject* self)
{
    return LightOf(self).GetShadowStrength();
}

void Light_set_shadowStrength(MonoObject* self, float value)
{
    LightOf(self).SetShadowStrength(value);
}

int32_t Light_get_shadows(MonoObject* self)
{
    return LightOf(self).GetShadows();
}

void Light_set_shadows(MonoObject* self, int32_t value)
{
    LightOf(self).SetShadows(value);
}

float Light_get_intensity(MonoObject* self)
{
    return LightOf(self).GetIntensity();
}

void Light_set_intensity(MonoObject* self, float value)
{
    LightOf(self).SetIntensity(value);
}

void Light_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = LightOf(self).GetColor();
}

void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    LightOf(self).SetColor(*value);
}

int32_t Light_get_type(MonoObject* self)
{
    return LightOf(self).GetType();
}

void Light_set_type(MonoObject* self, int32_t value)
{
    LightOf(self).SetType(value);
}

MonoObject* GameObject_get_light(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Light);
}

MonoObject* Component_get_light(MonoObject* self)
{
    // The lookup starts at the component's own game object, so the result is the one
    // GameObject_get_light gives for that object.
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Light);
}
