// Render settings on a real graphics device: the ambient colour the device is given and the
// lights its awake switches off.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
// The engine's classes, which producing the settings needs.
::testing::Environment* const kEngineClassesEnvironment = AddEngineTestEnvironment(&RegisterAllClasses);

// The fixture's device published as the process-wide device while a test runs.
class RenderSettingsDeviceTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        SetGfxDevice(std::move(device));
        settings =
            static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override
    {
        DestroyObjectNow(settings);
        SetGfxDevice(nullptr);
        GfxDeviceTest::TearDown();
    }

    RenderSettings* settings = nullptr;
};

ColorRGBAf GLAmbient()
{
    ColorRGBAf ambient;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.GetPtr());
    return ambient;
}
} // namespace

TEST_F(RenderSettingsDeviceTest, DeviceAmbientIsHalfTheAmbientLightAlphaIncluded)
{
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.2f, 0.2f, 1.0f));
    settings->ApplyDeviceAmbient();
    const ColorRGBAf ambient = GLAmbient();
    EXPECT_FLOAT_EQ(ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(ambient.g, 0.1f);
    EXPECT_FLOAT_EQ(ambient.b, 0.1f);
    EXPECT_FLOAT_EQ(ambient.a, 0.5f);
}

TEST_F(RenderSettingsDeviceTest, AwakeSwitchesOffEveryDeviceLight)
{
    GfxDevice& gfx = GetGfxDevice();
    GfxVertexLight light;
    light.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    for (int index : {0, 3})
    {
        gfx.SetLight(index, light);
        gfx.EnableLight(index);
    }
    ASSERT_TRUE(glIsEnabled(GL_LIGHT0));
    ASSERT_TRUE(glIsEnabled(GL_LIGHT3));
    settings->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
}
