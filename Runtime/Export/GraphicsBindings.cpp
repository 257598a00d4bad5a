// Internal calls of VorixEngine.GL and VorixEngine.Graphics: immediate-mode primitives, the
// device matrices and their stacks, viewport and clears; meshes queued for this frame or drawn
// now with the script pass, screen-space textures, blits and vertex lights.
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/GraphicsBindings.h"
#include "Runtime/Export/MaterialBindings.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/GUI/GUITextureDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Most GL calls change the current device directly: vertices go between Begin and End, and
// matrices stay in force until they are replaced or popped. Meshes take one of two paths. Queued
// meshes become one-frame renderers handed to a camera or to the scene, while immediate meshes are
// drawn at once with the shader pass a script has set, and the device matrices are put back
// afterwards. Textures and blits are forwarded to the image drawing functions after their managed
// arguments are converted. Since the device is shared, code that changes its view must allow for
// the world matrix being reset with it.
GfxDevice& Device()
{
    return GetGfxDevice();
}

// GL.Begin's modes and the device's immediate primitives.
bool PrimitiveForMode(int32_t mode, GfxPrimitiveType& primitive)
{
    // Only the listed numbers are modes. Others, such as 0, 2, 3 or 6, return false and leave the
    // output untouched.
    switch (mode)
    {
    case 1:
        primitive = kPrimitiveLines;
        return true;
    case 4:
        primitive = kPrimitiveTriangles;
        return true;
    case 5:
        primitive = kPrimitiveTriangleStrip;
        return true;
    case 7:
        primitive = kPrimitiveQuads;
        return true;
    default:
        return false;
    }
}

