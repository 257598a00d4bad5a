// A script scene that can draw: a headless device with its capabilities, the level's scene,
// render settings and render manager (a 64 x 32 window), game objects with the test renderer,
// and clean-up of the materials, shaders and meshes the probes made.
#pragma once

#include <memory>
#include <set>

#include "Platform/Host/HostSurface.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Mono/Tests/ScriptTestRenderer.h"

class RenderManager;
class RenderSettings;
namespace Vorix
{
class Scene;
}

class RenderingScriptFixture : public ScriptSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at the position with a transform and the test renderer, in the
    // scene once UpdateDirtyRenderers ran.
    GameObject* MakeRendererObject(const char* name, const Vector3f& position);
    static ScriptTestRenderer& RendererOf(GameObject& gameObject);
    static MonoObject* WrapperOf(Object& object);

    std::unique_ptr<HostSurface> surface;
    Vorix::Scene* scene = nullptr;
    RenderSettings* renderSettings = nullptr;
    RenderManager* renderManager = nullptr;

private:
    static std::vector<Object*> ScriptMadeAssets();

    GraphicsCaps m_SavedCaps;
    std::set<Object*> m_Existing;
};
