// The projector and quality-level calls from scripts: the projector's settings reach the native
// component and its material the render queue once it is registered again; the quality levels,
// their settings and the device's queued frames with their clamps.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScreenState.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Counts the resolution requests of level changes.
class RecordingScreen final : public ScreenState
{
public:
    int32_t GetOrientation() const override { return kPortrait; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 480; }
    float GetContentScale() const override { return 1.0f; }
    int32_t GetRefreshRate() const override { return 60; }
    // The arguments are dropped, since the tests only ask whether a level change led to a request.
    void RequestResolution(int32_t, int32_t, bool, int32_t) override { ++requests; }

    int requests = 0;
};

class ProjectorScriptTests : public RenderingScriptFixture
{
protected:
    void SetUp() override
    {
        RenderingScriptFixture::SetUp();
        // A manager is made only when the context has none. Otherwise the member stays null, which
        // tells TearDown to leave the existing manager alone.
        if (GetManagerFromContext(ManagerContext::kQualitySettings) == nullptr)
        {
            quality = Object::Produce(ClassID::QualitySettings, 0, nullptr, kCreateObjectDefault);
            GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = static_cast<GameManager*>(quality);
        }
        SetScreenState(&screen);
    }

    void TearDown() override
    {
        // The screen is a member of the fixture and dies with it, so the global pointer to it has
        // to be dropped here.
        SetScreenState(nullptr);
        if (quality != nullptr)
        {
            GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = nullptr;
            DestroyObjectNow(quality);
        }
        RenderingScriptFixture::TearDown();
    }

    Projector& MakeProjector()
    {
        GameObject* gameObject = MakeGameObject("Projector");
        std::string error;
        auto* projector = static_cast<Projector*>(AddComponentFromName(*gameObject, "Projector", &error));
        EXPECT_NE(projector, nullptr) << error;
        return *projector;
    }

    // Finds the projector by address among the render manager's entries and returns the queue it
    // is filed under, or -1 when it is not registered.
    int RegisteredQueue(const Projector& projector) const
    {
        for (const auto& [queue, renderable] : renderManager->GetRenderables())
            if (renderable == &projector)
                return queue;
        return -1;
    }

    // Only "SetLevel" is passed the level; for another method the argument count is 0 and the
    // default value is ignored. The probe's answer comes back as text, which the tests compare
    // with the expected level.
    std::string Level(const char* method, int32_t level = 0)
    {
        void* arguments[] = {&level};
        return CallProbeClassString("ProjectorProbes", method, arguments, std::string(method) == "SetLevel" ? 1 : 0);
    }

    Object* quality = nullptr;
    RecordingScreen screen;
};
} // namespace

TEST_F(ProjectorScriptTests, SettingsReachTheProjectorAndTheMaterialTheQueueOnReregistering)
{
    Projector& projector = MakeProjector();
    // The probes get the wrapper of this very component, so the native getters below read what the
    // script has written.
    void* arguments[] = {WrapperOf(projector)};
    EXPECT_EQ(CallProbeClassString("ProjectorProbes", "Defaults", arguments, 1), "");
    EXPECT_EQ(CallProbeClassString("ProjectorProbes", "Settings", arguments, 1), "");

    EXPECT_FLOAT_EQ(projector.GetNearClipPlane(), 2.0f);
    EXPECT_FLOAT_EQ(projector.GetFarClipPlane(), 40.0f);
    EXPECT_FLOAT_EQ(projector.GetFieldOfView(), 30.0f);
    EXPECT_FLOAT_EQ(projector.GetAspectRatio(), 1.5f);
    EXPECT_FLOAT_EQ(projector.GetOrthographicSize(), 4.0f);
    EXPECT_TRUE(projector.GetOrthographic());
    EXPECT_EQ(projector.GetIgnoreLayers(), 6u);
    ASSERT_NE(projector.GetMaterial().Dereference(), nullptr);

    // The new material does not move a projector that is already registered: it is still filed
    // under the default queue. Disabling and enabling it registers it afresh, and only then is it
    // found under 3000.
    EXPECT_EQ(RegisteredQueue(projector), Projector::kDefaultRenderQueue);
    projector.SetEnabled(false);
    projector.SetEnabled(true);
    EXPECT_EQ(RegisteredQueue(projector), 3000);
}

TEST_F(ProjectorScriptTests, QualityLevelsAndQueuedFramesClamp)
{
    EXPECT_EQ(CallProbeClassString("ProjectorProbes", "Quality", nullptr, 0), "");
    // These two checks read the native state the probe leaves behind, so they depend on the last
    // values it sets.
    EXPECT_EQ(GetQualitySettings().GetCurrentLevel(), 4);
    EXPECT_EQ(GetGfxDevice().GetMaxQueuedFrames(), -1);
}

// Takes the same change from level 3 to 4 twice, once as a step and once by setting the level
// directly. The step makes no resolution request, while the direct call makes exactly one.
TEST_F(ProjectorScriptTests, SettingTheLevelAppliesExpensiveChangesStepsDoNot)
{
    // Levels 3 and 4 differ in anti-aliasing.
    EXPECT_EQ(Level("SetLevel", 3), "3");
    // Getting to level 3 may itself have made a request, so the counter is cleared before each
    // change that is measured.
    screen.requests = 0;
    EXPECT_EQ(Level("Increase"), "4");
    EXPECT_EQ(screen.requests, 0);
    EXPECT_EQ(Level("SetLevel", 3), "3");
    screen.requests = 0;
    EXPECT_EQ(Level("SetLevel", 4), "4");
    EXPECT_EQ(screen.requests, 1);
}
