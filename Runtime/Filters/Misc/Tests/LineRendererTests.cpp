// The line and trail renderers: ribbon vertices with widths, colours and the gradient, local
// and world positions, visibility and bounds, the trail's sampling, expiry and autodestruct,
// and the stored fields.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Particles/Tests/RenderersTestFixture.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Drives line and trail renderers on real game objects and checks the vertices they hand to the
// dynamic vertex buffer, read back with LastChunk after a direct Render call. Line tests set
// points and read results at once, while trail tests move the object and step time with Frame,
// since a trail samples and expires points only when dirty renderers are updated. The last test
// writes both renderers' fields and reads them into fresh components.
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

// Compares each component within 1e-4, because the positions come out of float matrix and width
// arithmetic and need not match bit for bit.
void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class LineRendererTest : public RenderersTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because hasDevice is read straight after it. A skip here
        // leaves SetUp before the camera is set, and the test body does not run.
        RenderersTest::SetUp();
        if (!hasDevice)
            GTEST_SKIP() << "no headless OpenGL ES context";
        // With the camera at z 10, a point at world z 0 lies at z -10 in camera space, which is
        // the z the ribbon checks expect.
        SetOrthographicCamera(Vector3f(0.0f, 0.0f, 10.0f), 10.0f);
    }

    LineRenderer& NewLine(const std::vector<Vector3f>& positions, const Vector3f& at = Vector3f::zero)
    {
        LineRenderer& line = Get<LineRenderer>(NewObject({"LineRenderer"}, at));
        // The count must be set before the positions, since SetPosition rejects an index at or
        // beyond the current count.
        line.SetVertexCount(static_cast<int>(positions.size()));
        for (size_t i = 0; i < positions.size(); ++i)
            line.SetPosition(static_cast<int>(i), positions[i]);
        return line;
    }

    // One frame of the trail's upkeep.
    void Frame(float deltaTime)
    {
        // The order matters: time moves first so that ages are measured at the new time, the
        // update then expires and samples points, and the requeue marks the refreshed trails so
        // that the next Frame reaches them again.
        AdvanceTime(deltaTime);
        UpdateDirtyRenderers();
        TrailRenderer::RequeueRefreshedTrails();
    }
};

TEST_F(LineRendererTest, ALineIsARibbonWithInterpolatedWidthsAndColours)
{
    LineRenderer& line = NewLine({Vector3f(0, 0, 0), Vector3f(0, 1, 0)});
    line.SetWidth(1.0f, 3.0f);
    line.SetColors(kRed, kBlue);
    line.Render(0, &PassChannels());
    const std::vector<ChunkVertex> strip = LastChunk();
    ASSERT_EQ(strip.size(), 4u);
    // Half widths 0.5 at the start and 1.5 at the end, across the line in camera space.
    ExpectNear(strip[0].position, Vector3f(0.5f, 0.0f, -10.0f));
    ExpectNear(strip[1].position, Vector3f(-0.5f, 0.0f, -10.0f));
    ExpectNear(strip[2].position, Vector3f(1.5f, 1.0f, -10.0f));
    ExpectNear(strip[3].position, Vector3f(-1.5f, 1.0f, -10.0f));
    // The first coordinate runs along the line, 0 at the start and 1 at the end; the second runs
    // across it, 1 on the first vertex of a pair and 0 on the second.
    EXPECT_EQ(strip[0].uv, Vector2f(0.0f, 1.0f));
    EXPECT_EQ(strip[3].uv, Vector2f(1.0f, 0.0f));
    EXPECT_EQ(strip[0].color, kRed);
    EXPECT_EQ(strip[2].color, kBlue);

    // In local space the transform places the points.
    line.SetUseWorldSpace(false);
    // The first point stays at local x 0, so the object's x of 2 plus the half width of 0.5 gives
    // the expected 2.5.
    TransformOf(line.GetGameObject()).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    line.Render(0, &PassChannels());
    ExpectNear(LastChunk()[0].position, Vector3f(2.5f, 0.0f, -10.0f));

    // Two points in one place give a ribbon of zero width.
    LineRenderer& dot = NewLine({Vector3f(1, 1, 1), Vector3f(1, 1, 1)});
    dot.Render(0, &PassChannels());
    const std::vector<ChunkVertex> flat = LastChunk();
    ASSERT_EQ(flat.size(), 4u);
    ExpectNear(flat[0].position, flat[1].position);
}

