// What the animation system asks of renderers and materials, answered by the renderer base:
// visibility and the culling-animation link of a renderer, its material slots, and the
// material property setters of animated material curves.
#pragma once

#include "Runtime/Animation/AnimationRendererHooks.h"

class RendererAnimationHooks
{
public:
    bool IsVisible(Component& renderer);
    Animation* GetCullingAnimation(Component& renderer);
    void SetCullingAnimation(Component& renderer, Animation* animation);
    int GetMaterialCount(Component& renderer);
    Object* GetMaterial(Component& renderer, int index);
    void SetMaterial(Component& renderer, int index, Object* material);

    int GetPropertyID(const std::string& name);
    Object* GetInstantiatedMaterial(Object* material, Component& renderer);
    void SetFloat(Object& material, int propertyID, float value);
    void SetColorComponent(Object& material, int propertyID, int component, float value);
    void SetTextureScaleOffsetComponent(Object& material, int propertyID, int component, float value);
    void SetTextureRotation(Object& material, int propertyID, float value);
};

// The process-wide instance that the renderer class installs at start-up.
RendererAnimationHooks& GetRendererAnimationHooks();
