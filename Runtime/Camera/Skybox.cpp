// The skybox component and the drawing of a skybox (six faces or one far plane) around a camera.
#include "Runtime/Camera/Skybox.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/IntShader.h"

namespace
{
// Written straight into the dynamic vertex chunk, so the field order and the tight packing of five
// floats must match the channels in kSkyChannels.
struct SkyVertex
{
    float x, y, z;
    float u, v;
};

// Four corners per face, faces in pass order +z, -z, +x, -x, +y, -y.
constexpr SkyVertex kSkyboxFaces[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};
constexpr int kFarPlaneFace = 1;
// Position and first texture coordinate.
constexpr uint32_t kSkyChannels = (1u << 0) | (1u << 3);

// Copies one face's four corners into a dynamic chunk and draws them with the given material pass.
// The face is skipped when no chunk is available or SetPass gives no channel bindings.
void DrawFace(Vorix::Material& material, int face, int pass)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kSkyChannels, 4, 0, kDrawQuads, &vertices, &indices))
        return;
    auto* out = static_cast<SkyVertex*>(vertices);
    for (int i = 0; i < 4; ++i)
        out[i] = kSkyboxFaces[face][i];
    // The chunk is released with the counts actually written, four vertices and no indices, before
    // it is drawn.
    vbo.ReleaseChunk(4, 0);
    if (const VertexChannelBindings* channels = material.SetPass(pass))
        vbo.DrawChunk(*channels);
}

// Depth runs to infinity so the sky is never clipped by the far plane.
Matrix4x4f SkyboxProjection(const Camera& camera, float skyNear)
{
    Matrix4x4f projection = Matrix4x4f::identity;
    if (!camera.GetOrthographic())
        projection.SetPerspectiveMatrix(camera.GetFov(), camera.GetAspect(), skyNear, camera.GetFar());
    // These three terms replace the depth mapping, so the camera's far distance has no effect.
    // With skyNear 0.01, a point 0.01 ahead gets z = 0.00999999 - 0.01999999 = -0.01 and w = 0.01,
    // depth -1; far points approach 0.999999, just short of 1.
    projection[10] = -0.999999f;
    projection[11] = -1.0f;
    projection[14] = -1.999999f * skyNear;
    return projection;
}

// Gives 0 without a shader, parsed form or subshader, which sends RenderSkybox to its single-quad
// branch.
int FirstSubShaderPassCount(const Vorix::Material& material)
{
    const Shader* shader = material.GetShader();
    const IntShader* parsed = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    return parsed->GetSubShaders().front()->GetPassCount();
}
} // namespace

void Skybox::SetMaterial(Vorix::Material* material)
{
    m_CustomSkybox = PPtr<Vorix::Material>(material);
    SetDirty();
}

void RenderSkybox(Vorix::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Held as copies, because the setters below overwrite the device's matrices.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const float skyNear = camera.GetNear() * 0.01f;
    const float skyFar = camera.GetFar() * 10.0f;
    Matrix4x4f world;
    world.SetScaleMatrix(Vector3f(skyFar, skyFar, skyFar));
    // Centring the cube on the camera keeps the sky at the same distance wherever the camera
    // moves.
    world.SetPosition(camera.GetCameraToWorldMatrix().GetPosition());
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(SkyboxProjection(camera, skyNear));

    // Pass i draws face i, so the table order must match the shader's pass order. Any other count
    // draws one quad with pass 0.
    if (FirstSubShaderPassCount(*material) == 6)
    {
        for (int face = 0; face < 6; ++face)
            DrawFace(*material, face, face);
    }
    else
    {
        // With no view rotation or translation, the quad stays at z = -skyFar straight ahead,
        // whichever way the camera turns.
        device.SetViewMatrix(Matrix4x4f::identity);
        Matrix4x4f scale;
        scale.SetScaleMatrix(Vector3f(skyFar, skyFar, skyFar));
        device.SetWorldMatrix(scale);
        DrawFace(*material, kFarPlaneFace, 0);
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetProjectionMatrix(savedProjection);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Skybox)