TEST_F(LineRendererTest, PositionsDecideVisibilityAndBounds)
{
    // The object stands at x 1 while the points are world positions, so the world box ignores the
    // object and spans (0,0,0) to (2,4,0). The widths do not enter this box.
    LineRenderer& line = NewLine({Vector3f(0, 0, 0), Vector3f(2, 4, 0)}, Vector3f(1, 0, 0));
    UpdateDirtyRenderers();
    EXPECT_TRUE(line.GetSceneNode().IsInScene());
    AABB box;
    line.GetWorldAABB(box);
    ExpectNear(box.GetCenter(), Vector3f(1, 2, 0));
    ExpectNear(box.GetExtent(), Vector3f(1, 2, 0));
    // The local box is the world box seen from the object: centre x 1 less the object's x 1 gives
    // 0.
    line.GetLocalAABB(box);
    ExpectNear(box.GetCenter(), Vector3f(0, 2, 0));
    line.SetUseWorldSpace(false);
    // The same points now count from the object, so the centre moves from x 1 to x 2.
    line.GetWorldAABB(box);
    ExpectNear(box.GetCenter(), Vector3f(2, 2, 0));

    TestLogRecorder log;
    // Index 2 equals the count and -1 lies below the range; each logs the error and leaves the two
    // points as they are.
    line.SetPosition(2, Vector3f(9, 9, 9));
    line.SetPosition(-1, Vector3f(9, 9, 9));
    EXPECT_EQ(log.CountContaining("LineRenderer.SetPosition index out of bounds!"), 2u);
    EXPECT_EQ(line.GetPositions().size(), 2u);

    line.SetVertexCount(1);
    // One point makes no ribbon, so the line leaves the scene without waiting for an update of
    // dirty renderers. The Render call that follows must cope with the single point.
    EXPECT_FALSE(line.GetSceneNode().IsInScene());
    line.Render(0, &PassChannels());
    line.SetVertexCount(3);
    // Points gained by raising the count start at zero.
    EXPECT_EQ(line.GetPositions()[2], Vector3f::zero);
    UpdateDirtyRenderers();
    EXPECT_TRUE(line.GetSceneNode().IsInScene());
}

TEST_F(LineRendererTest, TrailsSampleByDistanceAndExpireByAge)
{
    GameObject& object = NewObject({"TrailRenderer"});
    TrailRenderer& trail = Get<TrailRenderer>(object);
    // With 0.1 a frame, a lifetime of 0.45 lets a point survive four frames after its sample and
    // go on the fifth. The value sits between two frame times, so rounding cannot tip the result.
    trail.SetTime(0.45f);
    Transform& transform = TransformOf(object);
    Frame(0.1f);
    ASSERT_EQ(trail.GetPoints().size(), 1u);
    // 0.06 a frame with a minimum distance of 0.1: a point every second frame.
    std::vector<size_t> counts;
    for (int i = 1; i <= 4; ++i)
    {
        // The sampled x values are 0, 0.12 and 0.24. At 0.06 and 0.18 the object is only 0.06 from
        // the newest point, which is below the minimum distance.
        transform.SetPosition(Vector3f(0.06f * static_cast<float>(i), 0.0f, 0.0f));
        Frame(0.1f);
        counts.push_back(trail.GetPoints().size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 2, 3}));
    EXPECT_TRUE(trail.GetSceneNode().IsInScene());
    ExpectNear(trail.GetPoints().front(), Vector3f(0.24f, 0.0f, 0.0f));

    // Standing still: the oldest points go as they pass their time; at two the trail hides.
    Frame(0.1f);
    // The point at x 0 is now 0.5 old and has gone. The one at 0.12 is 0.3 old and stays.
    EXPECT_EQ(trail.GetPoints().size(), 2u);
    EXPECT_FALSE(trail.GetVisibleFlag());
    // After 0.2 more the point at x 0.12 is 0.5 old and goes, while the one at 0.24 is 0.3 old and
    // remains.
    Frame(0.2f);
    EXPECT_EQ(trail.GetPoints().size(), 1u);
}

