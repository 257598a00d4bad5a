// The skybox component: a camera's own skybox material, used instead of the level's when the
// component is enabled and has one; and the drawing of a skybox around a camera.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

class Camera;

class Skybox : public Behaviour
{
    VORIX_OBJECT_CLASS(Skybox, Behaviour)

public:
    Skybox(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}

    // A skybox joins no manager: the camera looks it up.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Null when unset or not loadable.
    Vorix::Material* GetMaterial() const { return m_CustomSkybox; }
    void SetMaterial(Vorix::Material* material);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    PPtr<Vorix::Material> m_CustomSkybox;
};

template <class TransferFunction> inline void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 2048);
}

// Draws the material as a skybox around the camera: six textured faces when the shader's first
// sub-shader has six passes, else one far plane with pass 0. The device matrices are restored.
void RenderSkybox(Vorix::Material* material, const Camera& camera);
