// The flare, lens flare and flare layer classes, and the flare manager hooks of the lights.
#include "Runtime/Camera/FlareClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/FlareManagerHooks.h"
#include "Runtime/Camera/LensFlare.h"

namespace
{
// Fills the hook table through which lights add, update and remove flare entries; adding and
// updating go through Get(), which loads the flare material if it is missing, while removal uses
// Instance() and so loads nothing.
int32_t AddFlare()
{
    return FlareManager::Get().AddFlare();
}

bool UpdateFlare(int32_t handle, PPtr<Flare> reference, const Vector3f& position, bool directional, float brightness,
                 const ColorRGBAf& color, int32_t layerBit, int32_t ignoreLayers)
{
    // The conversion resolves the reference to an object; when that gives null, the entry keeps
    // its previous values and the caller learns of it from false.
    Flare* flare = reference;
    if (flare == nullptr)
        return false;
    FlareManager::Get().UpdateFlare(handle, flare, position, directional, brightness, color, layerBit, ignoreLayers);
    return true;
}

void RemoveFlare(int32_t handle)
{
    FlareManager::Instance().RemoveFlare(handle);
}
} // namespace

void RegisterFlareClasses()
{
    RegisterClassCallbacksOf<Flare>();
    RegisterClassCallbacksOf<LensFlare>(&LensFlare::InitializeClass);
    RegisterClassCallbacksOf<FlareLayer>();
    FlareManagerHooks& hooks = GetFlareManagerHooks();
    hooks.addFlare = &AddFlare;
    hooks.updateFlare = &UpdateFlare;
    hooks.removeFlare = &RemoveFlare;
}
