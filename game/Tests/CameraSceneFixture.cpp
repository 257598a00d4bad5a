// The game script scene with a camera's managers and a finger on the screen.
#include "game/Tests/CameraSceneFixture.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
constexpr int32_t kPrimaryButtonKey = 323;
// TearDown destroys and clears just these slots, so a manager that SetUp installs must be listed
// here too. The order is the reverse of SetUp's.
constexpr int kCameraManagerSlots[] = {ManagerContext::kRenderManager, ManagerContext::kRenderSettings,
                                       ManagerContext::kScene};

// The cast is unchecked, so classID has to name Manager's own class. The slot keeps a raw pointer
// until TearDown destroys the object.
template <class Manager> Manager* Install(int slot, int32_t classID)
{
    auto* manager = static_cast<Manager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[slot] = manager;
    return manager;
}
} // namespace

void CameraSceneFixture::SetUp()
{
    GameScriptFixture::SetUp();
    Install<Vorix::Scene>(ManagerContext::kScene, ClassID::Scene)->PostLoadAwake(kAwakeDefault);
    Install<RenderSettings>(ManagerContext::kRenderSettings, ClassID::RenderSettings);
    Install<RenderManager>(ManagerContext::kRenderManager, ClassID::RenderManager)
        ->SetWindowRect(Rectf(0.0f, 0.0f, kScreenWidth, kScreenHeight));
    // Same 320 x 480 as the window rect above, so both managers agree on the screen.
    GetScreenManager().SetScreenSize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
    input->SetKeyState(kPrimaryButtonKey, false);
    input->ClearFrameState();
}

void CameraSceneFixture::TearDown()
{
    input->SetKeyState(kPrimaryButtonKey, false);
    input->ClearFrameState();
    input->SetMousePosition(Vector2f(0.0f, 0.0f));
    // The base teardown and the renderer update run while the three managers are still in their
    // slots.
    GameScriptFixture::TearDown();
    UpdateDirtyRenderers();
    for (int slot : kCameraManagerSlots)
    {
        DestroyObjectNow(GetManagerContext().m_Managers[slot]);
        // Leaves no dangling pointer in the global context.
        GetManagerContext().m_Managers[slot] = nullptr;
    }
}

void CameraSceneFixture::FingerFrame(float x, float y, bool down)
{
    // Position and key are set before the frame runs, so its scripts see both together.
    input->SetMousePosition(Vector2f(x, y));
    input->SetKeyState(kPrimaryButtonKey, down);
    Frame();
    input->ClearFrameState();
}

void CameraSceneFixture::PressFrame(float x, float y)
{
    // Forces the key up first, so that going down is a change even if an earlier press was never
    // released.
    input->SetKeyState(kPrimaryButtonKey, false);
    input->ClearFrameState();
    FingerFrame(x, y, true);
}

void CameraSceneFixture::HoldFrame(float x, float y)
{
    FingerFrame(x, y, true);
}

void CameraSceneFixture::ReleaseFrame(float x, float y)
{
    FingerFrame(x, y, false);
}

void CameraSceneFixture::TapAt(float x, float y)
{
    PressFrame(x, y);
    ReleaseFrame(x, y);
}
