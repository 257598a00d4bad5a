// The particle renderer: the sprite-sheet frame table, the quads of each render mode with their
// size limit and uv frames, the back-to-front sort, visibility and bounds from the emitter, the
// drawn pixels and the stored fields.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/Tests/RenderersTestFixture.h"

#include <cmath>

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectNear(const Vector2f& actual, const Vector2f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

Particle MakeParticle(const Vector3f& position, float size, float energy = 1.0f, float startEnergy = 1.0f)
{
    Particle particle;
    particle.position = position;
    particle.size = size;
    particle.energy = energy;
    particle.startEnergy = startEnergy;
    particle.color = ColorRGBA32(255, 0, 0, 255);
    return particle;
}

class ParticleRendererTest : public RenderersTest
{
protected:
    void SetUp() override
    {
        RenderersTest::SetUp();
        if (!hasDevice)
            GTEST_SKIP() << "no headless OpenGL ES context";
        object = &NewObject({"EllipsoidParticleEmitter", "ParticleRenderer"});
        emitter = &Get<EllipsoidParticleEmitter>(*object);
        emitter->SetMinEmission(0.0f);
        emitter->SetMaxEmission(0.0f);
        renderer = &Get<ParticleRenderer>(*object);
        // Ten units across: the default size limit (a quarter of the width) is 2.5.
        SetOrthographicCamera(Vector3f(0.0f, 0.0f, 10.0f), 10.0f);
    }

    // Draws the particles and answers the corners of each quad.
    std::vector<ChunkVertex> Draw(const std::vector<Particle>& particles)
    {
        emitter->GetParticleArray() = particles;
        renderer->Render(0, &PassChannels());
        return LastChunk();
    }

    GameObject* object = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};

TEST_F(ParticleRendererTest, TheFrameTableRunsLeftToRightFromTheTopRow)
{
    renderer->SetUVAnimationXTile(4);
    renderer->SetUVAnimationYTile(2);
    renderer->GenerateUVFrames();
    const std::vector<Rectf>& frames = renderer->GetUVFrames();
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[0], Rectf(0.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(frames[5], Rectf(0.25f, 0.0f, 0.25f, 0.5f));
    // One tile is no table; tile counts below 1 count as 1.
    renderer->SetUVAnimationXTile(1);
    renderer->SetUVAnimationYTile(0);
    renderer->GenerateUVFrames();
    EXPECT_TRUE(renderer->GetUVFrames().empty());
    EXPECT_EQ(renderer->GetUVAnimationYTile(), 1);
    // Tile counts that would size a table past 65536 frames (here 2^32) show the whole texture.
    renderer->SetUVAnimationXTile(0x10000);
    renderer->SetUVAnimationYTile(0x10000);
    renderer->GenerateUVFrames();
    EXPECT_TRUE(renderer->GetUVFrames().empty());
    EXPECT_EQ(renderer->GetUVAnimationXTile(), 1);
    EXPECT_EQ(renderer->GetUVAnimationYTile(), 1);
}

TEST_F(ParticleRendererTest, BillboardsAreScreenSquaresTurnedByRotationAndCappedInSize)
{
    Particle turned = MakeParticle(Vector3f(1.0f, 2.0f, 0.0f), 1.0f);
    turned.rotation = 1.5707964f;
    const std::vector<ChunkVertex> quads =
        Draw({MakeParticle(Vector3f(1.0f, 2.0f, 0.0f), 1.0f), turned, MakeParticle(Vector3f::zero, 4.0f)});
    ASSERT_EQ(quads.size(), 12u);
    // Top-left, top-right, bottom-right, bottom-left in camera space, uv from (0, 1) round.
    ExpectNear(quads[0].position, Vector3f(0.5f, 2.5f, -10.0f));
    ExpectNear(quads[1].position, Vector3f(1.5f, 2.5f, -10.0f));
    ExpectNear(quads[2].position, Vector3f(1.5f, 1.5f, -10.0f));
    ExpectNear(quads[3].position, Vector3f(0.5f, 1.5f, -10.0f));
    ExpectNear(quads[0].uv, Vector2f(0.0f, 1.0f));
    ExpectNear(quads[2].uv, Vector2f(1.0f, 0.0f));
    EXPECT_EQ(quads[0].color, ColorRGBA32(255, 0, 0, 255));
    // A quarter turn moves the top-left corner's offset to the top right.
    ExpectNear(quads[4].position, Vector3f(1.5f, 2.5f, -10.0f));
    ExpectNear(quads[6].position, Vector3f(0.5f, 1.5f, -10.0f));
    // Size 4 is capped at a quarter of the ten-unit view.
    ExpectNear(quads[8].position, Vector3f(-1.25f, 1.25f, -10.0f));
}

TEST_F(ParticleRendererTest, PerspectiveSizeLimitIsAQuarterOfTheViewWidthAtAnyDepth)
{
    // 90 degrees: the view is 2 x depth wide.
    SetPerspectiveCamera(Vector3f::zero);
    const std::vector<ChunkVertex> quads =
        Draw({MakeParticle(Vector3f(0.0f, 0.0f, -10.0f), 100.0f), MakeParticle(Vector3f(0.0f, 0.0f, -40.0f), 100.0f)});
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_NEAR(quads[1].position.x - quads[0].position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(quads[5].position.x - quads[4].position.x, 20.0f, 1e-4f);
}

TEST_F(ParticleRendererTest, UVFramesFollowTheParticlesAge)
{
    renderer->SetUVAnimationXTile(2);
    renderer->SetUVAnimationYTile(2);
    renderer->GenerateUVFrames();
    // Frame 0 (top left) at birth, frame 3 (bottom right) just before death.
    const std::vector<ChunkVertex> quads =
        Draw({MakeParticle(Vector3f::zero, 1.0f, 2.0f, 2.0f), MakeParticle(Vector3f::zero, 1.0f, 0.001f, 2.0f)});
    ASSERT_EQ(quads.size(), 8u);
    ExpectNear(quads[0].uv, Vector2f(0.0f, 1.0f));
    ExpectNear(quads[2].uv, Vector2f(0.5f, 0.5f));
    ExpectNear(quads[4].uv, Vector2f(0.5f, 0.5f));
    ExpectNear(quads[6].uv, Vector2f(1.0f, 0.0f));

    // Cycles that give less than one frame in all: (0 - 0 - 1) modulo 4 on unsigned numbers is
    // frame 3 for the whole life, not the whole texture.
    renderer->SetUVAnimationCycles(0.1f);
    const std::vector<ChunkVertex> brief = Draw({MakeParticle(Vector3f::zero, 1.0f, 2.0f, 2.0f)});
    ASSERT_EQ(brief.size(), 4u);
    ExpectNear(brief[0].uv, Vector2f(0.5f, 0.5f));
    ExpectNear(brief[2].uv, Vector2f(1.0f, 0.0f));
}

TEST_F(ParticleRendererTest, StretchedModesRunAlongTheVelocity)
{
    renderer->SetLengthScale(2.0f);
    Particle moving = MakeParticle(Vector3f(1.0f, 0.0f, 0.0f), 1.0f);
    moving.velocity = Vector3f(2.0f, 0.0f, 0.0f);
    const Particle still = MakeParticle(Vector3f(1.0f, 0.0f, 0.0f), 1.0f);

    // In the view plane: from the particle to position + s v, s = 2 x 1 / 2.
    renderer->SetRenderMode(ParticleRenderer::kStretchedInViewPlane);
    std::vector<ChunkVertex> quads = Draw({moving, still});
    ASSERT_EQ(quads.size(), 8u);
    ExpectNear(quads[0].position, Vector3f(1.0f, 0.5f, -10.0f));
    ExpectNear(quads[1].position, Vector3f(3.0f, 0.5f, -10.0f));
    ExpectNear(quads[2].position, Vector3f(3.0f, -0.5f, -10.0f));
    // Without velocity: a quad of zero length whose width runs along camera y.
    ExpectNear(quads[4].position, Vector3f(1.0f, 0.5f, -10.0f));
    ExpectNear(quads[5].position, Vector3f(1.0f, 0.5f, -10.0f));
    ExpectNear(quads[6].position, Vector3f(1.0f, -0.5f, -10.0f));

    // Stretched: the tail trails behind, the width crosses the eye direction.
    renderer->SetRenderMode(ParticleRenderer::kStretched);
    quads = Draw({moving});
    ASSERT_EQ(quads.size(), 4u);
    ExpectNear(quads[0].position, Vector3f(1.0f, -0.5f, -10.0f));
    ExpectNear(quads[1].position, Vector3f(-1.0f, -0.5f, -10.0f));
    ExpectNear(quads[2].position, Vector3f(-1.0f, 0.5f, -10.0f));
}

TEST_F(ParticleRendererTest, AxisModesLieInTheSimulationPlanes)
{
    renderer->SetRenderMode(ParticleRenderer::kHorizontalBillboard);
    std::vector<ChunkVertex> quads = Draw({MakeParticle(Vector3f::zero, 1.0f)});
    ASSERT_EQ(quads.size(), 4u);
    // p - half B + half A with A = z, B = x.
    ExpectNear(quads[0].position, Vector3f(-0.5f, 0.0f, -9.5f));
    ExpectNear(quads[2].position, Vector3f(0.5f, 0.0f, -10.5f));

    // Vertical: upright, facing the camera (forward -z gives B = (-1, 0, 0) here).
    renderer->SetRenderMode(ParticleRenderer::kVerticalBillboard);
    quads = Draw({MakeParticle(Vector3f::zero, 1.0f)});
    ASSERT_EQ(quads.size(), 4u);
    ExpectNear(quads[0].position, Vector3f(0.5f, 0.5f, -10.0f));
    ExpectNear(quads[2].position, Vector3f(-0.5f, -0.5f, -10.0f));
}

TEST_F(ParticleRendererTest, SortedBillboardsLeaveTheEmitterSortedBackToFront)
{
    renderer->SetRenderMode(ParticleRenderer::kSortedBillboard);
    Draw({MakeParticle(Vector3f(0, 0, 0), 1.0f), MakeParticle(Vector3f(0, 0, 3), 1.0f),
          MakeParticle(Vector3f(0, 0, -5), 1.0f), MakeParticle(Vector3f(0, 0, 1), 1.0f)});
    const ParticleArray& sorted = emitter->GetParticleArray();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].position.z, -5.0f);
    EXPECT_EQ(sorted[1].position.z, 0.0f);
    EXPECT_EQ(sorted[2].position.z, 1.0f);
    EXPECT_EQ(sorted[3].position.z, 3.0f);
    const std::vector<ChunkVertex> quads = LastChunk();
    EXPECT_NEAR(quads[0].position.z, -15.0f, 1e-4f);
}

TEST_F(ParticleRendererTest, VisibleWhileTheEmitterHasParticlesWithBoundsAroundThem)
{
    UpdateDirtyRenderers();
    EXPECT_FALSE(renderer->GetVisibleFlag());
    emitter->SetMaxSize(0.5f);
    emitter->EmitOne(Vector3f(1, 0, 0), Vector3f::zero, 0.5f, 5.0f, ColorRGBAf(1, 1, 1, 1), 0, 0);
    emitter->EmitOne(Vector3f(3, 2, 0), Vector3f::zero, 0.5f, 5.0f, ColorRGBAf(1, 1, 1, 1), 0, 0);
    emitter->UpdateParticleSystem(0.02f);
    EXPECT_TRUE(renderer->IsPendingSceneUpdate());
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer->GetVisibleFlag());
    EXPECT_TRUE(renderer->GetSceneNode().IsInScene());
    AABB box;
    renderer->GetWorldAABB(box);
    ExpectNear(box.GetMin(), Vector3f(0.75f, -0.25f, -0.25f));
    ExpectNear(box.GetMax(), Vector3f(3.25f, 2.25f, 0.25f));

    emitter->ClearParticles();
    emitter->UpdateParticleSystem(0.02f);
    UpdateDirtyRenderers();
    EXPECT_FALSE(renderer->GetVisibleFlag());
    EXPECT_FALSE(renderer->GetSceneNode().IsInScene());
}

