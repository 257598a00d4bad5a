// Lens flares and lights with a flare: the manager entries they keep, the fades that follow the
// visibility ray against the physics scene and its ignored layers, and the flare layer's fades.
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/Tests/FlareTestScene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <optional>

namespace
{
using LensFlareTest = FlareTestScene;

Transform& TransformOf(Component& component)
{
    return *component.GetGameObject().QueryComponent<Transform>();
}

// Compares with a tolerance because some of the vectors are directions turned by a quaternion,
// where sine and cosine leave small rounding errors.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST_F(LensFlareTest, FadeFollowsTheVisibilityRay)
{
    struct Box
    {
        Vector3f position;
        int layer;
    };
    struct Case
    {
        const char* name;
        Vector3f light;
        int lensFlareLayer;
        std::optional<Box> box;
        // Fades after one and after four frames.
        float afterOne, afterFour;
    };
    // A visible flare gains 0.3 per frame: 0.3 after one frame, and after four 4 x 0.3 = 1.2, held
    // at 1. A flare that is blocked or out of view stays at 0, where it starts. The ignore mask is
    // 6, that is bits 1 and 2, so a box on layer 1 does not block the ray and a flare on layer 2
    // is left out of the fading.
    const Case cases[] = {
        {"clear line", {0, 0, 10}, 0, std::nullopt, 0.3f, 1.0f},
        {"box in the way", {0, 0, 10}, 0, Box{{0, 0, 5}, 0}, 0.0f, 0.0f},
        {"box behind the light", {0, 0, 10}, 0, Box{{0, 0, 15}, 0}, 0.3f, 1.0f},
        {"box on an ignored layer", {0, 0, 10}, 0, Box{{0, 0, 5}, 1}, 0.3f, 1.0f},
        {"outside the view", {-50, 0, 10}, 0, std::nullopt, 0.0f, 0.0f},
        {"behind the far plane", {0, 0, 2000}, 0, std::nullopt, 0.0f, 0.0f},
        // The lens flare's own layer lies in its ignore mask: its fade never changes.
        {"lens flare on an ignored layer", {0, 0, 10}, 2, std::nullopt, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Each case builds its own camera, flare and box and destroys them at the end, so neither
        // a fade nor a blocking box carries over to the next case.
        Camera& camera = MakeFlareCamera();
        LensFlare& lensFlare = MakeLensFlare(&MakeFlare(), c.light, c.lensFlareLayer);
        GameObject* box = c.box ? &MakeBox(c.box->position, Vector3f(4, 4, 1), c.box->layer) : nullptr;
        AdvanceFrames(camera, 1);
        EXPECT_NEAR(FadeOf(camera, lensFlare), c.afterOne, 1e-4f) << c.name;
        // Three more frames on top of the first make the four that afterFour stands for.
        AdvanceFrames(camera, 3);
        EXPECT_NEAR(FadeOf(camera, lensFlare), c.afterFour, 1e-4f) << c.name;
        if (box != nullptr)
            DestroyObjectNow(box);
        DestroyObjectNow(&lensFlare.GetGameObject());
        DestroyObjectNow(&camera.GetGameObject());
    }
}

TEST_F(LensFlareTest, FlareFadesOutAtHalfTheSpeedOnceBlocked)
{
    Camera& camera = MakeFlareCamera();
    LensFlare& lensFlare = MakeLensFlare(&MakeFlare(), Vector3f(0, 0, 10));
    AdvanceFrames(camera, 4);
    ASSERT_NEAR(FadeOf(camera, lensFlare), 1.0f, 1e-4f);
    MakeBox(Vector3f(0, 0, 5), Vector3f(4, 4, 1));
    AdvanceFrames(camera, 1);
    // Fading out takes 0.15 per frame, against 0.3 for fading in: 1 - 0.15 = 0.85.
    EXPECT_NEAR(FadeOf(camera, lensFlare), 0.85f, 1e-4f);
    AdvanceFrames(camera, 6);
    // Six more frames would take 0.9 from 0.85, so the fade also has to stop at 0 and not go
    // negative.
    EXPECT_NEAR(FadeOf(camera, lensFlare), 0.0f, 1e-4f);
}

TEST_F(LensFlareTest, DirectionalFlareIsTestedAlongItsDirectionWithoutAFarPlane)
{
    Camera& camera = MakeFlareCamera();
    // Far behind the far plane, shining back at the camera: only the direction counts.
    LensFlare& lensFlare = MakeLensFlare(&MakeFlare(), Vector3f(0, 0, 5000));
    // Half a turn about y makes the flare shine along -z. The light is looked for the opposite
    // way, along +z, which is where this camera looks.
    TransformOf(lensFlare).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    lensFlare.SetDirectional(true);
    AdvanceFrames(camera, 4);
    EXPECT_NEAR(FadeOf(camera, lensFlare), 1.0f, 1e-4f);
    // Anything along the way towards the light blocks it, however far.
    MakeBox(Vector3f(0, 0, 3000), Vector3f(100, 100, 1));
    AdvanceFrames(camera, 2);
    // Two blocked frames at 0.15 each: 1 - 0.3 = 0.7. The box at 3000 lies beyond the far plane
    // too, since a flare at 2000 already counts as behind it.
    EXPECT_NEAR(FadeOf(camera, lensFlare), 0.7f, 1e-4f);
}

TEST_F(LensFlareTest, EntryFollowsTheComponent)
{
    Flare& flare = MakeFlare();
    LensFlare& lensFlare = MakeLensFlare(&flare, Vector3f(1, 2, 3), 3);
    ASSERT_NE(lensFlare.GetHandle(), 0);
    const FlareManager::Entry* entry = FindFlareEntry(lensFlare.GetHandle());
    ASSERT_NE(entry, nullptr);
    ExpectVectorNear(entry->position, Vector3f(1, 2, 3), "position");
    EXPECT_EQ(entry->flare.GetInstanceID(), flare.GetInstanceID());
    EXPECT_EQ(entry->layerBit, 1 << 3);
    // 6 is (1 << 1) | (1 << 2), so layers 1 and 2 are ignored. It is a mask like layerBit, not a
    // layer number.
    EXPECT_EQ(entry->ignoreLayers, 6);
    EXPECT_EQ(entry->brightness, 1.0f);
    EXPECT_EQ(entry->color.a, 0.0f);
    EXPECT_FALSE(entry->directional);

    TransformOf(lensFlare).SetPosition(Vector3f(4, 5, 6));
    // The entry is looked up by its handle again after a change, so the test does not depend on
    // the earlier pointer staying valid.
    ExpectVectorNear(FindFlareEntry(lensFlare.GetHandle())->position, Vector3f(4, 5, 6), "moved");
    lensFlare.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    lensFlare.SetBrightness(2.0f);
    entry = FindFlareEntry(lensFlare.GetHandle());
    // The lens flare's colour arrives as a float: 0.25 passed through an 8-bit channel would come
    // back as 64/255, about 0.251, and fail this exact comparison.
    EXPECT_EQ(entry->color.g, 0.25f);
    EXPECT_EQ(entry->brightness, 2.0f);
    lensFlare.SetDirectional(true);
    // A quarter turn about y takes the forward direction (0, 0, 1) to (1, 0, 0). For a directional
    // flare the entry's position field holds this direction, not a place.
    TransformOf(lensFlare).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f * 0.5f));
    entry = FindFlareEntry(lensFlare.GetHandle());
    EXPECT_TRUE(entry->directional);
    ExpectVectorNear(entry->position, Vector3f(1, 0, 0), "forward direction");

