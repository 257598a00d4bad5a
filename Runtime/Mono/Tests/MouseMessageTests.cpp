// Mouse messages from scripts: press, drag and release staying with the pressed object, hover
// enter, over and exit, and which camera's raycast decides what is under the pointer.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodeNames.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MouseMessages.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/PhysicsScriptFixture.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
class MouseMessageTests : public RenderingScriptFixture
{
protected:
    void SetUp() override
    {
        RenderingScriptFixture::SetUp();
        physics = InstallTestPhysicsManager();
        ASSERT_NE(physics, nullptr);
        ManagerContext& context = GetManagerContext();
        m_SavedInput = context.m_Managers[ManagerContext::kInputManager];
        input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kInputManager] = input;
    }

    void TearDown() override
    {
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = m_SavedInput;
        DestroyObjectNow(input);
        RemoveTestPhysicsManager(physics);
        RenderingScriptFixture::TearDown();
    }

    // A camera at the origin looking down +z with the clear flags and depth.
    Camera& MakeCamera(const char* name, uint32_t clearFlags, float depth)
    {
        GameObject* gameObject = MakeGameObject(name);
        auto* camera = static_cast<Camera*>(AddComponentFromName(*gameObject, "Camera", nullptr));
        EXPECT_NE(camera, nullptr);
        camera->SetClearFlags(clearFlags);
        camera->SetDepth(depth);
        GetRenderManager().ApplyPendingCameraChanges();
        return *camera;
    }

    // A unit box with a collider and the journal script, straight ahead of the cameras.
    GameObject& MakeTarget(const char* name, const Vector3f& position)
    {
        GameObject* box = MakeGameObject(name);
        box->QueryComponent<Transform>()->SetPosition(position);
        EXPECT_NE(AddComponentFromName(*box, "BoxCollider", nullptr), nullptr);
        AddScript(*box, "MouseJournal");
        return *box;
    }

    // One frame of input, then one pass of the sender.
    std::string Pass(float x, float y, bool button)
    {
        input->ClearFrameState();
        input->SetMousePosition(Vector2f(x, y));
        if (button != input->GetKey(kMouseButtonKeyCode))
            input->SetKeyState(kMouseButtonKeyCode, button);
        SendMouseEvents();
        return CallProbeClassString("MouseJournal", "Take", nullptr, 0);
    }

    PhysicsManager* physics = nullptr;
    InputManager* input = nullptr;

private:
    GameManager* m_SavedInput = nullptr;
};
} // namespace

TEST_F(MouseMessageTests, PressStaysWithThePressedObjectAndHoverFollowsThePointer)
{
    MakeCamera("Camera", Camera::kClearSkybox, 0.0f);
    MakeTarget("Box", Vector3f(0.0f, 0.0f, 5.0f));
    // The window is 64 x 32; its centre looks at the box, its corner past it.
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Enter Box.Over");
    EXPECT_EQ(Pass(32.0f, 16.0f, true), "Box.Down Box.Drag Box.Over");
    EXPECT_EQ(Pass(32.0f, 16.0f, true), "Box.Drag Box.Over");
    // Leaving during the press still drags the pressed object.
    EXPECT_EQ(Pass(1.0f, 1.0f, true), "Box.Drag Box.Exit");
    EXPECT_EQ(Pass(1.0f, 1.0f, false), "Box.Up");
    EXPECT_EQ(Pass(1.0f, 1.0f, false), "");
    // Pressing outside the window of every camera hits nothing.
    EXPECT_EQ(Pass(-5.0f, 16.0f, true), "");
}

TEST_F(MouseMessageTests, LaterCamerasDecideTheRaycastHit)
{
    MakeCamera("Near", Camera::kClearSkybox, 0.0f);
    GameObject& box = MakeTarget("Box", Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Enter Box.Over");

    // A later camera that only clears depth and sees nothing keeps the hit; one that paints
    // over everything hides it.
    Camera& later = MakeCamera("Later", Camera::kClearDepthOnly, 1.0f);
    later.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Over");
    later.SetClearFlags(Camera::kClearSolidColor);
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Exit");
    later.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Enter Box.Over");
    // Layer 2 never takes mouse hits.
    box.SetLayer(2);
    EXPECT_EQ(Pass(32.0f, 16.0f, false), "Box.Exit");
}
