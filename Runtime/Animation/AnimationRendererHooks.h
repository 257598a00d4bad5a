// What animation asks of renderers and materials: the visibility and culling back-reference of
// a renderer, its material slots, and the material property setters that animated material
// curves write through. The renderer module installs the hooks, so animation works without
// depending on the rendering libraries; without them material curves do not bind and no
// renderer takes part in culling.
#pragma once

#include <string>

#include "Runtime/Utilities/HookTable.h"

class Animation;
class Component;
class Object;

struct AnimationRendererHooks : HookTable
{
    AnimationRendererHooks() : HookTable("AnimationRendererHooks") {}

    // Renderers (components of class 25 or derived).
    Hook<bool(Component& renderer)> isVisible{*this, "isVisible"};
    // The animation that culls with the renderer; null when none.
    Hook<Animation*(Component& renderer)> getCullingAnimation{*this, "getCullingAnimation"};
    Hook<void(Component& renderer, Animation* animation)> setCullingAnimation{*this, "setCullingAnimation"};
    Hook<int(Component& renderer)> getMaterialCount{*this, "getMaterialCount"};
    // Null for an empty slot.
    Hook<Object*(Component& renderer, int index)> getMaterial{*this, "getMaterial"};
    // Stores the material into the slot and marks the renderer dirty.
    Hook<void(Component& renderer, int index, Object* material)> setMaterial{*this, "setMaterial"};

    // Materials. The shader property ID of a property name; -1 when there is none.
    Hook<int(const std::string& name)> getPropertyID{*this, "getPropertyID"};
    // The renderer's own copy of the material (the same copy on later calls; a copy of the
    // default material for null).
    Hook<Object*(Object* material, Component& renderer)> getInstantiatedMaterial{*this, "getInstantiatedMaterial"};
    Hook<void(Object& material, int propertyID, float value)> setFloat{*this, "setFloat"};
    // component: 0 to 3 of a colour or vector property.
    Hook<void(Object& material, int propertyID, int component, float value)> setColorComponent{*this,
                                                                                               "setColorComponent"};
    // component: 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    Hook<void(Object& material, int propertyID, int component, float value)> setTextureScaleOffsetComponent{
        *this, "setTextureScaleOffsetComponent"};
    Hook<void(Object& material, int propertyID, float value)> setTextureRotation{*this, "setTextureRotation"};
};

// The process-wide table; empty until the renderer class is set up.
AnimationRendererHooks& GetAnimationRendererHooks();

// Fills every entry with the same-named member function of the renderers, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallAnimationRendererHooks(Implementation& renderers)
{
    static Implementation* installed = nullptr;
    installed = &renderers;
    AnimationRendererHooks& hooks = GetAnimationRendererHooks();
    hooks.SetSource(&renderers);
    hooks.isVisible = [](Component& renderer) { return installed->IsVisible(renderer); };
    hooks.getCullingAnimation = [](Component& renderer) { return installed->GetCullingAnimation(renderer); };
    hooks.setCullingAnimation = [](Component& renderer, Animation* animation) {
        installed->SetCullingAnimation(renderer, animation);
    };
    hooks.getMaterialCount = [](Component& renderer) { return installed->GetMaterialCount(renderer); };
    hooks.getMaterial = [](Component& renderer, int index) { return installed->GetMaterial(renderer, index); };
    hooks.setMaterial = [](Component& renderer, int index, Object* material) {
        installed->SetMaterial(renderer, index, material);
    };
    hooks.getPropertyID = [](const std::string& name) { return installed->GetPropertyID(name); };
    hooks.getInstantiatedMaterial = [](Object* material, Component& renderer) {
        return installed->GetInstantiatedMaterial(material, renderer);
    };
    hooks.setFloat = [](Object& material, int propertyID, float value) {
        installed->SetFloat(material, propertyID, value);
    };
    hooks.setColorComponent = [](Object& material, int propertyID, int component, float value) {
        installed->SetColorComponent(material, propertyID, component, value);
    };
    hooks.setTextureScaleOffsetComponent = [](Object& material, int propertyID, int component, float value) {
        installed->SetTextureScaleOffsetComponent(material, propertyID, component, value);
    };
    hooks.setTextureRotation = [](Object& material, int propertyID, float value) {
        installed->SetTextureRotation(material, propertyID, value);
    };
}