// Null covers two cases, no render manager and a manager with no current camera, and callers treat
// them alike.
Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerIfExists();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// Draws the submesh (every submesh for -1) of the mesh at the object matrix with the script
// pass; the world and view matrices are restored afterwards.
void DrawMeshNow(MonoObject* managedMesh, const Matrix4x4f& matrix, int transformType, int32_t materialIndex)
{
    // The mesh is resolved before the pass is checked, so a dead mesh raises even when no pass has
    // been set.
    Mesh& mesh = *ScriptObjectTo<Mesh>(managedMesh);
    const ScriptPassState& pass = GetScriptPassState();
    if (pass.shader.Dereference() == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    // A pass can have a shader but no channels. There is then no vertex layout to draw with, and
    // the call ends without an error and before any matrix has changed.
    if (pass.channels == nullptr)
        return;
    GfxDevice& device = Device();
    // Both matrices are copied before the first change, because setting the view already
    // overwrites the world.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    // While a camera is current, its view replaces whatever a script has loaded. Without one, the
    // device's present view is used for the draw.
    if (Camera* camera = CurrentCamera())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    // Has to follow the view change, which would otherwise reset the object matrix just loaded.
    LoadObjectMatrix(matrix, transformType);
    // Any negative index takes the branch that draws the whole mesh, not only -1.
    if (materialIndex >= 0)
    {
        DrawMeshSubMesh(*pass.channels, mesh, materialIndex);
    }
    else
    {
        const int count = static_cast<int>(mesh.GetSubMeshCount());
        for (int i = 0; i < count; ++i)
            DrawMeshSubMesh(*pass.channels, mesh, i);
    }
    // Setting the view resets the world, so the world goes back last.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Queues a one-frame renderer on the record's camera, else on the scene for every camera.
template <class Arguments>
void QueueMesh(const Arguments& arguments, const Matrix4x4f& matrix, bool castShadows, bool receiveShadows)
{
    Mesh* mesh = ScriptObjectToOrNull<Mesh>(arguments.mesh);
    const auto material = PPtr<Vorix::Material>::FromInstanceID(ScriptObjectToInstanceID(arguments.material));
    // The managed property block holds its native record in a field, as managed GUI styles do.
    // Without a block the renderer receives null.
    const MaterialPropertyBlock* block =
        arguments.properties != nullptr
            ? static_cast<const MaterialPropertyBlock*>(GetManagedRecordField(arguments.properties))
            : nullptr;
    auto* renderer = new IntermediateRenderer(matrix, mesh, material, arguments.layer, castShadows, receiveShadows,
                                              arguments.submeshIndex, block);
    if (renderer == nullptr)
        return;
    Camera* camera = ScriptObjectToOrNull<Camera>(arguments.camera);
    // The renderer is handed over here and not deleted in this function. A null list is how a mesh
    // is addressed to the scene instead of to one camera.
    AddIntermediateRenderer(*renderer, camera != nullptr ? &camera->GetIntermediateRenderers() : nullptr);
}
} // namespace

void GL_Vertex3(float x, float y, float z)
{
    Device().ImmediateVertex(x, y, z);
}

void GL_INTERNAL_CALL_Vertex(const Vector3f* v)
{
    Device().ImmediateVertex(v->x, v->y, v->z);
}

void GL_INTERNAL_CALL_Color(const ColorRGBAf* c)
{
    Device().ImmediateColor(c->r, c->g, c->b, c->a);
}

void GL_INTERNAL_CALL_TexCoord(const Vector3f* v)
{
    // Sets the coordinate on all texture units at once and uses only x and y; the MultiTexCoord
    // calls address a single unit.
    Device().ImmediateTexCoordAll(v->x, v->y);
}

void GL_TexCoord2(float x, float y)
{
    Device().ImmediateTexCoordAll(x, y);
}

void GL_TexCoord3(float x, float y, float /*z*/)
{
    // The third coordinate is accepted for the managed signature but has no effect: (0.5, 1, 9)
    // acts like (0.5, 1).
    Device().ImmediateTexCoordAll(x, y);
}

void GL_MultiTexCoord2(int32_t unit, float x, float y)
{
    Device().ImmediateTexCoord(unit, x, y);
}

void GL_MultiTexCoord3(int32_t unit, float x, float y, float /*z*/)
{
    Device().ImmediateTexCoord(unit, x, y);
}

void GL_INTERNAL_CALL_MultiTexCoord(int32_t unit, const Vector3f* v)
{
    Device().ImmediateTexCoord(unit, v->x, v->y);
}

void GL_Begin(int32_t mode)
{
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    // The mode is checked before the device is touched, so an invalid one raises without a
    // primitive having been started.
    if (!PrimitiveForMode(mode, primitive))
        RaiseVorixException("Invalid mode for GL.Begin");
    Device().ImmediateBegin(primitive);
}

void GL_End()
{
    Device().ImmediateEnd();
}

void GL_LoadOrtho()
{
    LoadFullScreenOrtho(-1.0f, 100.0f, false);
}

void GL_LoadPixelMatrix()
{
    // The pixel rectangle comes from the current camera, so without one the call does nothing and
    // the loaded matrices stay.
    if (Camera* camera = CurrentCamera())
        LoadPixelMatrix(camera->GetPixelRect(), true, false);
}

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Edges are turned into an origin and a size. Left 0, right 800, bottom 0 and top 600 give a
    // rectangle at (0, 0) of 800 by 600; with bottom 600 and top 0 it starts at y 600 with height
    // -600, which turns the vertical axis over.
    LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), true, false);
}

void GL_INTERNAL_CALL_Viewport(const Rectf* pixelRect)
{
    SetGLViewport(*pixelRect);
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    Device().SetProjectionMatrix(*matrix);
}

void GL_LoadIdentity()
{
    // Only the world matrix becomes identity; the view and projection are not set here.
    Device().SetWorldMatrix(Matrix4x4f().SetIdentity());
}

void GL_INTERNAL_get_modelview(Matrix4x4f* value)
{
    Device().GetGLModelviewMatrix(*value);
}

void GL_INTERNAL_set_modelview(const Matrix4x4f* value)
{
    Device().SetWorldMatrix(*value);
}

// The device loads view times world, so the world is kept across the new view.
void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    GfxDevice& device = Device();
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetViewMatrix(*matrix);
    device.SetWorldMatrix(world);
}

void GL_PushMatrix()
{
    PushDeviceMatrices();
}

void GL_PopMatrix()
{
    PopDeviceMatrices();
}

void GL_SetRevertBackfacing(MonoBoolean revertBackFaces)
{
    Device().SetRevertBackfacing(revertBackFaces);
}

void GL_INTERNAL_CALL_Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBAf* backgroundColor)
{
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    // Depth and stencil are cleared together, so a script that clears depth also loses its stencil
    // contents.
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // Depth is cleared to 1 and stencil to 0. The color is passed in every case, but the flags
    // decide whether it is requested; with both arguments false the flags are 0.
    Device().Clear(flags, *backgroundColor, 1.0f, 0);
}

