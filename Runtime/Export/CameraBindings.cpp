// Internal calls of VorixEngine.Camera and VorixEngine.Skybox, and the camera getters of
// GameObject and Component: camera settings, point conversions and rays, the scene's cameras,
// and rendering on request into the screen or a render texture.
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns the managed self into the native camera for the instance calls below. The result is
// dereferenced at once, so self has to stand for a live camera; arguments that may be null go
// through ScriptObjectToOrNull instead.
Camera& CameraOf(MonoObject* self)
{
    return *ScriptObjectTo<Camera>(self);
}

// The render manager's lists hold instance IDs rather than pointers, so each entry is resolved to
// an object here and then cast to Camera.
Camera* CameraWithID(int32_t instanceID)
{
    return dynamic_pptr_cast<Camera*>(InstanceIDToObject(instanceID));
}

// Writes one wrapper per camera, starting at index, and leaves index just past the last one
// written. Because index is passed by reference, a second call continues where the first stopped:
// with 2 cameras in the first list and 1 in the second, the calls fill slots 0 and 1, then slot 2.
// There is no bounds check against the array, so the caller must size it for all the lists it
// appends.
void AppendWrappers(MonoArray* array, const RenderManager::CameraList& cameras, size_t& index)
{
    for (int32_t instanceID : cameras)
        mono_array_setref(array, index++, GetOrCreateManagedWrapper(CameraWithID(instanceID)));
}

// Common path of the three render calls below, which differ only in the flags, shader and tag they
// pass. A null shader is handed on as null, and a null tag becomes an empty string, because the
// camera takes the tag as a std::string and a null MonoString must not reach the conversion.
void StandaloneRender(MonoObject* self, int flags, MonoObject* shader, MonoString* tag)
{
    Camera& camera = CameraOf(self);
    const std::string replacementTag = tag != nullptr ? ManagedStringToString(tag) : std::string();
    camera.StandaloneRender(flags, ScriptObjectToOrNull<Shader>(shader), replacementTag);
}
} // namespace

float Camera_get_fieldOfView(MonoObject* self)
{
    return CameraOf(self).GetFov();
}

void Camera_set_fieldOfView(MonoObject* self, float value)
{
    CameraOf(self).SetFov(value);
}

float Camera_get_nearClipPlane(MonoObject* self)
{
    return CameraOf(self).GetNear();
}

void Camera_set_nearClipPlane(MonoObject* self, float value)
{
    CameraOf(self).SetNear(value);
}

float Camera_get_farClipPlane(MonoObject* self)
{
    return CameraOf(self).GetFar();
}

void Camera_set_farClipPlane(MonoObject* self, float value)
{
    CameraOf(self).SetFar(value);
}

// Returns the path as it is set on the camera. Camera_get_actualRenderingPath asks a different
// native getter, so the two values need not agree.
int32_t Camera_get_renderingPath(MonoObject* self)
{
    return CameraOf(self).GetRenderingPathSetting();
}

void Camera_set_renderingPath(MonoObject* self, int32_t value)
{
    CameraOf(self).SetRenderingPath(value);
}

int32_t Camera_get_actualRenderingPath(MonoObject* self)
{
    return CameraOf(self).GetRenderingPath();
}