TEST_F(ParticleRendererTest, WithoutASceneARendererWithParticlesLeavesTheQueueOfDirtyRenderers)
{
    // The scene of a level can be gone, as when the manager the level chose is destroyed.
    GameManager*& sceneSlot = GetManagerContext().m_Managers[ManagerContext::kScene];
    GameManager* const scene = sceneSlot;
    sceneSlot = nullptr;
    emitter->EmitOne(Vector3f(1, 0, 0), Vector3f::zero, 0.5f, 5.0f, ColorRGBAf(1, 1, 1, 1), 0, 0);
    emitter->UpdateParticleSystem(0.02f);
    UpdateDirtyRenderers();
    EXPECT_FALSE(renderer->IsPendingSceneUpdate());
    EXPECT_FALSE(renderer->GetSceneNode().IsInScene());
    sceneSlot = scene;
}

TEST_F(ParticleRendererTest, ABillboardCoversItsPixels)
{
    ClearScreen();
    // A 2 x 2 quad in the middle of a ten-unit view: pixels 25 to 38 of 64.
    renderer->SetMaxParticleSize(1.0f);
    Draw({MakeParticle(Vector3f::zero, 2.0f)});
    EXPECT_EQ(ReadPixel(32, 32).GetR(), 255);
    EXPECT_EQ(ReadPixel(32, 32).GetG(), 0);
    EXPECT_EQ(ReadPixel(20, 32).GetR(), 0);
    EXPECT_EQ(ReadPixel(32, 44).GetR(), 0);
}

