// Forward render loop: the opaque/transparent split at queue 2500, renderables once in their
// queue range, pass filtering by light mode, transparent objects back to front, null slots,
// a drawn object seen in the pixels, and the lights of a renderer after its layer changes.
#include "Runtime/Camera/Tests/CameraTestScene.h"

#include "Runtime/Camera/GrabPass.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>
#include <limits>

namespace
{
// Draws and renderable calls, in order, without the camera messages.
std::vector<std::string> DrawLog()
{
    std::vector<std::string> entries;
    for (const std::string& entry : CameraTestLog())
        if (entry.rfind("draw ", 0) == 0 || entry.rfind("renderable ", 0) == 0)
            entries.push_back(entry);
    return entries;
}

using Log = std::vector<std::string>;
} // namespace

class RenderLoopTest : public CameraTestScene
{
protected:
    void SetUp() override
    {
        CameraTestScene::SetUp();
        camera = &MakeCamera("Eye");
        camera->SetClearFlags(Camera::kClearSolidColor);
    }

    Vorix::Material* Solid(const char* name, int queue, std::initializer_list<const char*> lightModes = {})
    {
        return MakeMaterial(SolidShaderText(name, "(1, 0, 0, 1)", "Geometry", lightModes), queue);
    }

    Camera* camera = nullptr;
};

TEST_F(RenderLoopTest, QueuesSplitAt2500AndRenderablesRunOnceInTheirRange)
{
    MakeQuad("Geo", Vector3f(0.0f, 0.0f, 5.0f), {Solid("Geo", 2000)});
    MakeQuad("Edge", Vector3f(0.0f, 0.0f, 6.0f), {Solid("Edge", 2500)});
    MakeQuad("Glass", Vector3f(0.0f, 0.0f, 7.0f), {Solid("Glass", 2501)});
    MakeQuad("Overlay", Vector3f(0.0f, 0.0f, 8.0f), {Solid("Overlay", 3000)});
    LoggingRenderable r2000("2000"), r2500("2500"), r2501("2501"), r3000("3000");
    for (auto [renderable, queue] : {std::pair{&r2000, 2000}, {&r2500, 2500}, {&r2501, 2501}, {&r3000, 3000}})
        manager->AddRenderable(*renderable, queue);

    RenderFrame();
    EXPECT_EQ(DrawLog(), (Log{"renderable 2000", "draw Geo", "renderable 2500", "draw Edge", "draw Glass",
                              "renderable 2501", "renderable 3000", "draw Overlay"}));
    for (LoggingRenderable* renderable : {&r2000, &r2500, &r2501, &r3000})
        manager->RemoveRenderable(*renderable);
}

TEST_F(RenderLoopTest, RenderablesRunWithoutVisibleObjects)
{
    LoggingRenderable r1000("1000"), r2600("2600"), r3000("3000"), r6000("6000");
    for (auto [renderable, queue] : {std::pair{&r3000, 3000}, {&r1000, 1000}, {&r2600, 2600}, {&r6000, 6000}})
        manager->AddRenderable(*renderable, queue);
    RenderFrame();
    // Queue 6000 is beyond both ranges.
    EXPECT_EQ(DrawLog(), (Log{"renderable 1000", "renderable 2600", "renderable 3000"}));
    for (LoggingRenderable* renderable : {&r1000, &r2600, &r3000, &r6000})
        manager->RemoveRenderable(*renderable);
}

TEST_F(RenderLoopTest, TransparentObjectsDrawFarthestFirst)
{
    Vorix::Material* glass = Solid("Glass", 3000);
    MakeQuad("Near", Vector3f(0.0f, 0.0f, 5.0f), {glass});
    MakeQuad("Far", Vector3f(0.0f, 0.0f, 20.0f), {glass});
    MakeQuad("Middle", Vector3f(0.5f, 0.0f, 10.0f), {glass});
    RenderFrame();
    EXPECT_EQ(DrawLog(), (Log{"draw Far", "draw Middle", "draw Near"}));

    // Opaque objects of one material keep the visible list's order whatever their distance.
    CameraTestLog().clear();
    glass->SetCustomRenderQueue(2000);
    RenderFrame();
    Log visibleOrder;
    for (const SceneSlot* slot : camera->GetVisibleList())
        visibleOrder.push_back(std::string("draw ") +
                               Renderer::FromBaseRenderer(slot->node->renderer)->GetGameObject().GetName());
    EXPECT_EQ(DrawLog(), visibleOrder);
}