float Camera_get_orthographicSize(MonoObject* self)
{
    return CameraOf(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(MonoObject* self, float value)
{
    CameraOf(self).SetOrthographicSize(value);
}

MonoBoolean Camera_get_orthographic(MonoObject* self)
{
    return CameraOf(self).GetOrthographic();
}

void Camera_set_orthographic(MonoObject* self, MonoBoolean value)
{
    CameraOf(self).SetOrthographic(value);
}

float Camera_get_depth(MonoObject* self)
{
    return CameraOf(self).GetDepth();
}

void Camera_set_depth(MonoObject* self, float value)
{
    CameraOf(self).SetDepth(value);
}

float Camera_get_aspect(MonoObject* self)
{
    return CameraOf(self).GetAspect();
}

void Camera_set_aspect(MonoObject* self, float value)
{
    CameraOf(self).SetAspect(value);
}

// The mask is unsigned in native code and a signed int in managed code. The cast keeps all 32
// bits, so a mask with every layer set, 0xFFFFFFFF, reaches scripts as -1.
int32_t Camera_get_cullingMask(MonoObject* self)
{
    return static_cast<int32_t>(CameraOf(self).GetCullingMask());
}

// Reverses the cast of the getter: a script that passes -1 sets 0xFFFFFFFF, and bit 31 alone
// arrives as the smallest int and becomes 0x80000000.
void Camera_set_cullingMask(MonoObject* self, int32_t value)
{
    CameraOf(self).SetCullingMask(static_cast<uint32_t>(value));
}

// Struct properties such as this one are returned through a pointer the managed side supplies,
// which is written without a null check.
void Camera_INTERNAL_get_backgroundColor(MonoObject* self, ColorRGBAf* value)
{
    *value = CameraOf(self).GetBackgroundColor();
}

void Camera_INTERNAL_set_backgroundColor(MonoObject* self, const ColorRGBAf* value)
{
    CameraOf(self).SetBackgroundColor(*value);
}

// Works on the normalized viewport rectangle, while the pixelRect pair below works on the
// rectangle in pixels.
void Camera_INTERNAL_get_rect(MonoObject* self, Rectf* value)
{
    *value = CameraOf(self).GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(MonoObject* self, const Rectf* value)
{
    CameraOf(self).SetNormalizedViewportRect(*value);
}

void Camera_INTERNAL_get_pixelRect(MonoObject* self, Rectf* value)
{
    *value = CameraOf(self).GetPixelRect();
}

void Camera_INTERNAL_set_pixelRect(MonoObject* self, const Rectf* value)
{
    CameraOf(self).SetPixelRect(*value);
}

MonoObject* Camera_get_targetTexture(MonoObject* self)
{
    return GetOrCreateManagedWrapper(CameraOf(self).GetTargetTexture());
}

// Null is a valid value here and is passed on as a null target, so a script can remove the render
// texture.
void Camera_set_targetTexture(MonoObject* self, MonoObject* value)
{
    CameraOf(self).SetTargetTexture(ScriptObjectToOrNull<RenderTexture>(value));
}

// Read from the same rectangle as pixelRect, so width and height always match that property. The
// value stays a float and is not rounded.
float Camera_get_pixelWidth(MonoObject* self)
{
    return CameraOf(self).GetPixelRect().width;
}

float Camera_get_pixelHeight(MonoObject* self)
{
    return CameraOf(self).GetPixelRect().height;
}

void Camera_INTERNAL_get_cameraToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraOf(self).GetCameraToWorldMatrix();
}

void Camera_INTERNAL_get_worldToCameraMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraOf(self).GetWorldToCameraMatrix();
}

void Camera_INTERNAL_set_worldToCameraMatrix(MonoObject* self, const Matrix4x4f* value)
{
    CameraOf(self).SetWorldToCameraMatrix(*value);
}

void Camera_INTERNAL_CALL_ResetWorldToCameraMatrix(MonoObject* self)
{
    CameraOf(self).ResetWorldToCameraMatrix();
}

void Camera_INTERNAL_get_projectionMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = CameraOf(self).GetProjectionMatrix();
}

void Camera_INTERNAL_set_projectionMatrix(MonoObject* self, const Matrix4x4f* value)
{
    CameraOf(self).SetProjectionMatrix(*value);
}

void Camera_INTERNAL_CALL_ResetProjectionMatrix(MonoObject* self)
{
    CameraOf(self).ResetProjectionMatrix();
}

void Camera_INTERNAL_CALL_ResetAspect(MonoObject* self)
{
    CameraOf(self).ResetAspect();
}

void Camera_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    *value = CameraOf(self).GetVelocity();
}

// The flags are unsigned in native code, so both accessors cast and leave the bits unchanged.
int32_t Camera_get_clearFlags(MonoObject* self)
{
    return static_cast<int32_t>(CameraOf(self).GetClearFlags());
}

void Camera_set_clearFlags(MonoObject* self, int32_t value)
{
    CameraOf(self).SetClearFlags(static_cast<uint32_t>(value));
}

Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).WorldToScreenPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).WorldToViewportPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ViewportToWorldPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ScreenToWorldPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ScreenToViewportPoint(*position);
}

Vector3f Camera_INTERNAL_CALL_ViewportToScreenPoint(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ViewportToScreenPoint(*position);
}

// Just x and y select the ray; z is dropped before the native call. A position of (0.5, 0.5, 7)
// therefore gives the same ray as (0.5, 0.5, 0).
Ray Camera_INTERNAL_CALL_ViewportPointToRay(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ViewportPointToRay(Vector2f(position->x, position->y));
}

