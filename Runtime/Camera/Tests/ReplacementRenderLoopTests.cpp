// The replacement-shader loop: sub-shaders chosen by the material shader's tag, materials without
// the tag skipped, and the draw order (sub-shader, then front to back).
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/Tests/LightCameraTestScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Feeds the replacement loop with hand-made slots and reads back either the entries it builds or
// the order of its draws. Materials come from shader text through MakeMaterial, and Place ties a
// renderer and a slot together at a chosen depth. Each renderer writes its name into the test's
// shared log when drawn, so the log is the draw order. The fixture owns the materials and their
// shaders until TearDown; slots and renderers belong to the test.
constexpr int kHidden = 13;

// A renderer with one material that records its draws into a shared log.
class RecordingRenderer final : public BaseRenderer
{
public:
    // The log is held by reference and has to outlive the renderer. The material may be null when
    // a test hands materials to AddReplacementEntry itself.
    RecordingRenderer(int inName, std::vector<int>& inLog, Vorix::Material* inMaterial)
        : BaseRenderer(kRendererMesh), name(inName), log(inLog), material(inMaterial)
    {
    }
    void Render(int, const VertexChannelBindings*) override { log.push_back(name); }
    void GetWorldPositionAndRotation(Vector3f&, Quaternionf&) override {}
    // Both matrices are the identity, so they can't tell two renderers apart; depth differs only
    // through the box that Place writes into the node.
    void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& rigid) override { world = rigid = Matrix4x4f::identity; }
    void GetWorldMatrix(Matrix4x4f& world) override { world = Matrix4x4f::identity; }
    void GetWorldAABB(AABB& box) override { box = m_SceneNode.worldAABB; }
    void GetLocalAABB(AABB& box) override { box = m_SceneNode.worldAABB; }
    void UpdateTransformInfo(SceneSlot&, uint32_t) override {}
    int GetLayer() override { return 0; }
    int GetMaterialCount() override { return 1; }
    PPtr<Vorix::Material> GetMaterial(int) override { return PPtr<Vorix::Material>(material); }

    int name;
    std::vector<int>& log;
    Vorix::Material* material;
};

class ReplacementRenderLoopTest : public LightCameraTestScene
{
protected:
    // Destroys each material with its shader, so two materials in the list must not share one
    // shader, or it would be destroyed twice.
    void TearDown() override
    {
        for (Vorix::Material* material : m_Materials)
        {
            // The shader is fetched first because the material that leads to it is destroyed on
            // the next line.
            Shader* shader = material->GetShader();
            DestroyObjectNow(material);
            DestroyObjectNow(shader);
        }
        m_Materials.clear();
        LightCameraTestScene::TearDown();
    }

    // The material is registered for TearDown, so a test must not destroy it or its shader.
    Vorix::Material& MakeMaterial(const std::string& text)
    {
        Vorix::Material* material = Vorix::Material::CreateFromShaderText(text, kHidden);
        m_Materials.push_back(material);
        return *material;
    }

    // Places a renderer's slot at depth z (the view is identity: nearer is larger z).
    void Place(RecordingRenderer& renderer, SceneSlot& slot, float z)
    {
        // Slot and node point at each other, as the loop gets only slots and reaches the renderer
        // through the node.
        slot.worldMatrix = Matrix4x4f::identity;
        slot.node = &renderer.GetSceneNode();
        renderer.GetSceneNode().slot = &slot;
        renderer.GetSceneNode().worldAABB = AABB(Vector3f(0, 0, z), Vector3f(1, 1, 1));
    }

private:
    std::vector<Vorix::Material*> m_Materials;
};

// The order matters: Opaque is sub-shader 0 and Cutout is 1, which are the indices the tests
// expect.
const char* const kReplacement = "Shader \"Test/Replacement\" {"
                                 " SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Color (1,0,0,1) } }"
                                 " SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { Color (0,1,0,1) } } }";
const char* const kOpaque = "Shader \"Test/Opaque\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";
const char* const kCutout = "Shader \"Test/Cutout\" { SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { } } }";
const char* const kUntagged = "Shader \"Test/Untagged\" { SubShader { Pass { } } }";

TEST_F(ReplacementRenderLoopTest, EntriesTakeTheSubShaderOfTheirTagValueOrAreSkipped)
{
    Shader& replacement = *MakeMaterial(kReplacement).GetShader();
    Vorix::Material& opaque = MakeMaterial(kOpaque);
    Vorix::Material& cutout = MakeMaterial(kCutout);
    Vorix::Material& untagged = MakeMaterial(kUntagged);
    std::vector<int> log;
    RecordingRenderer renderer(0, log, nullptr);
    SceneSlot slot;
    Place(renderer, slot, 0.0f);
    const int tag = ShaderTagToID("RenderType");

    ReplacementEntries entries;
    ASSERT_NE(AddReplacementEntry(entries, &opaque, replacement, false, tag, slot, 0.0f, 0), nullptr);
    ASSERT_NE(AddReplacementEntry(entries, &cutout, replacement, false, tag, slot, 0.0f, 0), nullptr);
    // A skipped material returns null and adds nothing, so the size below stays 2.
    EXPECT_EQ(AddReplacementEntry(entries, &untagged, replacement, false, tag, slot, 0.0f, 0), nullptr);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subShaderIndex, 0);
    EXPECT_EQ(entries[1].subShaderIndex, 1);

    // With an empty tag every material, the tagless one too, draws with the first sub-shader.
    const ReplacementEntry* any = AddReplacementEntry(entries, &untagged, replacement, true, 0, slot, 0.0f, 0);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->subShaderIndex, 0);
}

TEST_F(ReplacementRenderLoopTest, DrawsBySubShaderThenNearestFirst)
{
    Shader& replacement = *MakeMaterial(kReplacement).GetShader();
    Vorix::Material& opaque = MakeMaterial(kOpaque);
    Vorix::Material& cutout = MakeMaterial(kCutout);
    Vorix::Material& untagged = MakeMaterial(kUntagged);
    std::vector<int> log;
    RecordingRenderer farOpaque(1, log, &opaque), nearOpaque(2, log, &opaque), nearCutout(3, log, &cutout),
        skipped(4, log, &untagged);
    SceneSlot slots[4];
    // The slots are filled as 1, 3, 2, 4, an order that matches neither expected log, so a loop
    // that kept the input order would fail.
    Place(farOpaque, slots[0], -20.0f);
    Place(nearCutout, slots[1], -2.0f);
    Place(nearOpaque, slots[2], -5.0f);
    Place(skipped, slots[3], -1.0f);
    const VisibleSceneSlots visible{&slots[0], &slots[1], &slots[2], &slots[3]};

    RenderWithReplacementShader(visible, replacement, "RenderType");
    // Sub-shader 0 comes first with depths -5 and -20, so 2 then 1. Renderer 3 follows although it
    // is nearer at -2, because the sub-shader outranks depth. Renderer 4 has no tag and is not
    // drawn.
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
    log.clear();
    RenderWithReplacementShader(visible, replacement, "");
    // With an empty tag all four share one sub-shader and only depth counts: -1, -2, -5, -20 gives
    // 4, 3, 2, 1.
    EXPECT_EQ(log, (std::vector<int>{4, 3, 2, 1}));
    // The slots were declared after the renderers and are destroyed before them, so the nodes let
    // go of them first.
    for (SceneSlot& slot : slots)
        slot.node->slot = nullptr;
}
} // namespace
