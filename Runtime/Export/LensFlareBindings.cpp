// Internal calls of VorixEngine.LensFlare: the flare asset, colour and brightness through the
// lens flare's setters, which keep its flare manager entry current.
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"

namespace
{
LensFlare& LensFlareOf(MonoObject* self)
{
    return *ScriptObjectTo<LensFlare>(self);
}
} // namespace

MonoObject* LensFlare_get_flare(MonoObject* self)
{
    return GetOrCreateManagedWrapper(LensFlareOf(self).GetFlare());
}

void LensFlare_set_flare(MonoObject* self, MonoObject* value)
{
    LensFlare& lensFlare = LensFlareOf(self);
    lensFlare.SetFlare(ScriptObjectToOrNull<Flare>(value));
}

float LensFlare_get_brightness(MonoObject* self)
{
    return LensFlareOf(self).GetBrightness();
}

void LensFlare_set_brightness(MonoObject* self, float value)
{
    LensFlareOf(self).SetBrightness(value);
}

void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    *value = LensFlareOf(self).GetColor();
}

void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    LensFlareOf(self).SetColor(*value);
}