// As with the viewport version, z of the position has no effect on the ray.
Ray Camera_INTERNAL_CALL_ScreenPointToRay(MonoObject* self, const Vector3f* position)
{
    return CameraOf(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

MonoObject* Camera_get_main()
{
    return GetOrCreateManagedWrapper(FindMainCamera());
}

MonoObject* Camera_get_current()
{
    // Asks for the manager only if there is one, so reading the current camera is also valid
    // before a render manager exists; the wrapper call then receives null.
    RenderManager* manager = GetRenderManagerIfExists();
    return GetOrCreateManagedWrapper(manager != nullptr ? manager->GetCurrentCamera() : nullptr);
}

// Builds a new array on each call, with the screen cameras first and the offscreen cameras after
// them. Camera_GetAllCamerasInto uses the same order but fills an array the caller already has.
MonoArray* Camera_get_allCameras()
{
    const RenderManager& manager = GetRenderManager();
    const RenderManager::CameraList& screen = manager.GetScreenCameras();
    const RenderManager::CameraList& offscreen = manager.GetOffscreenCameras();
    // The length must be the sum of both lists, since AppendWrappers writes without checking
    // bounds. With 2 screen cameras and 1 offscreen camera the array has 3 slots.
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineAssembly().GetClassForClassID(ClassID::Camera),
                                      screen.size() + offscreen.size());
    size_t index = 0;
    AppendWrappers(array, screen, index);
    AppendWrappers(array, offscreen, index);
    return array;
}

// Fills the caller's array as far as it reaches and returns the number of cameras in both lists,
// not the number written. With 3 cameras and an array of 2, slots 0 and 1 are set and 3 is
// returned, which tells the caller how much room is needed. With an array of 5, slots 3 and 4 keep
// their old contents, so callers must stop at the returned count.
int32_t Camera_GetAllCamerasInto(MonoArray* cameras)
{
    const RenderManager& manager = GetRenderManager();
    // A null array counts as capacity 0: nothing is written, and the call just reports the count.
    const size_t capacity = cameras != nullptr ? mono_array_length(cameras) : 0;
    size_t count = 0;
    // The braces hold pointers to the two lists, so both are walked in order without being copied.
    for (const RenderManager::CameraList* list : {&manager.GetScreenCameras(), &manager.GetOffscreenCameras()})
    {
        for (int32_t instanceID : *list)
        {
            // The test guards the write alone. The increment stays outside it so that cameras
            // which do not fit are still counted.
            if (count < capacity)
                mono_array_setref(cameras, count, GetOrCreateManagedWrapper(CameraWithID(instanceID)));
            ++count;
        }
    }
    return static_cast<int32_t>(count);
}

// Takes the size from the screen manager and not from a camera, so no self is needed. The
// conversion to float matches the type of the pixel sizes above.
float Camera_GetScreenWidth()
{
    return static_cast<float>(GetScreenManager().GetWidth());
}

float Camera_GetScreenHeight()
{
    return static_cast<float>(GetScreenManager().GetHeight());
}

void Camera_INTERNAL_CALL_DoClear(MonoObject* self)
{
    CameraOf(self).Clear();
}

// Renders with no replacement shader; the two nulls become a null shader and an empty tag in
// StandaloneRender.
void Camera_Render(MonoObject* self)
{
    StandaloneRender(self, Camera::kRenderFlagSetupTarget, nullptr, nullptr);
}

// The shader and tag travel with this one render request and do not go through
// SetReplacementShader, which is how Camera_SetReplacementShader hands them to the camera.
void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* replacementTag)
{
    StandaloneRender(self, Camera::kRenderFlagSetupTarget, shader, replacementTag);
}

// A null shader together with a null tag leads to exactly the same native call as
// Camera_INTERNAL_CALL_ResetReplacementShader.
void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* replacementTag)
{
    Camera& camera = CameraOf(self);
    const std::string tag = replacementTag != nullptr ? ManagedStringToString(replacementTag) : std::string();
    camera.SetReplacementShader(ScriptObjectToOrNull<Shader>(shader), tag);
}

void Camera_INTERNAL_CALL_ResetReplacementShader(MonoObject* self)
{
    CameraOf(self).SetReplacementShader(nullptr, std::string());
}

void Camera_RenderDontRestore(MonoObject* self)
{
    // Combines the flag used by Camera_Render with the one that leaves the render state as the
    // render set it, so the caller must expect changed state afterwards.
    StandaloneRender(self, Camera::kRenderFlagSetupTarget | Camera::kRenderFlagDontRestoreState, nullptr, nullptr);
}

