// The render manager's camera lists, camera rendering, renderables and "OnRenderObject" calls.
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Graphics/RenderTextureHooks.h"

#include <algorithm>
#include <string>

namespace
{
// Keeps the cameras as instance IDs in two depth-sorted lists, one for cameras with a target
// texture and one for the screen, and renders a list by culling and drawing each enabled camera in
// turn. Changes made while a list is being walked go to two waiting lists, which
// ApplyPendingCameraChanges feeds back through RemoveCamera and AddCamera afterwards. An ID is
// resolved at each use, so a destroyed camera shows up as null and not as a dangling pointer. The
// manager also installs hooks that report the current camera's size and viewport, and keeps the
// renderables and the "OnRenderObject" behaviours.
Camera* ResolveCamera(int32_t instanceID)
{
    return dynamic_cast<Camera*>(InstanceIDToObject(instanceID));
}

void EraseAll(RenderManager::CameraList& list, int32_t instanceID)
{
    list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
}

// The temporary-buffer pool sizes "-1" requests by the camera being rendered.
bool CurrentCameraPixelSize(float& width, float& height)
{
    RenderManager* manager = GetRenderManagerIfExists();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Without a manager or a current camera the outputs stay untouched, so the caller must check
    // the result before using them.
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetPixelRect();
    width = rect.width;
    height = rect.height;
    return true;
}

// Making the screen the target restores the viewport of the camera being set up.
void CurrentScreenViewport(int viewport[4])
{
    const int* current = GetRenderManager().GetCurrentViewport();
    // The flip works in place, so it is given a copy and the stored viewport keeps its own
    // orientation.
    int rect[4] = {current[0], current[1], current[2], current[3]};
    FlipRectForScreen(rect);
    std::copy(rect, rect + 4, viewport);
}
} // namespace

RenderManager::RenderManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
    RenderTextureHooks& hooks = GetRenderTextureHooks();
    hooks.cameraPixelSize = &CurrentCameraPixelSize;
    hooks.screenViewport = &CurrentScreenViewport;
}

RenderManager::~RenderManager()
{
    // The hooks are shared by all managers. They are cleared only when this manager holds the
    // context slot or the slot is empty, so destroying a spare manager does not cut off the
    // registered one.
    if (GetManagerContext().m_Managers[ManagerContext::kRenderManager] == this ||
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] == nullptr)
    {
        GetRenderTextureHooks().Clear();
    }
    m_OnRenderObjects.Clear();
}

RenderManagerHooks& GetRenderManagerHooks()
{
    static RenderManagerHooks hooks;
    return hooks;
}

void RenderManager::AddCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    if (m_Rendering)
    {
        // The latest request wins: adding cancels a waiting removal, and RemoveCamera cancels a
        // waiting addition in the same way. An ID queued twice still ends up listed once, because
        // applying it erases the old entries first.
        EraseAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    // Erasing from both camera lists first makes a repeated call a move, which is how a camera
    // with a new depth or target texture finds its new place.
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    EraseAll(m_ScreenCameras, id);
    EraseAll(m_OffscreenCameras, id);

    CameraList& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_ScreenCameras;
    const float depth = camera.GetDepth();
    // The search stops at the first camera with a greater depth, so equal depths keep the order in
    // which they were added. With depths 0, 1, 2 listed, another 1 goes between 1 and 2. IDs that
    // no longer resolve are passed over.
    auto position = std::find_if(list.begin(), list.end(), [depth](int32_t other) {
        const Camera* listed = ResolveCamera(other);
        return listed != nullptr && listed->GetDepth() > depth;
    });
    list.insert(position, id);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    EraseAll(m_CamerasToAdd, id);
    EraseAll(m_CamerasToRemove, id);
    if (m_Rendering)
    {
        m_CamerasToRemove.push_back(id);
        return;
    }
    EraseAll(m_ScreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    // The current camera must not keep pointing at a removed one, so the first screen camera takes
    // over, or null when there is none.
    if (m_CurrentCamera == &camera)
        m_CurrentCamera = m_ScreenCameras.empty() ? nullptr : ResolveCamera(m_ScreenCameras.front());
}

void RenderManager::ApplyPendingCameraChanges()
{
    CameraList removals;
    // The list is swapped into a local because RemoveCamera erases from m_CamerasToRemove, which
    // would upset a walk over the member itself. The additions below are swapped out for the same
    // reason.
    removals.swap(m_CamerasToRemove);
    for (int32_t id : removals)
    {
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(*camera);
        else
        {
            // A destroyed camera: its ID is dropped from every list.
            EraseAll(m_ScreenCameras, id);
            EraseAll(m_OffscreenCameras, id);
        }
    }
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    for (int32_t id : additions)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(*camera);
}

void RenderManager::RenderCameraList(const CameraList& cameras)
{
    m_Rendering = true;
    // Additions and removals wait for the end, so the list does not change while walked.
    for (int32_t id : cameras)
    {
        Camera* camera = ResolveCamera(id);
        // Set before culling, so code that runs during Cull or Render finds this camera through
        // GetCurrentCamera. It is not restored after the loop.
        m_CurrentCamera = camera;
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        camera->Cull(false);
        // An "OnPreCull" handler may have disabled the camera.
        if (camera->GetEnabled())
            camera->Render(Camera::kRenderFlagSetupTarget, nullptr, std::string());
    }
    // The flag has to drop before the changes are applied; otherwise AddCamera and RemoveCamera
    // would only queue them again.
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderOffscreenCameras()
{
    RenderCameraList(m_OffscreenCameras);
}

void RenderManager::RenderCameras()
{
    RenderCameraList(m_ScreenCameras);
}

void RenderManager::AddRenderable(Renderable& renderable, int queue)
{
    // A multimap inserts after the entries of an equal key.
    m_Renderables.insert(std::make_pair(queue, &renderable));
}

void RenderManager::RemoveRenderable(Renderable& renderable)
{
    // The map is keyed by queue and not by object, so the whole of it is searched and every
    // registration of this renderable goes.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == &renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::InvokeOnRenderObject()
{
    if (m_OnRenderObjects.IsEmpty())
        return;
    // Each behaviour goes back to the manager's list before its call, so one removed during a
    // call is simply gone and one added meanwhile waits for the next pass.
    ListHead<Behaviour> pending;
    pending.Swap(m_OnRenderObjects);
    // Each step takes one node out of the pending list, so the loop ends, and pushing to the back
    // keeps the behaviours in their order.
    while (ListNode<Behaviour>* node = pending.Front())
    {
        m_OnRenderObjects.PushBack(*node);
        Behaviour* behaviour = node->GetData();
        if (behaviour != nullptr)
            GetRenderManagerHooks().onRenderObject(*behaviour);
    }
}

void RenderManager::SetCurrentViewport(const int viewport[4])
{
    std::copy(viewport, viewport + 4, m_CurrentViewport);
}

void RenderManager::SetWindowRect(const Rectf& rect, const Rectf* second)
{
    m_WindowRect = rect;
    m_SecondWindowRect = second != nullptr ? *second : rect;
    // Only screen cameras are refreshed; the offscreen list is left alone.
    for (int32_t id : m_ScreenCameras)
        if (Camera* camera = ResolveCamera(id))
            camera->UpdateImplicitAspect();
}

RenderManager& GetRenderManager()
{
    return *static_cast<RenderManager*>(GetManagerFromContext(ManagerContext::kRenderManager));
}

RenderManager* GetRenderManagerIfExists()
{
    return static_cast<RenderManager*>(GetManagerFromContext(ManagerContext::kRenderManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(RenderManager)
