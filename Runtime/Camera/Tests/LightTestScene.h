// Test support of the lights: the engine with the light classes, a graphics device on a headless
// surface published as the process-wide device, the level's render settings, light objects and
// a bare renderer whose culled slot the tests place by hand.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

#include <vector>

// A renderer that only has a scene node, a layer and a slot: what the light selection reads.
class SlotRenderer final : public BaseRenderer
{
public:
    // A unit box (extents 0.5) at the position, with an identity rotation.
    explicit SlotRenderer(const Vector3f& position, int layer = 0);

    void Render(int, const VertexChannelBindings*) override {}
    void GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) override;
    void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocalRigid) override;
    void GetWorldMatrix(Matrix4x4f& world) override { world = slot.worldMatrix; }
    void GetWorldAABB(AABB& box) override { box = m_SceneNode.worldAABB; }
    void GetLocalAABB(AABB& box) override { box = slot.bounds; }
    void UpdateTransformInfo(SceneSlot&, uint32_t) override {}
    int GetLayer() override { return layer; }
    int GetMaterialCount() override { return 0; }
    PPtr<Vorix::Material> GetMaterial(int) override { return PPtr<Vorix::Material>(); }

    SceneSlot slot;
    int layer;
};

class LightTestScene : public GfxDeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform and a light, registered with the light manager.
    Light& MakeLight(int type, const Vector3f& position, float range = 10.0f);
    // The lights the manager picks for the renderer, best first.
    std::vector<Light*> LightsFor(SlotRenderer& renderer, bool lightmapped = false);

    RenderSettings* settings = nullptr;
    LightManager::ScoreBuffer scratch;

private:
    std::vector<int32_t> m_Objects;
};

// The engine's classes, the texture, render and light classes.
void RegisterLightTestClasses();