TEST_F(LineRendererTest, AnAutodestructTrailDestroysItsObjectOnceItFadedOut)
{
    GameObject& object = NewObject({"TrailRenderer"});
    // The ID is kept because the object and trail references must not be used once the object is
    // destroyed; looking up the ID tells whether it still exists.
    const int32_t id = object.GetInstanceID();
    TrailRenderer& trail = Get<TrailRenderer>(object);
    trail.SetAutodestruct(true);
    trail.SetTime(0.25f);
    // Three samples a unit apart are needed, as a trail is armed for autodestruct only once it has
    // held more than two points.
    for (int i = 0; i < 3; ++i)
    {
        TransformOf(object).SetPosition(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
        Frame(0.1f);
    }
    ASSERT_TRUE(trail.GetVisibleFlag());
    // The trail stands still, so its oldest point passes 0.25 and the count falls to two. The
    // destruction is a delayed call, hence the manager's update after each frame; the loop ends as
    // soon as the ID no longer resolves.
    for (int i = 0; i < 4 && InstanceIDToObject(id) != nullptr; ++i)
    {
        Frame(0.1f);
        GetDelayedCallManager().Update(kRunDynamicFrameRate);
    }
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
}

TEST_F(LineRendererTest, TheTrailGradientRunsFromNewestToOldest)
{
    GameObject& object = NewObject({"TrailRenderer"});
    TrailRenderer& trail = Get<TrailRenderer>(object);
    for (int i = 0; i < 5; ++i)
        trail.SetColor(i, ColorRGBA32(0, 0, 0, 0));
    trail.SetColor(0, kRed);
    trail.SetColor(4, ColorRGBA32(255, 255, 255, 255));
    trail.SetStartWidth(2.0f);
    trail.SetEndWidth(0.0f);
    for (int i = 0; i < 3; ++i)
    {
        // The object climbs, so the ribbon runs downwards from the newest point at y 2 to the
        // oldest at y 0. Its width lies along x, with the first vertex of the newest pair at the
        // smaller x.
        TransformOf(object).SetPosition(Vector3f(0.0f, static_cast<float>(i), 0.0f));
        Frame(0.1f);
    }
    trail.Render(0, &PassChannels());
    const std::vector<ChunkVertex> strip = LastChunk();
    ASSERT_EQ(strip.size(), 6u);
    EXPECT_EQ(strip[0].color, kRed);
    // The oldest end samples entries 3 and 4 with fraction 255.
    EXPECT_EQ(strip[5].color, ColorRGBA32(254, 254, 254, 254));
    // Widths: 2 at the newest point, 0 at the oldest.
    EXPECT_NEAR(strip[1].position.x - strip[0].position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(strip[4].position.x - strip[5].position.x, 0.0f, 1e-4f);
    // The cached bounds are the points' box widened by the larger width.
    AABB box;
    trail.GetWorldAABB(box);
    // The points span y 0 to 2, a half extent of (0, 1, 0); adding the larger width of 2 on each
    // axis gives (2, 3, 2). Render stored this box, so it must run before the check.
    ExpectNear(box.GetExtent(), Vector3f(2.0f, 3.0f, 2.0f));
}

TEST_F(LineRendererTest, FieldsRoundTripInFileOrder)
{
    LineRenderer& line = NewLine({Vector3f(1, 2, 3), Vector3f(4, 5, 6)});
    line.SetWidth(0.5f, 2.0f);
    line.SetColors(kRed, kBlue);
    line.SetUseWorldSpace(false);
    std::vector<std::string> children = ChildrenOf(FieldTree(line));
    // Only the last three entries are the line's own; the fields before them come from the base
    // classes.
    children.erase(children.begin(), children.end() - 3);
    EXPECT_EQ(children, (std::vector<std::string>{"m_Positions:vector:2048", "m_Parameters:LineParameters:2048",
                                                  "m_UseWorldSpace:bool:0"}));
    // The copy is a fresh component, so matching values must have come through the written data.
    LineRenderer& lineCopy = Get<LineRenderer>(NewObject({"LineRenderer"}));
    ASSERT_TRUE(ReadFields(lineCopy, WriteFields(line)));
    EXPECT_EQ(lineCopy.GetPositions(), line.GetPositions());
    EXPECT_EQ(lineCopy.GetParameters().endWidth, 2.0f);
    EXPECT_EQ(lineCopy.GetParameters().endColor, kBlue);
    EXPECT_FALSE(lineCopy.GetUseWorldSpace());

    TrailRenderer& trail = Get<TrailRenderer>(NewObject({"TrailRenderer"}));
    // The time, colour and minimum distance set here differ from what Reset gives, so a field that
    // was not read back would show.
    trail.SetTime(2.0f);
    trail.SetStartWidth(0.25f);
    trail.SetColor(2, kBlue);
    trail.SetMinVertexDistance(0.5f);
    trail.SetAutodestruct(true);
    const TypeTree tree = FieldTree(trail);
    children = ChildrenOf(tree);
    children.erase(children.begin(), children.end() - 6);
    EXPECT_EQ(children, (std::vector<std::string>{"m_Time:float:2048", "m_StartWidth:float:2048",
                                                  "m_EndWidth:float:2048", "m_Colors:Gradient:2048",
                                                  "m_MinVertexDistance:float:0", "m_Autodestruct:bool:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_Colors"))[4], "m_Color[4]:ColorRGBA:2048");
    TrailRenderer& trailCopy = Get<TrailRenderer>(NewObject({"TrailRenderer"}));
    ASSERT_TRUE(ReadFields(trailCopy, WriteFields(trail)));
    EXPECT_EQ(trailCopy.GetTime(), 2.0f);
    EXPECT_EQ(trailCopy.GetStartWidth(), 0.25f);
    EXPECT_EQ(trailCopy.GetColor(2), kBlue);
    EXPECT_EQ(trailCopy.GetMinVertexDistance(), 0.5f);
    EXPECT_TRUE(trailCopy.GetAutodestruct());
}
} // namespace