TEST_F(RenderLoopTest, PassesFollowTheLightModes)
{
    // Two passes for an object without a lightmap; a lightmap-only pass never draws for it.
    Vorix::Material* twoPass = Solid("TwoPass", 3000, {"Always", "Vertex"});
    Vorix::Material* lightmapOnly = Solid("LightmapOnly", 3000, {"VertexLM"});
    MakeQuad("Both", Vector3f(0.0f, 0.0f, 5.0f), {twoPass, lightmapOnly});
    RenderFrame();
    EXPECT_EQ(DrawLog(), (Log{"draw Both", "draw Both"}));
    // The transparent list was the last one built: one object's two entries, first and multi.
    const std::vector<RenderPassEntry>& entries = camera->GetRenderLoop().listState->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].flags, RenderPassEntry::kFirstPass | RenderPassEntry::kMultiPass | 0);
    EXPECT_EQ(entries[1].flags, RenderPassEntry::kMultiPass | 1);
}

TEST(RenderLoopPassFilter, LightModesAndOptions)
{
    struct Case
    {
        uint32_t options, passOptions;
        int lightMode;
        bool lightmapped, rgbm, expected;
    };
    const Case cases[] = {
        {0, 0, kLightModeAlways, true, false, true},        {0, 0, kLightModeVertex, false, false, true},
        {0, 0, kLightModeVertex, true, false, false},       {0, 0, kLightModeVertexLM, true, false, true},
        {0, 0, kLightModeVertexLM, true, true, false},      {0, 0, kLightModeVertexLMRGBM, true, true, true},
        {0, 0, kLightModeVertexLMRGBM, false, true, false}, {0, 0, kLightModeForwardBase, false, false, false},
        {0, 1, kLightModeAlways, false, false, false},      {1, 1, kLightModeAlways, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPassNeeded(c.options, c.passOptions, c.lightMode, c.lightmapped, c.rgbm), c.expected)
            << "mode " << c.lightMode << " lightmapped " << c.lightmapped << " options " << c.passOptions;
}

// The opaque sort keeps the strict order field by field: objects that tie on ever more of the
// fields (queue, first pass, static batch key, material index outside static batches, material,
// pass, object), negative and extreme values among them, come out as the order sorts them.
TEST(RenderLoopOpaqueSort, FollowsTheStrictOrderAtEveryField)
{
    struct Fields
    {
        int16_t queue;
        int staticBatchKey;
        int materialIndex;
        int32_t materialID;
        int passCount;
    };
    const Fields table[] = {
        {2000, 0, 1, 50, 1},
        {2000, 0, 0, 50, 2},
        {2000, 0, 0, -50, 1},
        {1000, 0, 3, 7, 3},
        {-5, 0, 0, 7, 1},
        {2000, 9, 4, 50, 2},
        {2000, 9, 1, 60, 1},
        {2000, 9, 2, -60, 1},
        {2000, -9, 0, 1, 1},
        {2000, 0, 1, 50, 2},
        {2450, 0, 0, std::numeric_limits<int32_t>::min(), 1},
        {2450, 0, -1, std::numeric_limits<int32_t>::max(), 1},
        {2450, std::numeric_limits<int>::min(), 5, 3, 1},
        {2450, std::numeric_limits<int>::max(), 5, 3, 2},
        {std::numeric_limits<int16_t>::min(), 0, 0, 0, 1},
        {std::numeric_limits<int16_t>::max(), 0, 0, 0, 1},
    };
    RenderObjectList objects;
    std::vector<RenderPassEntry> entries;
    for (const Fields& fields : table)
    {
        RenderObjectData object;
        object.queue = fields.queue;
        object.staticBatchKey = fields.staticBatchKey;
        object.materialIndex = fields.materialIndex;
        object.materialID = fields.materialID;
        const int index = static_cast<int>(objects.size());
        objects.push_back(object);
        const int multi = fields.passCount > 1 ? RenderPassEntry::kMultiPass : 0;
        for (int pass = 0; pass < fields.passCount; ++pass)
            entries.push_back(RenderPassEntry{index, (pass == 0 ? RenderPassEntry::kFirstPass : 0) | multi | pass});
    }
    // Listed in an order unlike the sorted one.
    std::reverse(entries.begin(), entries.end());
    std::rotate(entries.begin(), entries.begin() + 5, entries.end());

    std::vector<RenderPassEntry> expected = entries;
    std::sort(expected.begin(), expected.end(), [&objects](const RenderPassEntry& a, const RenderPassEntry& b) {
        return OpaqueEntryBefore(objects, a, b);
    });
    RenderListState state;
    state.objects = &objects;
    // Twice: the scratch of the first sort is reused.
    for (int run = 0; run < 2; ++run)
    {
        std::vector<RenderPassEntry> sorted = entries;
        RenderLoop::SortOpaque(state, sorted);
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i)
        {
            EXPECT_EQ(sorted[i].objectIndex, expected[i].objectIndex) << i;
            EXPECT_EQ(sorted[i].flags, expected[i].flags) << i;
        }
    }
}

