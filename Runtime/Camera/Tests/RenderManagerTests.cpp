// Render manager: camera order by depth with offscreen cameras first, changes made while
// rendering, the current camera, the window rectangle and the renderables' order.
#include "Runtime/Camera/Tests/CameraTestScene.h"

#include <algorithm>

namespace
{
// The cameras in the order they rendered this frame.
std::vector<std::string> RenderedCameras()
{
    std::vector<std::string> names;
    for (const std::string& entry : CameraTestLog())
    {
        const std::string suffix = " OnPreRender";
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(entry.substr(0, entry.size() - suffix.size()));
    }
    return names;
}
} // namespace

using RenderManagerTest = CameraTestScene;

TEST_F(RenderManagerTest, CamerasRenderByDepthWithOffscreenFirst)
{
    for (auto [name, depth] : {std::pair{"A", 1.0f}, {"B", 1.0f}, {"C", -1.0f}, {"Offscreen", 5.0f}})
        AddListener(MakeCamera(name, Vector3f(0.0f, 0.0f, 0.0f), depth));
    Camera* offscreen = nullptr;
    for (int32_t id : manager->GetScreenCameras())
        if (auto* camera = dynamic_cast<Camera*>(InstanceIDToObject(id));
            std::string(camera->GetGameObject().GetName()) == "Offscreen")
            offscreen = camera;
    ASSERT_NE(offscreen, nullptr);
    offscreen->SetTargetTexture(MakeRenderTexture(16, 16));

    RenderFrame();
    EXPECT_EQ(RenderedCameras(), (std::vector<std::string>{"Offscreen", "C", "A", "B"}));
}

TEST_F(RenderManagerTest, ChangesDuringRenderingWaitForTheEnd)
{
    Camera& first = MakeCamera("First", Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    Camera& second = MakeCamera("Second", Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    Camera& late = MakeCamera("Late", Vector3f(0.0f, 0.0f, 0.0f), -1.0f);
    late.SetEnabled(false);
    AddListener(second);
    AddListener(late);
    // During the first camera's cull a script enables another camera and moves the second
    // to the front; the first camera disables itself and so is not rendered.
    AddListener(first).onMessage = [&](const std::string& message) {
        if (message != "OnPreCull")
            return;
        late.SetEnabled(true);
        second.SetDepth(-5.0f);
        first.SetEnabled(false);
    };

    RenderFrame();
    EXPECT_EQ(std::count(CameraTestLog().begin(), CameraTestLog().end(), "First OnPreCull"), 1);
    EXPECT_EQ(RenderedCameras(), (std::vector<std::string>{"Second"}));
    // After the pass the lists hold the new order.
    std::vector<std::string> order;
    for (int32_t id : manager->GetScreenCameras())
        order.push_back(dynamic_cast<Camera*>(InstanceIDToObject(id))->GetGameObject().GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"Second", "Late"}));

    CameraTestLog().clear();
    RenderFrame();
    EXPECT_EQ(RenderedCameras(), (std::vector<std::string>{"Second", "Late"}));
}

TEST_F(RenderManagerTest, DestroyedAndRemovedCameras)
{
    Camera& a = MakeCamera("A", Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    Camera& b = MakeCamera("B", Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    AddListener(b);
    manager->SetCurrentCamera(&b);
    b.SetEnabled(false);
    // Removing the current camera outside rendering makes the first screen camera current.
    EXPECT_EQ(manager->GetCurrentCamera(), &a);

    // A camera destroyed during another's render is skipped and dropped at the end.
    b.SetEnabled(true);
    Camera* doomed = &b;
    AddListener(a).onMessage = [&](const std::string& message) {
        if (message == "OnPostRender" && doomed != nullptr)
        {
            Destroy(&doomed->GetGameObject());
            doomed = nullptr;
        }
    };
    RenderFrame();
    EXPECT_EQ(RenderedCameras(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(manager->GetScreenCameras().size(), 1u);
}

TEST_F(RenderManagerTest, WindowRectRefreshesOnlyScreenCameras)
{
    Camera& screen = MakeCamera("Screen");
    Camera& offscreen = MakeCamera("Offscreen");
    offscreen.SetTargetTexture(MakeRenderTexture(32, 16));
    offscreen.UpdateImplicitAspect();
    manager->SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
    EXPECT_FLOAT_EQ(screen.GetAspect(), 1.5f);
    EXPECT_FLOAT_EQ(offscreen.GetAspect(), 2.0f);
    EXPECT_EQ(manager->GetWindowSizeRect(), Rectf(0.0f, 0.0f, 480.0f, 320.0f));
    EXPECT_EQ(manager->GetSecondWindowRect(), Rectf(0.0f, 0.0f, 480.0f, 320.0f));
}

TEST_F(RenderManagerTest, RenderablesKeepRegistrationOrderPerQueue)
{
    LoggingRenderable first("first"), second("second"), early("early");
    manager->AddRenderable(first, 3000);
    manager->AddRenderable(second, 3000);
    manager->AddRenderable(early, 2000);
    std::vector<std::string> order;
    for (const auto& [queue, renderable] : manager->GetRenderables())
        order.push_back(static_cast<LoggingRenderable*>(renderable)->name);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "first", "second"}));
    manager->RemoveRenderable(first);
    manager->RemoveRenderable(second);
    manager->RemoveRenderable(early);
    EXPECT_TRUE(manager->GetRenderables().empty());
}
