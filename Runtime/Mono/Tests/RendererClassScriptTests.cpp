// The particle, trail, line and skinned mesh renderer classes from scripts: their settings
// reaching the native renderers with the conversions on the way, line points and their bounds
// check, bones and meshes copied in and out, and calls on renderers that are gone.
#include <gtest/gtest.h>

#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Checks that what managed probe methods set arrives in the native renderer components. A test
// adds one component to a new game object with MakeWithComponent, passes the object's managed
// wrapper to a RendererClassProbes method through Call, then reads the native getters. The dirty
// flag is cleared before the script runs, so a flag found set afterwards comes from what the
// script did. The test of dead renderers passes no object and judges the probe's answer alone.
class RendererClassScriptTests : public RenderingScriptFixture
{
protected:
    // T must be the native class that className names, since the result is cast without a check.
    // The new game object replaces holder, so a test calls this before it uses holder.
    template <class T> T& MakeWithComponent(const char* className)
    {
        holder = MakeGameObject("Holder");
        std::string error;
        Component* component = AddComponentFromName(*holder, className, &error);
        EXPECT_NE(component, nullptr) << error;
        component->ClearDirty();
        return *static_cast<T*>(component);
    }

    // Object arguments are passed as the wrapper pointer itself, value arguments as a pointer to
    // the value. Taking the vector by value gives the call a writable array that lives until it
    // returns.
    std::string Call(const char* method, std::vector<void*> arguments)
    {
        return CallProbeClassString("RendererClassProbes", method, arguments.data(),
                                    static_cast<int>(arguments.size()));
    }

    GameObject* holder = nullptr;
};
} // namespace

TEST_F(RendererClassScriptTests, ParticleRendererSettingsAndFramesReachTheRenderer)
{
    ParticleRenderer& renderer = MakeWithComponent<ParticleRenderer>("ParticleRenderer");
    EXPECT_EQ(Call("ParticleRendererSettings", {WrapperOf(*holder)}), "");
    EXPECT_EQ(renderer.GetRenderMode(), ParticleRenderer::kStretched);
    EXPECT_FLOAT_EQ(renderer.GetMaxParticleSize(), 0.75f);
    EXPECT_EQ(renderer.GetUVAnimationXTile(), 4);
    EXPECT_FLOAT_EQ(renderer.GetUVAnimationCycles(), 3.0f);
    // A wrong count has to stop the test here, because the next lines index the second frame.
    ASSERT_EQ(renderer.GetUVFrames().size(), 2u);
    EXPECT_FLOAT_EQ(renderer.GetUVFrames()[1].x, 0.5f);
    EXPECT_FLOAT_EQ(renderer.GetUVFrames()[1].height, 0.25f);
    EXPECT_TRUE(renderer.IsDirty());
}

TEST_F(RendererClassScriptTests, TrailSettingsReachTheTrail)
{
    TrailRenderer& trail = MakeWithComponent<TrailRenderer>("TrailRenderer");
    EXPECT_EQ(Call("TrailSettings", {WrapperOf(*holder)}), "");
    EXPECT_FLOAT_EQ(trail.GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(trail.GetStartWidth(), 1.0f);
    EXPECT_FLOAT_EQ(trail.GetEndWidth(), 0.5f);
    EXPECT_TRUE(trail.GetAutodestruct());
    EXPECT_TRUE(trail.IsDirty());
}

TEST_F(RendererClassScriptTests, LinePointsWidthsAndClampedColoursReachTheLine)
{
    LineRenderer& line = MakeWithComponent<LineRenderer>("LineRenderer");
    EXPECT_EQ(Call("LinePoints", {WrapperOf(*holder)}), "");
    const std::vector<Vector3f> expected = {Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 1.0f),
                                            Vector3f(-1.0f, 0.0f, 4.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    EXPECT_EQ(line.GetPositions(), expected);
    const LineParameters& parameters = line.GetParameters();
    EXPECT_FLOAT_EQ(parameters.startWidth, 0.5f);
    EXPECT_FLOAT_EQ(parameters.endWidth, 0.25f);
    // The line keeps its colours as bytes: a channel of 0.5 scales to 127.5 and rounds to 128,
    // while 0 and 1 become 0 and 255.
    EXPECT_EQ(parameters.startColor, ColorRGBA32(255, 0, 128, 255));
    EXPECT_EQ(parameters.endColor, ColorRGBA32(0, 0, 255, 255));
    EXPECT_FALSE(line.GetUseWorldSpace());
    EXPECT_TRUE(line.GetVisibleFlag());
    EXPECT_TRUE(line.IsDirty());
}

TEST_F(RendererClassScriptTests, LinePointOutsideTheCountIsRefusedAndFewPointsHideTheLine)
{
    LineRenderer& line = MakeWithComponent<LineRenderer>("LineRenderer");
    int count = 2;
    Call("SetLineVertexCount", {WrapperOf(*holder), &count});
    // With two points the valid indices are 0 and 1, so both values lie just outside. The recorder
    // is made anew for each index, so the first message can't pass for the second.
    for (int index : {2, -1})
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        Call("SetLinePoint", {WrapperOf(*holder), &index});
        EXPECT_TRUE(capture.HasMessage("LineRenderer.SetPosition index out of bounds!")) << index;
    }
    const std::vector<Vector3f> unchanged = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    EXPECT_EQ(line.GetPositions(), unchanged);

    // The cases run in order on one line: 2 points shrink to 1, a negative count leaves 0, and 4
    // brings the line back into view.
    const struct
    {
        int count;
        size_t points;
        bool visible;
    } cases[] = {{1, 1, false}, {-3, 0, false}, {4, 4, true}};
    for (const auto& c : cases)
    {
        int value = c.count;
        Call("SetLineVertexCount", {WrapperOf(*holder), &value});
        EXPECT_EQ(line.GetPositions().size(), c.points) << c.count;
        EXPECT_EQ(line.GetVisibleFlag(), c.visible) << c.count;
    }
}

TEST_F(RendererClassScriptTests, SkinnedBonesAndMeshRoundTrip)
{
    SkinnedMeshRenderer& skin = MakeWithComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    EXPECT_EQ(Call("SkinnedBonesAndMesh", {WrapperOf(*holder), WrapperOf(*first), WrapperOf(*second)}), "");
    const std::vector<PPtr<Transform>>& bones = skin.GetBones();
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0].GetInstanceID(), first->QueryComponent<Transform>()->GetInstanceID());
    // Instance ID 0 is the null reference. The empty slot keeps its place in the list, so the last
    // bone stays at index 2.
    EXPECT_EQ(bones[1].GetInstanceID(), 0);
    EXPECT_EQ(bones[2].GetInstanceID(), second->QueryComponent<Transform>()->GetInstanceID());
    ASSERT_NE(skin.GetMesh().Dereference(), nullptr);
    EXPECT_EQ(skin.GetQuality(), 2);
    EXPECT_FALSE(skin.GetSkinNormals());
    EXPECT_TRUE(skin.IsInSkinList());

    // The bone at index 2 now names a transform that is gone, so the next script call meets a dead
    // entry in the list.
    DestroyGameObject(second);
    EXPECT_EQ(Call("SkinnedBonesAfterDestroy", {WrapperOf(*holder)}), "");
    EXPECT_TRUE(skin.GetBones().empty());
    EXPECT_EQ(skin.GetMesh().GetInstanceID(), 0);
}

TEST_F(RendererClassScriptTests, CallsOnDeadRenderersRaiseNullReference)
{
    EXPECT_EQ(CallProbeClassString("RendererClassProbes", "DeadRenderers", nullptr, 0), "");
}