TEST_F(RenderLoopTest, NullSlotsAreSkipped)
{
    MakeQuad("Only", Vector3f(0.0f, 0.0f, 5.0f), {Solid("Only", 2000)});
    UpdateDirtyRenderers();
    camera->Cull(false);
    VisibleSceneSlots slots = camera->GetVisibleList();
    ASSERT_EQ(slots.size(), 1u);
    slots.insert(slots.begin(), nullptr);
    slots.push_back(nullptr);
    DoRenderLoop(*camera, camera->GetRenderLoop(), 0, slots);
    EXPECT_EQ(DrawLog(), (Log{"draw Only"}));
}

TEST_F(RenderLoopTest, DrawnObjectIsSeenThroughTheCamera)
{
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    MakeQuad("Red", Vector3f(0.0f, 0.0f, 5.0f), {Solid("Red", 2000)});
    RenderFrame();
    std::array<int, 4> centre = ReadPixel(32, 32);
    std::array<int, 4> corner = ReadPixel(1, 1);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 50);
    EXPECT_LT(corner[0], 50);
    EXPECT_GT(corner[2], 200);
}

TEST_F(RenderLoopTest, AGrabPassHandsLaterPassesTheScreenBehindThem)
{
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    MakeQuad("Red", Vector3f(0.0f, 0.0f, 5.0f), {Solid("Red", 2000)});
    // Glass in front of it shows, through the grab, what was drawn before it.
    MakeQuad("Glass", Vector3f(0.0f, 0.0f, 4.0f),
             {MakeMaterial("Shader \"Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" } GrabPass { } "
                           "Pass { Lighting Off ZTest Always Cull Off SetTexture [_GrabTexture] { combine texture } } "
                           "} }")});
    RenderFrame();
    const int grabID = GetBuiltinShaderProperties().grabTexture.index;
    const TexEnv* env = GetGlobalPropertySheet().GetTexEnv(grabID);
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(env->HasAssignedTexture());
    EXPECT_EQ(env->GetTexGenMode(), kTexGenEyeLinear);
    const std::array<int, 4> centre = ReadPixel(32, 32);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 50);

    // The next grab hands the previous texture back: one grab texture is held at a time.
    RenderFrame();
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 1u);
    ResetGrabPassTexture();
}

TEST_F(RenderLoopTest, LightsFollowALayerChangeOfTheirRenderer)
{
    GameObject* lamp = CreateGameObject("Lamp", {"Transform", "Light"});
    Light& light = *lamp->QueryComponent<Light>();
    light.SetType(kLightDirectional);
    light.SetCullingMask(1u << 3);
    // Transparent, so that the list left in the loop's state after the frame is the quad's.
    QuadRenderer& quad = MakeQuad("Lit", Vector3f(0.0f, 0.0f, 5.0f), {Solid("Lit", 3000)});
    auto lightsOfQuad = [this] {
        const RenderListState& state = *camera->GetRenderLoop().listState;
        EXPECT_EQ(state.objectLighting.size(), 1u);
        const LightManager::LightList& list =
            state.lightLists[static_cast<size_t>(state.objectLighting.at(0).lightListIndex)];
        return std::vector<Light*>(list.lights, list.lights + list.count);
    };

    RenderFrame();
    EXPECT_TRUE(lightsOfQuad().empty());
    quad.GetGameObject().SetLayer(3);
    RenderFrame();
    EXPECT_EQ(lightsOfQuad(), std::vector<Light*>{&light});
    quad.GetGameObject().SetLayer(0);
    RenderFrame();
    EXPECT_TRUE(lightsOfQuad().empty());
    Destroy(lamp);
}
