// The render manager: the cameras in depth order (offscreen cameras in their own list), the
// camera being rendered, the window rectangle cameras take their aspect from, the renderables
// that draw at a render queue and the script behaviours that handle "OnRenderObject".
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/HookTable.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <map>
#include <vector>

class Behaviour;
class Camera;
class Renderable;

// What the render manager asks of the script bridge, which owns the behaviours' scripts and
// fills it when the runtime starts.
struct RenderManagerHooks : HookTable
{
    RenderManagerHooks() : HookTable("RenderManagerHooks") {}

    // Runs one behaviour's "OnRenderObject" (its first-call step first).
    Hook<void(Behaviour& behaviour)> onRenderObject{*this, "onRenderObject"};
};
RenderManagerHooks& GetRenderManagerHooks();

class RenderManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(RenderManager, GlobalGameManager)

public:
    using CameraList = std::vector<int32_t>;
    // Equal queues keep the order of registration.
    using Renderables = std::multimap<int, Renderable*>;

    RenderManager(BaseAllocator* allocator, ObjectCreationMode mode);
    ~RenderManager() override;

    // While a camera list is being rendered, additions and removals wait for its end.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void ApplyPendingCameraChanges();
    // The player loop renders the offscreen cameras first, then the screen cameras.
    void RenderOffscreenCameras();
    void RenderCameras();

    void AddRenderable(Renderable& renderable, int queue);
    void RemoveRenderable(Renderable& renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // The behaviour's node joins the list of behaviours whose script handles "OnRenderObject";
    // unlinking the node leaves it.
    void AddOnRenderObject(ListNode<Behaviour>& node) { m_OnRenderObjects.PushBack(node); }
    void InvokeOnRenderObject();

    // rect is (0, 0, width, height) for the current orientation; second, when given, the
    // unrotated one. Screen cameras refresh their implicit aspect.
    void SetWindowRect(const Rectf& rect, const Rectf* second = nullptr);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const Rectf& GetSecondWindowRect() const { return m_SecondWindowRect; }
    Rectf GetWindowSizeRect() const { return Rectf(0.0f, 0.0f, m_WindowRect.width, m_WindowRect.height); }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    // The temporary render texture of the last grab pass (0 when none), held until the next.
    int32_t GetGrabTextureID() const { return m_GrabTextureID; }
    void SetGrabTextureID(int32_t instanceID) { m_GrabTextureID = instanceID; }
    // The rounded screen viewport of the camera being set up (x, y, width, height).
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    const CameraList& GetScreenCameras() const { return m_ScreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsRendering() const { return m_Rendering; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    void RenderCameraList(const CameraList& cameras);

    Camera* m_CurrentCamera = nullptr;
    int32_t m_GrabTextureID = 0;
    CameraList m_ScreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_Rendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    Rectf m_SecondWindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    Renderables m_Renderables;
    ListHead<Behaviour> m_OnRenderObjects;
};

// The render manager of the manager context (slot 6); the slot is not checked.
RenderManager& GetRenderManager();
// Null while the slot is empty.
RenderManager* GetRenderManagerIfExists();
