// Test support of the cameras and the render loop: one headless device for the run, a fresh
// render manager, scene and render settings per test, a renderer that records its draws and
// draws a unit quad, a listener of the camera messages and a renderable that records its calls.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace CameraTestClassID
{
enum : int32_t
{
    // No engine class uses these IDs.
    QuadRenderer = 195,
    CameraEventListener = 196,
};
}

// Makes the screen the render target unless it already is.
void ActivateScreen();

// What the test objects did, in order: "draw <object>", "<object> <message>", "renderable <name>".
std::vector<std::string>& CameraTestLog();

// Records each draw and draws the quad (-1..1, -1..1) at z 0 of its transform.
class QuadRenderer : public Renderer
{
    VORIX_OBJECT_CLASS_WITH_ID(QuadRenderer, Renderer, CameraTestClassID::QuadRenderer, false)

public:
    QuadRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Renderer(allocator, mode) {}

    void Render(int subsetIndex, const VertexChannelBindings* channels) override;
    void GetLocalAABB(AABB& box) override { box = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.1f)); }
};

// Records "OnPreCull", "OnPreRender" and "OnPostRender" of its game object's camera; an
// optional action runs inside each.
class CameraEventListener : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(CameraEventListener, Component, CameraTestClassID::CameraEventListener, false)

public:
    CameraEventListener(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    static void InitializeClass();

    std::function<void(const std::string&)> onMessage;
};

struct LoggingRenderable : Renderable
{
    explicit LoggingRenderable(std::string inName) : name(std::move(inName)) {}
    void RenderRenderable() override { CameraTestLog().push_back("renderable " + name); }
    std::string name;
};

class CameraTestScene : public ::testing::Test
{
public:
    static constexpr int kSize = 64;

protected:
    void SetUp() override;
    void TearDown() override;

    // An active camera at the position, looking along the transform's +z axis.
    Camera& MakeCamera(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), float depth = 0.0f);
    CameraEventListener& AddListener(Camera& camera);
    // An active quad renderer at the position with the materials.
    QuadRenderer& MakeQuad(const char* name, const Vector3f& position,
                           std::initializer_list<Vorix::Material*> materials);
    // A material of the shader text (both destroyed at tear-down).
    Vorix::Material* MakeMaterial(const std::string& shaderText, int customQueue = -1);
    // A render texture destroyed at tear-down.
    RenderTexture* MakeRenderTexture(int width, int height);
    // The screen pixel as 8-bit RGBA.
    std::array<int, 4> ReadPixel(int x, int y);
    // The player's rendering step: renderer upkeep, offscreen cameras, then screen cameras.
    void RenderFrame();
    void Destroy(Object* object);

    RenderManager* manager = nullptr;
    Vorix::Scene* scene = nullptr;

private:
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Assets;
};

// A solid-colour shader text with the queue tag and passes of the light modes given
// (empty: one pass without a light mode).
std::string SolidShaderText(const char* name, const char* color, const char* queue = "Geometry",
                            std::initializer_list<const char*> lightModes = {});
