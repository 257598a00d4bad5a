// The light calls from scripts: settings with their clamps, the pixel light count of the
// quality level, the lights of a type and layer, and the light getters.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Lights are made natively, handed to the LightProbes script class and checked from both sides.
// The fixture supplies a QualitySettings manager only when the context has none, and TearDown
// removes just the one it made. Counts asks the script about one light type over several layers
// and gets one number per layer, each followed by a comma.
class LightScriptTests : public RenderingScriptFixture
{
protected:
    void SetUp() override
    {
        RenderingScriptFixture::SetUp();
        if (GetManagerFromContext(ManagerContext::kQualitySettings) == nullptr)
        {
            quality = Object::Produce(ClassID::QualitySettings, 0, nullptr, kCreateObjectDefault);
            GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = static_cast<GameManager*>(quality);
        }
    }

    void TearDown() override
    {
        // Still null when the context already had a manager, which then has to stay in place.
        if (quality != nullptr)
        {
            // The slot is emptied first so that the context does not keep a pointer to a destroyed
            // object.
            GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = nullptr;
            DestroyObjectNow(quality);
        }
        RenderingScriptFixture::TearDown();
    }

    Light& MakeLight(const char* name, int32_t type)
    {
        GameObject* gameObject = MakeGameObject(name);
        std::string error;
        auto* light = static_cast<Light*>(AddComponentFromName(*gameObject, "Light", &error));
        EXPECT_NE(light, nullptr) << error;
        light->SetType(type);
        return *light;
    }

    std::string Counts(int32_t type, std::initializer_list<int> layers)
    {
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), layers.size());
        int i = 0;
        for (int layer : layers)
            mono_array_set(array, int32_t, i++, layer);
        // Value types are passed by address and managed references as the pointer itself, hence
        // &type beside a plain array.
        void* arguments[] = {&type, array};
        return CallProbeClassString("LightProbes", "Counts", arguments, 2);
    }

    Object* quality = nullptr;
};
} // namespace

TEST_F(LightScriptTests, SettingsRoundTripAndClamp)
{
    Light& light = MakeLight("Light", kLightPoint);
    // Taken before the probe runs, so the later comparison shows that setting values from script
    // advances the counter.
    const int32_t changes = light.GetChangeCount();
    void* arguments[] = {WrapperOf(light)};
    EXPECT_EQ(CallProbeClassString("LightProbes", "Settings", arguments, 1), "");
    EXPECT_GT(light.GetChangeCount(), changes);
    EXPECT_EQ(GetQualitySettings().GetCurrent().pixelLightCount, 3);
}

TEST_F(LightScriptTests, GetLightsMatchesTypeAndLayer)
{
    Light& spot = MakeLight("Spot", kLightSpot);
    spot.SetCullingMask(1u << 3);
    MakeLight("Point", kLightPoint);
    Light& inactive = MakeLight("Inactive", kLightSpot);
    inactive.GetGameObject().Deactivate(kNormalDeactivate);
    // The mask 1u << 3 has only bit 3 set, so Spot counts for layer 3 and not for layer 4. Layers
    // 40 and -1 lie outside the 32 bits of the mask and give 0 instead of an error. The
    // deactivated spot light adds to none of the counts.
    EXPECT_EQ(Counts(kLightSpot, {3, 4, 40, -1}), "1,0,0,0,");
    // Point keeps the mask it was created with, which takes in both the lowest and the highest
    // layer.
    EXPECT_EQ(Counts(kLightPoint, {0, 31}), "1,1,");
}

TEST_F(LightScriptTests, LightGettersFindTheLightOrNull)
{
    Light& light = MakeLight("Light", kLightPoint);
    GameObject* bare = MakeGameObject("Bare");
    void* arguments[] = {WrapperOf(light.GetGameObject()), WrapperOf(*bare)};
    EXPECT_EQ(CallProbeClassString("LightProbes", "Getters", arguments, 2), "True True True True");
}