void GL_ClearWithSkybox(MonoBoolean clearDepth, MonoObject* camera)
{
    ScriptObjectTo<Camera>(camera)->ClearWithSkybox(clearDepth);
}

void GL_InvalidateState()
{
    // The matrices are pushed around the invalidation so that the pop can load them again; a
    // caller's transforms survive even though the device forgets its cached state.
    PushDeviceMatrices();
    Device().InvalidateState();
    PopDeviceMatrices();
}

void Graphics_Internal_DrawMeshTR(const ManagedDrawMeshTRArguments* arguments, MonoBoolean castShadows,
                                  MonoBoolean receiveShadows)
{
    Matrix4x4f matrix;
    // Built from position and rotation alone, so this form cannot scale a mesh; the matrix form
    // can.
    matrix.SetTRMatrix(arguments->position, arguments->rotation);
    QueueMesh(*arguments, matrix, castShadows, receiveShadows);
}

void Graphics_Internal_DrawMeshMatrix(const ManagedDrawMeshMatrixArguments* arguments, MonoBoolean castShadows,
                                      MonoBoolean receiveShadows)
{
    QueueMesh(*arguments, arguments->matrix, castShadows, receiveShadows);
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position,
                                                  const Quaternionf* rotation, int32_t materialIndex)
{
    Matrix4x4f matrix;
    matrix.SetTRMatrix(*position, *rotation);
    // Type 0 goes with a matrix of only rotation and translation, which leaves the length of
    // normals unchanged, so they need no renormalizing.
    DrawMeshNow(mesh, matrix, 0, materialIndex);
}

// A matrix may scale: normals are renormalized.
void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int32_t materialIndex)
{
    DrawMeshNow(mesh, *matrix, Transform::ScaleNonUniform, materialIndex);
}

void Graphics_DrawTexture(const ManagedDrawTextureArguments* arguments)
{
    DrawGUITexture(arguments->screenRect, ScriptObjectToOrNull<Texture>(arguments->texture), arguments->sourceRect,
                   arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                   arguments->color, ScriptObjectToOrNull<Vorix::Material>(arguments->material));
}

void Graphics_Blit(MonoObject* source, MonoObject* dest)
{
    BlitCopy(ScriptObjectToOrNull<Texture>(source), ScriptObjectToOrNull<RenderTexture>(dest));
}

void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* dest, MonoObject* material, int32_t pass)
{
    Vorix::Material* native = ScriptObjectToOrNull<Vorix::Material>(material);
    // The blit takes the material by reference, so null has to be stopped here. It is logged and
    // the blit skipped, without an exception for the script.
    if (native == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    BlitWithMaterial(ScriptObjectToOrNull<Texture>(source), ScriptObjectToOrNull<RenderTexture>(dest), *native, pass);
}

void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* dest, MonoObject* material, MonoArray* offsets)
{
    Vorix::Material* native = ScriptObjectToOrNull<Vorix::Material>(material);
    if (native == nullptr)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    // A missing offsets array counts as zero taps; the blit is still called, with a null pointer
    // for the pairs.
    const int taps = offsets != nullptr ? static_cast<int>(mono_array_length(offsets)) : 0;
    // The array of two-component vectors is read as a flat run of floats, so 4 taps cover 8 floats
    // and the count stays in pairs. The address is taken only for a non-empty array, since an
    // empty one has no element 0.
    const float* pairs =
        taps > 0 ? reinterpret_cast<const float*>(mono_array_addr_with_size(offsets, sizeof(Vector2f), 0)) : nullptr;
    BlitMultiTap(ScriptObjectToOrNull<Texture>(source), ScriptObjectToOrNull<RenderTexture>(dest), *native, taps,
                 pairs);
}

void Graphics_SetupVertexLights(MonoArray* lights)
{
    // A null array raises here, unlike the tap offsets above, while null entries inside the array
    // are accepted.
    if (lights == nullptr)
        RaiseNullReferenceException();
    const size_t count = mono_array_length(lights);
    std::vector<Light*> native(count, nullptr);
    // Each light keeps its index, and a null entry keeps its place: an array of a light, null and
    // another light is passed on with a count of 3 and a null pointer in the middle.
    for (size_t i = 0; i < count; ++i)
        native[i] = ScriptObjectToOrNull<Light>(mono_array_get(lights, MonoObject*, i));
    SetupVertexLights(static_cast<int>(count), native.data());
}
