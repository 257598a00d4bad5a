// What the animation system asks of renderers and materials, answered by the renderer base:
// visibility and the culling-animation link of a renderer, its material slots, and the
// material property setters of animated material curves.
#pragma once

#include "Runtime/Animation/AnimationRendererHooks.h"

class RendererAnimationHooks final : public AnimationRendererHooks
{
public:
    bool IsVisible(Component& renderer) override;
    Animation* GetCullingAnimation(Component& renderer) override;
    void SetCullingAnimation(Component& renderer, Animation* animation) override;
    int GetMaterialCount(Component& renderer) override;
    Object* GetMaterial(Component& renderer, int index) override;
    void SetMaterial(Component& renderer, int index, Object* material) override;

    int GetPropertyID(const std::string& name) override;
    Object* GetInstantiatedMaterial(Object* material, Component& renderer) override;
    void SetFloat(Object& material, int propertyID, float value) override;
    void SetColorComponent(Object& material, int propertyID, int component, float value) override;
    void SetTextureScaleOffsetComponent(Object& material, int propertyID, int component, float value) override;
    void SetTextureRotation(Object& material, int propertyID, float value) override;
};

// The process-wide instance that the renderer class installs at start-up.
RendererAnimationHooks& GetRendererAnimationHooks();
