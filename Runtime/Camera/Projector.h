// The projector component: casts its material onto the renderers inside its own frustum
// (perspective or orthographic) that the current camera also sees, drawn at its material's
// render queue as a renderable of the render manager.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>

class Projector : public Behaviour, public Renderable
{
    VORIX_OBJECT_CLASS(Projector, Behaviour)

public:
    // The queue used without a material and instead of the opaque default queue, so the
    // projection lands on the opaque geometry already drawn.
    static constexpr int kDefaultRenderQueue = 2501;

    Projector(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    ~Projector() override;

    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable() override { Render(); }

    // Draws the renderers inside both frustums with the material, once per pass.
    void Render();
    void GetProjectionMatrix(Matrix4x4f& out) const;
    // The queue the projector registers at: its material's, 2501 for none or for queue 2000.
    int GetRenderQueue() const;

    // The three texture-space matrices before a renderer's world matrix is applied: world to
    // projector texture coordinates, to distance over far, and to 0..1 between near and far.
    void GetTextureSpaceMatrices(Matrix4x4f& projection, Matrix4x4f& distance, Matrix4x4f& clip) const;
    // The projector's world-to-clip matrix, looking along its transform's +z axis.
    Matrix4x4f GetViewProjectionMatrix() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value);
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value);
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers);
    PPtr<Vorix::Material> GetMaterial() const { return m_Material; }
    // Takes effect in the render queue when the projector is next registered.
    void SetMaterial(PPtr<Vorix::Material> material) { m_Material = material; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    // Vertical, in degrees.
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Vorix::Material> m_Material;
    CameraLayerMask m_IgnoreLayers{0u};
};

template <class TransferFunction> inline void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", 2048);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", 2048);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", 2048);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}
