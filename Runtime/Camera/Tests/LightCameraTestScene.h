// Test support of halos, screenshots, trees and wind zones: the light test scene with the camera
// classes, a render manager and a halo manager in the manager context.
#pragma once

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/LightTestScene.h"

#include <string>

class LightCameraTestScene : public LightTestScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform and the named components at the position.
    GameObject& MakeObject(std::initializer_list<const char*> components, const Vector3f& position);

    RenderManager* renderManager = nullptr;
    HaloManager* haloManager = nullptr;

private:
    std::vector<int32_t> m_Objects;
};
