// The animation system's view of renderers and materials.
#include "Runtime/Camera/RendererAnimationHooks.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Animation hands over only components of the renderer class or below.
Renderer* AsRenderer(Component& component)
{
    // The cast gives null for a component of another class, so the hooks that use it test the
    // result first.
    return dynamic_pptr_cast<Renderer*>(&component);
}

Vorix::Material* AsMaterial(Object* object)
{
    return dynamic_pptr_cast<Vorix::Material*>(object);
}
} // namespace

// Asks the renderer's inherited IsVisible, which is separate from GetVisibleFlag and the m_Visible
// flag behind it.
bool RendererAnimationHooks::IsVisible(Component& renderer)
{
    const Renderer* target = AsRenderer(renderer);
    return target != nullptr && target->IsVisible();
}

Animation* RendererAnimationHooks::GetCullingAnimation(Component& renderer)
{
    const Renderer* target = AsRenderer(renderer);
    // Null can mean either that no animation is linked or that the component is not a renderer.
    return target != nullptr ? target->GetCullingAnimation() : nullptr;
}

void RendererAnimationHooks::SetCullingAnimation(Component& renderer, Animation* animation)
{
    // The renderer stores the bare pointer and takes no ownership; passing null clears the link.
    if (Renderer* target = AsRenderer(renderer))
        target->SetCullingAnimation(animation);
}

int RendererAnimationHooks::GetMaterialCount(Component& renderer)
{
    Renderer* target = AsRenderer(renderer);
    return target != nullptr ? target->GetMaterialCount() : 0;
}

Object* RendererAnimationHooks::GetMaterial(Component& renderer, int index)
{
    Renderer* target = AsRenderer(renderer);
    // Renderer::GetMaterial indexes its vector unchecked, so the range is tested here: with two
    // materials, 0 and 1 pass while -1 and 2 give null.
    if (target == nullptr || index < 0 || index >= target->GetMaterialCount())
        return nullptr;
    return target->GetMaterial(index).Dereference();
}

void RendererAnimationHooks::SetMaterial(Component& renderer, int index, Object* material)
{
    Renderer* target = AsRenderer(renderer);
    // An index outside the current slots is ignored; the list does not grow to fit it.
    if (target == nullptr || index < 0 || index >= target->GetMaterialCount())
        return;
    // An object that is not a material casts to null, so the slot is overwritten with a null
    // reference rather than left unchanged.
    target->SetMaterial(PPtr<Vorix::Material>(AsMaterial(material)), index);
}

int RendererAnimationHooks::GetPropertyID(const std::string& name)
{
    // The setters below take this number as propertyID, so a name can be resolved once and reused.
    return FastPropertyName(name.c_str()).index;
}

Object* RendererAnimationHooks::GetInstantiatedMaterial(Object* material, Component& renderer)
{
    // The component is passed on without the renderer cast; only the material is converted.
    return Vorix::Material::GetInstantiatedMaterial(AsMaterial(material), &renderer, true);
}

void RendererAnimationHooks::SetFloat(Object& material, int propertyID, float value)
{
    if (Vorix::Material* target = AsMaterial(&material))
        target->SetFloat(propertyID, value);
}

void RendererAnimationHooks::SetColorComponent(Object& material, int propertyID, int component, float value)
{
    if (Vorix::Material* target = AsMaterial(&material))
        target->SetColorComponent(propertyID, component, value);
}

void RendererAnimationHooks::SetTextureScaleOffsetComponent(Object& material, int propertyID, int component,
                                                            float value)
{
    if (Vorix::Material* target = AsMaterial(&material))
        target->SetTextureScaleOffsetComponent(propertyID, component, value);
}

void RendererAnimationHooks::SetTextureRotation(Object& material, int propertyID, float value)
{
    if (Vorix::Material* target = AsMaterial(&material))
        target->SetTextureRotation(propertyID, value);
}

RendererAnimationHooks& GetRendererAnimationHooks()
{
    // Built on the first call and shared from then on; the class has no data members, so callers
    // share no state through it.
    static RendererAnimationHooks hooks;
    return hooks;
}
