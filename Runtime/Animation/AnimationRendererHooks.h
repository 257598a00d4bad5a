// What animation asks of renderers and materials: the visibility and culling back-reference of
// a renderer, its material slots, and the material property setters that animated material
// curves write through. The renderer module installs the hooks, so animation works without
// depending on the rendering libraries; without them material curves do not bind and no
// renderer takes part in culling.
#pragma once

#include <string>

class Animation;
class Component;
class Object;

class AnimationRendererHooks
{
public:
    virtual ~AnimationRendererHooks() = default;

    // Renderers (components of class 25 or derived).
    virtual bool IsVisible(Component& renderer) = 0;
    // The animation that culls with the renderer; null when none.
    virtual Animation* GetCullingAnimation(Component& renderer) = 0;
    virtual void SetCullingAnimation(Component& renderer, Animation* animation) = 0;
    virtual int GetMaterialCount(Component& renderer) = 0;
    // Null for an empty slot.
    virtual Object* GetMaterial(Component& renderer, int index) = 0;
    // Stores the material into the slot and marks the renderer dirty.
    virtual void SetMaterial(Component& renderer, int index, Object* material) = 0;

    // Materials. The shader property ID of a property name; -1 when there is none.
    virtual int GetPropertyID(const std::string& name) = 0;
    // The renderer's own copy of the material (the same copy on later calls; a copy of the
    // default material for null).
    virtual Object* GetInstantiatedMaterial(Object* material, Component& renderer) = 0;
    virtual void SetFloat(Object& material, int propertyID, float value) = 0;
    // component: 0 to 3 of a colour or vector property.
    virtual void SetColorComponent(Object& material, int propertyID, int component, float value) = 0;
    // component: 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    virtual void SetTextureScaleOffsetComponent(Object& material, int propertyID, int component, float value) = 0;
    virtual void SetTextureRotation(Object& material, int propertyID, float value) = 0;
};

// Null while no renderer module is installed.
AnimationRendererHooks* GetAnimationRendererHooks();
void SetAnimationRendererHooks(AnimationRendererHooks* hooks);
