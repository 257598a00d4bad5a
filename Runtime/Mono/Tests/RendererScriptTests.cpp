// The renderer, render-settings, lightmap-settings and occlusion-area calls from scripts:
// material slots and per-renderer copies, flags and lightmaps, world bounds, drawing on request
// and the renderer getters.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Drives the RendererProbes and SceneSettingsProbes scripts against the native objects the fixture
// set up. Most tests build a game object with the test renderer, pass its managed wrapper to a
// probe and compare the text that comes back, then look at the native side: the scene node, the
// recorded subsets, the device matrices or the settings managers. Where a call is meant to be
// refused, a log recorder is in place before the call so that the message can be checked.
class RendererScriptTests : public RenderingScriptFixture
{
protected:
    std::string CallWithObject(const char* method, GameObject& gameObject)
    {
        void* arguments[] = {WrapperOf(gameObject)};
        return CallProbeClassString("RendererProbes", method, arguments, 1);
    }

    // The flag is copied into a MonoBoolean because the managed call reads its argument in Mono's
    // own boolean type, which need not have the layout of a C++ bool. Both values go in by
    // address, the object as its wrapper.
    void Render(GameObject& gameObject, bool setPass, int subset)
    {
        MonoBoolean pass = setPass;
        void* arguments[] = {WrapperOf(gameObject), &pass, &subset};
        CallProbeClassString("RendererProbes", "Render", arguments, 3);
    }
};
} // namespace

TEST_F(RendererScriptTests, MaterialSlotsAndPerRendererCopies)
{
    GameObject* holder = MakeRendererObject("Holder", Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CallWithObject("Materials", *holder), "");
}

TEST_F(RendererScriptTests, FlagsLightmapsPlacementAndBatchRoot)
{
    GameObject* holder = MakeRendererObject("Holder", Vector3f(1.0f, 2.0f, 3.0f));
    // The probe is expected to provoke the lightmap index message, so the recorder has to exist
    // before the call.
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallWithObject("Settings", *holder), "");
    EXPECT_TRUE(capture.HasMessage("Lightmap index must be less than 256"));
    EXPECT_TRUE(RendererOf(*holder).IsDirty());
}

TEST_F(RendererScriptTests, BoundsComeFromTheSceneWhileShownElseAreEmpty)
{
    GameObject* holder = MakeRendererObject("Holder", Vector3f(1.0f, 2.0f, 3.0f));
    // The renderer enters the scene in this update, not when it is added; without it the check on
    // the next line would fail.
    UpdateDirtyRenderers();
    ASSERT_TRUE(RendererOf(*holder).GetSceneNode().IsInScene());
    // The first vector equals the object's position. The probe takes the renderer out of the scene
    // on the way, as the last check shows, and the bounds then read as zeros.
    EXPECT_EQ(CallWithObject("Bounds", *holder),
              "(1.0, 2.0, 3.0) (0.5, 1.0, 2.0) (0.0, 0.0, 0.0) (0.0, 0.0, 0.0) False");
    EXPECT_FALSE(RendererOf(*holder).GetSceneNode().IsInScene());
}

TEST_F(RendererScriptTests, RenderNeedsAPassAndRestoresTheDeviceMatrices)
{
    GameObject* holder = MakeRendererObject("Holder", Vector3f(1.0f, 2.0f, 3.0f));
    ScriptTestRenderer& renderer = RendererOf(*holder);
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        // SetUp cleared the script pass state, so no pass from another test can let this draw
        // through.
        Render(*holder, false, 0);
        EXPECT_TRUE(capture.HasMessage("Render requires material.SetPass before!"));
        EXPECT_TRUE(renderer.drawnSubsets.empty());
    }
    // Both matrices differ from the object's own position (1, 2, 3), so a draw that left its own
    // transform on the device would show up in the comparison below.
    Matrix4x4f view;
    view.SetTranslateMatrix(Vector3f(0.0f, 0.0f, -5.0f));
    Matrix4x4f world;
    world.SetTranslateMatrix(Vector3f(7.0f, 0.0f, 0.0f));
    GetGfxDevice().SetViewMatrix(view);
    GetGfxDevice().SetWorldMatrix(world);
    Render(*holder, true, 2);
    EXPECT_EQ(renderer.drawnSubsets, std::vector<int>{2});
    EXPECT_EQ(GetGfxDevice().GetViewMatrix().GetPosition(), view.GetPosition());
    EXPECT_EQ(GetGfxDevice().GetWorldMatrix().GetPosition(), world.GetPosition());
}

TEST_F(RendererScriptTests, RendererGettersFindTheRendererOrNull)
{
    GameObject* holder = MakeRendererObject("Holder", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* bare = MakeGameObject("Bare");
    void* arguments[] = {WrapperOf(*holder), WrapperOf(*bare)};
    EXPECT_EQ(CallProbeClassString("RendererProbes", "Getters", arguments, 2), "True True True True");
}

TEST_F(RendererScriptTests, RenderSettingsRoundTripAndFogSetsTheFogMode)
{
    EXPECT_EQ(CallProbeClassString("RendererProbes", "RenderSettingsValues", nullptr, 0), "");
    EXPECT_EQ(renderSettings->GetFogMode(), RenderSettings::kFogModeOn);
    // 0.125 is a power of two and exact in a float, so plain equality is enough.
    EXPECT_EQ(renderSettings->GetFogDensity(), 0.125f);
    EXPECT_EQ(renderSettings->GetSkyboxMaterial().GetInstanceID(), 0);
}

TEST_F(RendererScriptTests, LightmapTableAndOcclusionAreas)
{
    auto* lightmaps =
        static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings, 0, nullptr, kCreateObjectDefault));
    // The fixture registers no lightmap settings, so the test puts its own in the manager slot
    // where the script calls look for them.
    GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = lightmaps;
    EXPECT_EQ(CallProbeClassString("SceneSettingsProbes", "Lightmaps", nullptr, 0), "");
    ASSERT_EQ(lightmaps->GetLightmaps().size(), 1u);
    EXPECT_NE(lightmaps->GetLightmaps()[0].m_Lightmap.GetInstanceID(), 0);
    EXPECT_EQ(lightmaps->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), 0);
    // The slot is emptied before the object is destroyed, so the context doesn't hold a pointer to
    // a dead manager.
    GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = nullptr;
    DestroyObjectNow(lightmaps);

    GameObject* holder = MakeGameObject("Area");
    void* arguments[] = {WrapperOf(*holder)};
    EXPECT_EQ(CallProbeClassString("SceneSettingsProbes", "Occlusion", arguments, 1),
              "(1.0, 2.0, 3.0) (4.0, 5.0, 6.0)");
}

TEST_F(RendererScriptTests, ScriptsHandlingOnRenderObjectAreCalledByTheRenderManagerWhileEnabled)
{
    MonoBehaviour* counter = AddScript(*MakeGameObject("drawn"), "RenderObjectCounter");
    // Called before its first frame, the script still starts first.
    renderManager->InvokeOnRenderObject();
    // Take starts its counts afresh: the same answer comes back after one more call below, and
    // zeros once the script is disabled.
    EXPECT_EQ(CallProbeClassString("RenderObjectCounter", "Take", nullptr, 0), "1 1");
    Frame();
    renderManager->InvokeOnRenderObject();
    EXPECT_EQ(CallProbeClassString("RenderObjectCounter", "Take", nullptr, 0), "1 1");
    counter->SetEnabled(false);
    renderManager->InvokeOnRenderObject();
    EXPECT_EQ(CallProbeClassString("RenderObjectCounter", "Take", nullptr, 0), "0 0");
}