    lensFlare.SetEnabled(false);
    EXPECT_EQ(lensFlare.GetHandle(), 0);
    EXPECT_TRUE(flares.GetEntries().empty());
    lensFlare.SetEnabled(true);
    // Asks only that the new handle leads to an entry; enabling again need not bring back the old
    // number.
    EXPECT_NE(FindFlareEntry(lensFlare.GetHandle()), nullptr);
}

TEST_F(LensFlareTest, LightWithAFlareKeepsAnEntry)
{
    Flare& flare = MakeFlare();
    GameObject& gameObject = MakeObject("Light", Vector3f(7, 8, 9), {"Light"});
    gameObject.SetLayer(4);
    Light& light = *gameObject.QueryComponent<Light>();
    light.SetIntensity(2.0f);
    light.SetColor(ColorRGBAf(0.6f, 0.2f, 1.0f, 1.0f));
    // An enabled light without a flare has no entry, which handle 0 stands for.
    EXPECT_EQ(light.GetFlareHandle(), 0);
    light.SetFlare(&flare);
    ASSERT_NE(light.GetFlareHandle(), 0);
    const FlareManager::Entry* entry = FindFlareEntry(light.GetFlareHandle());
    ASSERT_NE(entry, nullptr);
    ExpectVectorNear(entry->position, Vector3f(7, 8, 9), "position");
    EXPECT_FALSE(entry->directional);
    // Intensity times colour, clamped through 8-bit channels.
    EXPECT_EQ(entry->color.r, 1.0f);
    // 2 x 0.2 = 0.4, and 0.4 x 255 is 102. Red would be 2 x 0.6 = 1.2 and blue 2.0, so both are
    // held at 1.
    EXPECT_FLOAT_EQ(entry->color.g, 102.0f / 255.0f);
    EXPECT_EQ(entry->color.b, 1.0f);
    EXPECT_EQ(entry->layerBit, 1 << 4);
    EXPECT_EQ(entry->ignoreLayers, 6);
    EXPECT_EQ(entry->brightness, 1.0f);

    // A change of the scene's flare strength must reach the light's existing entry with no call on
    // the light itself. The strength goes into brightness, while intensity goes into the colour.
    settings->SetFlareStrength(0.5f);
    EXPECT_EQ(FindFlareEntry(light.GetFlareHandle())->brightness, 0.5f);
    light.SetType(kLightDirectional);
    entry = FindFlareEntry(light.GetFlareHandle());
    EXPECT_TRUE(entry->directional);
    // The object was never rotated, so its forward direction is plain +z and the place (7, 8, 9)
    // no longer shows in the entry.
    ExpectVectorNear(entry->position, Vector3f(0, 0, 1), "forward direction");

    light.SetEnabled(false);
    EXPECT_EQ(light.GetFlareHandle(), 0);
    EXPECT_TRUE(flares.GetEntries().empty());
    light.SetEnabled(true);
    EXPECT_NE(light.GetFlareHandle(), 0);
    // The light stays enabled here: losing its flare is enough to drop the entry.
    light.SetFlare(nullptr);
    EXPECT_EQ(light.GetFlareHandle(), 0);
    EXPECT_TRUE(flares.GetEntries().empty());
}