TEST_F(ParticleRendererTest, FieldsRoundTripInFileOrder)
{
    renderer->SetRenderMode(ParticleRenderer::kStretched);
    renderer->SetLengthScale(3.0f);
    renderer->SetVelocityScale(0.5f);
    renderer->SetCameraVelocityScale(0.25f);
    renderer->SetMaxParticleSize(0.75f);
    renderer->SetUVAnimationXTile(3);
    renderer->SetUVAnimationYTile(5);
    renderer->SetUVAnimationCycles(2.0f);
    const TypeTree tree = FieldTree(*renderer);
    std::vector<std::string> children = ChildrenOf(tree);
    ASSERT_GE(children.size(), 6u);
    children.erase(children.begin(), children.end() - 6);
    EXPECT_EQ(children, (std::vector<std::string>{"m_CameraVelocityScale:float:0", "m_StretchParticles:int:2048",
                                                  "m_LengthScale:float:2048", "m_VelocityScale:float:0",
                                                  "m_MaxParticleSize:float:0", "UV Animation:UVAnimation:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "UV Animation")),
              (std::vector<std::string>{"x Tile:int:2048", "y Tile:int:2048", "cycles:float:2048"}));
    EXPECT_EQ(tree.m_Version, 2);

    GameObject& other = NewObject({"EllipsoidParticleEmitter", "ParticleRenderer"});
    ParticleRenderer& copy = Get<ParticleRenderer>(other);
    ASSERT_TRUE(ReadFields(copy, WriteFields(*renderer)));
    EXPECT_EQ(copy.GetRenderMode(), ParticleRenderer::kStretched);
    EXPECT_EQ(copy.GetLengthScale(), 3.0f);
    EXPECT_EQ(copy.GetVelocityScale(), 0.5f);
    EXPECT_EQ(copy.GetCameraVelocityScale(), 0.25f);
    EXPECT_EQ(copy.GetMaxParticleSize(), 0.75f);
    EXPECT_EQ(copy.GetUVAnimationXTile(), 3);
    EXPECT_EQ(copy.GetUVAnimationYTile(), 5);
    EXPECT_EQ(copy.GetUVAnimationCycles(), 2.0f);
}
} // namespace
