// Test support of the lens flares: the engine with the camera, light, physics and flare classes,
// one headless device for the run, and per test a render manager, scene, render settings and
// physics manager with helpers that build cameras with a flare layer, lens flares, lights,
// flare assets and blocking boxes.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

class FlareTestScene : public ::testing::Test
{
public:
    static constexpr int kSize = 64;
    // Each frame of AdvanceFrames lasts this long: a fade step of 0.3 in, 0.15 out.
    static constexpr float kFrameTime = 0.1f;

protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at the position with a transform and the named components.
    GameObject& MakeObject(const char* name, const Vector3f& position, std::initializer_list<const char*> components);
    // An active camera at the position looking along world +z, with a flare layer; it clears
    // the screen to black.
    Camera& MakeFlareCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    // A flare asset with the elements (none given: the default one), destroyed at tear-down.
    Flare& MakeFlare(std::initializer_list<FlareElement> elements = {});
    // An active lens flare of the flare at the position, on the layer.
    LensFlare& MakeLensFlare(Flare* flare, const Vector3f& position, int layer = 0);
    // A static box collider of the size on the layer.
    GameObject& MakeBox(const Vector3f& position, const Vector3f& size, int layer = 0);
    // Frames of the flare fades for the camera: the clock advances by kFrameTime, then the
    // manager updates the camera's fades as its flare layer does before drawing.
    void AdvanceFrames(Camera& camera, int frames);
    // The camera's fade of the lens flare's entry (-1 when there is none).
    float FadeOf(const Camera& camera, const LensFlare& lensFlare) const;
    // Renders the screen cameras.
    void RenderFrame();
    std::array<int, 4> ReadPixel(int x, int y);

    FlareManager& flares = FlareManager::Instance();
    RenderManager* renderManager = nullptr;
    RenderSettings* settings = nullptr;
    PhysicsManager* physics = nullptr;

private:
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Assets;
};

// The flare manager entry of the handle, or null.
const FlareManager::Entry* FindFlareEntry(int32_t handle);