TEST_F(LensFlareTest, FlareLayerGivesItsCameraFadesWhileEnabled)
{
    // The flare is made before the camera, so the camera's fade list must start with a slot for a
    // flare that already exists.
    LensFlare& lensFlare = MakeLensFlare(&MakeFlare(), Vector3f(0, 0, 10));
    Camera& camera = MakeFlareCamera();
    FlareLayer& layer = *camera.GetGameObject().QueryComponent<FlareLayer>();
    ASSERT_NE(flares.GetFades(camera), nullptr);
    EXPECT_EQ(flares.GetFades(camera)->size(), 1u);
    ASSERT_EQ(camera.GetRenderLayers().size(), 1u);
    // The camera lists its layers as CameraRenderable pointers, so the layer is converted to that
    // base before the addresses are compared.
    EXPECT_EQ(camera.GetRenderLayers()[0], static_cast<CameraRenderable*>(&layer));
    AdvanceFrames(camera, 1);
    EXPECT_NEAR(FadeOf(camera, lensFlare), 0.3f, 1e-4f);

    layer.SetEnabled(false);
    // With the layer off the camera has no fade list at all, which is not the same as an empty
    // one; FadeOf is therefore not used here.
    EXPECT_EQ(flares.GetFades(camera), nullptr);
    EXPECT_TRUE(camera.GetRenderLayers().empty());
    // Back on, the camera starts over with unseen flares.
    layer.SetEnabled(true);
    EXPECT_EQ(*flares.GetFades(camera), std::vector<float>{0.0f});
}