// The camera is an ordinary argument here and may be null. A camera is made current through its
// own SetupCurrent; null instead clears both the current camera and the active render texture.
void Camera_SetupCurrent(MonoObject* camera)
{
    if (Camera* native = ScriptObjectToOrNull<Camera>(camera))
    {
        native->SetupCurrent();
        // Without this return the reset below would at once undo the setup.
        return;
    }
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, -1);
}

// The face mask is handed on unchanged, and the result is that of the native render. A null
// texture logs an error and returns false, so a script gets a failure value instead of an
// exception.
MonoBoolean Camera_Internal_RenderToCubemapRT(MonoObject* self, MonoObject* renderTexture, int32_t faceMask)
{
    Camera& camera = CameraOf(self);
    RenderTexture* texture = ScriptObjectToOrNull<RenderTexture>(renderTexture);
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    return camera.RenderToCubemap(texture, faceMask);
}

// Only ARGB32 and RGB24 cube maps can take the faces read back from a render. This device
// keeps no cube-map textures (the device only logs their uploads), so a cube map of either
// format still has no face to read a render back into.
MonoBoolean Camera_Internal_RenderToCubemapTexture(MonoObject* self, MonoObject* cubemap, int32_t /*faceMask*/)
{
    CameraOf(self);
    const Cubemap* texture = ScriptObjectToOrNull<Cubemap>(cubemap);
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    // The format decides just whether an error is logged; the result is false either way.
    const TextureFormat format = texture->GetTextureFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
        ErrorString("Unsupported cubemap format - needs to be ARGB32 or RGB24");
    return false;
}

// Returns a fresh copy of the distances. Changing an element of the returned array does not affect
// the camera; the script has to assign the whole array back through the setter.
MonoArray* Camera_get_layerCullDistances(MonoObject* self)
{
    const float* distances = CameraOf(self).GetLayerCullDistances();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), Camera::kLayerCount);
    // Plain floats hold no object references, so the block can be copied in one go, unlike the
    // wrapper arrays above, which need mono_array_setref to tell the garbage collector about each
    // store.
    std::memcpy(mono_array_addr_with_size(array, sizeof(float), 0), distances, sizeof(float) * Camera::kLayerCount);
    return array;
}

// Both checks must stay ahead of the native call, which gets a bare pointer without a length. The
// code relies on the raise functions not returning, because the lines after them use the array.
void Camera_set_layerCullDistances(MonoObject* self, MonoArray* value)
{
    Camera& camera = CameraOf(self);
    if (value == nullptr)
        RaiseNullReferenceException();
    // The length must match exactly: 31 floats would let the camera read past the end, and 33 are
    // refused as well, rather than cut short.
    if (mono_array_length(value) != static_cast<uintptr_t>(Camera::kLayerCount))
        RaiseVorixException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    camera.SetLayerCullDistances(reinterpret_cast<const float*>(mono_array_addr_with_size(value, sizeof(float), 0)));
}

// A null source leaves this camera as it is.
void Camera_CopyFrom(MonoObject* self, MonoObject* other)
{
    Camera& camera = CameraOf(self);
    if (Camera* source = ScriptObjectToOrNull<Camera>(other))
        camera.CopyFrom(*source);
}

int32_t Camera_get_depthTextureMode(MonoObject* self)
{
    return CameraOf(self).GetDepthTextureMode();
}

void Camera_set_depthTextureMode(MonoObject* self, int32_t value)
{
    CameraOf(self).SetDepthTextureMode(value);
}

MonoBoolean Camera_IsFiltered(MonoObject* self, MonoObject* /*gameObject*/)
{
    CameraOf(self);
    return true;
}

MonoObject* Skybox_get_material(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<Skybox>(self)->GetMaterial());
}

// A null material is accepted and passed on as null, whereas self must be a live skybox because it
// is dereferenced directly.
void Skybox_set_material(MonoObject* self, MonoObject* value)
{
    ScriptObjectTo<Skybox>(self)->SetMaterial(ScriptObjectToOrNull<Vorix::Material>(value));
}

MonoObject* GameObject_get_camera(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Camera);
}

// Goes from the component to its game object first and then does the same lookup as
// GameObject_get_camera, so both give the same answer for one object.
MonoObject* Component_get_camera(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Camera);
}
