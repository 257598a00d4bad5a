// Render settings: the stored field list, fog mode and fog values in the global shader
// properties, reset values and the fog factor.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassDefaultFogMode.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Stored render settings in the manager's field order; references as memory copies store them.
struct StoredRenderSettings
{
    // The defaults differ from the values Reset gives (fog off, density 0.01, halo 0.5, flare 1),
    // so a field the read skips shows up as a mismatch.
    bool fog = true;
    ColorRGBAf fogColor{0.1f, 0.2f, 0.3f, 0.4f};
    float fogDensity = 2.0f;
    ColorRGBAf ambient{0.4f, 0.2f, 0.2f, 1.0f};
    // The first number is the instance ID and the second stays 0. The three references use 30, 32
    // and 34, so a swapped pair would be noticed.
    int32_t skybox[2] = {30, 0};
    float halo = 7.5f;
    float flare = 0.25f;
    int32_t haloTexture[2] = {32, 0};
    int32_t cookie[2] = {34, 0};

    // Order, types and the alignment must match the settings' own field list, because the bytes
    // written here are read straight into it. The one-letter names differ from the real ones and
    // still give the same bytes.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fog, "f");
        // Pads the one-byte bool to 4 bytes, so the colour starts at offset 4.
        transfer.Align();
        transfer.Transfer(fogColor, "c");
        transfer.Transfer(fogDensity, "d");
        transfer.Transfer(ambient, "a");
        for (int32_t& part : skybox)
            transfer.Transfer(part, "s");
        transfer.Transfer(halo, "h");
        transfer.Transfer(flare, "l");
        for (int32_t& part : haloTexture)
            transfer.Transfer(part, "t");
        for (int32_t& part : cookie)
            transfer.Transfer(part, "k");
    }
};

// Reads a float from the global sheet. A missing property fails the expectation and yields NaN,
// which equals nothing, so the caller's comparison fails too and no null pointer is read.
float GlobalFloat(const char* name)
{
    const float* value = GetGlobalPropertySheet().GetFloat(FastPropertyName(name).index);
    EXPECT_NE(value, nullptr) << name;
    return value != nullptr ? *value : NAN;
}

// The vector counterpart of GlobalFloat, with all four components NaN when the property is
// missing.
Vector4f GlobalVector(const char* name)
{
    const Vector4f* value = GetGlobalPropertySheet().GetVector(FastPropertyName(name).index);
    EXPECT_NE(value, nullptr) << name;
    return value != nullptr ? *value : Vector4f(NAN, NAN, NAN, NAN);
}

// Gives each test newly produced settings that have not been awakened and are not registered in
// the manager context. A test that needs either step does it itself.
class RenderSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings =
            static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(settings, nullptr);
        // The default fog mode is shared by the whole process and SetFog changes it, so it is put
        // back to 0 both before and after each test.
        SetPassDefaultFogMode(0);
    }
    void TearDown() override
    {
        DestroyObjectNow(settings);
        SetPassDefaultFogMode(0);
    }

    RenderSettings* settings = nullptr;
};
} // namespace

TEST_F(RenderSettingsTest, FieldListMatchesTheStoredForm)
{
    const TypeTree tree = FieldTree(*settings);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "RenderSettings");
    // Each child reads as name, type and flag. The first five fields carry 2048 and the last four
    // carry 0, and the order is that of the stored bytes.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{
                                    "m_Fog:bool:2048",
                                    "m_FogColor:ColorRGBA:2048",
                                    "m_FogDensity:float:2048",
                                    "m_AmbientLight:ColorRGBA:2048",
                                    "m_SkyboxMaterial:PPtr<Material>:2048",
                                    "m_HaloStrength:float:0",
                                    "m_FlareStrength:float:0",
                                    "m_HaloTexture:PPtr<Texture2D>:0",
                                    "m_SpotCookie:PPtr<Texture2D>:0",
                                }));
    // The bool is followed by the alignment to 4 bytes.
    EXPECT_NE(NodeAt(tree, "m_Fog").m_MetaFlag & kMetaFlagAlignBytes, 0u);
}

TEST_F(RenderSettingsTest, LoadedValuesAreKeptUnclampedAndFogOnSetsTheDefaultFogMode)
{
    StoredRenderSettings stored;
    const std::vector<uint8_t> bytes = WriteFields(stored);
    // 4 for the padded bool, 16 + 4 for the fog colour and density, 16 for the ambient colour, 8
    // for the skybox, 4 + 4 for the strengths and 8 + 8 for the two textures make 72.
    ASSERT_EQ(bytes.size(), 72u);
    ASSERT_TRUE(ReadFields(*settings, bytes));
    EXPECT_TRUE(settings->GetFog());
    // The mode is not a stored field; it follows from the fog flag, 3 when on and 0 when off.
    EXPECT_EQ(settings->GetFogMode(), 3);
    EXPECT_EQ(settings->GetFogColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(settings->GetFogDensity(), 2.0f);
    EXPECT_EQ(settings->GetAmbientLight(), ColorRGBAf(0.4f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(settings->GetSkyboxMaterial().GetInstanceID(), 30);
    EXPECT_EQ(settings->GetHaloStrength(), 7.5f);
    EXPECT_EQ(settings->GetFlareStrength(), 0.25f);
    EXPECT_EQ(settings->GetHaloTexture().GetInstanceID(), 32);
    EXPECT_EQ(settings->GetSpotCookie().GetInstanceID(), 34);
    // Writing the settings back gives identical bytes, so the read lost or altered nothing.
    EXPECT_EQ(WriteFields(*settings), bytes);
    // Reading the fields alone leaves the process-wide mode untouched; it changes only at the
    // awake below.
    EXPECT_EQ(GetPassDefaultFogMode(), 0);

    // The awake pushes the fog into the global properties and the passes' default fog mode.
    settings->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(GetPassDefaultFogMode(), 3);
    EXPECT_EQ(GlobalFloat("vorix_FogDensity"), 2.0f);
    const Vector4f color = GlobalVector("vorix_FogColor");
    EXPECT_EQ(color.x, 0.1f);
    EXPECT_EQ(color.w, 0.4f);

    // Clears the dirty flag first, so that the check after SetFog proves the setter raised it.
    settings->ClearDirty();
    settings->SetFog(false);
    EXPECT_EQ(settings->GetFogMode(), 0);
    EXPECT_EQ(GetPassDefaultFogMode(), 0);
    EXPECT_TRUE(settings->IsDirty());

    // A stored fog flag of false also reads as fog mode 0.
    stored.fog = false;
    // Fog is switched on again so that the mode of 0 below must come from the read and not from
    // the earlier SetFog(false).
    settings->SetFog(true);
    ASSERT_TRUE(ReadFields(*settings, WriteFields(stored)));
    EXPECT_EQ(settings->GetFogMode(), 0);

    // References are remapped in field order, with their fields' flags.
    RecordingIDFunctor functor;
    // Visits the references held since the last read. The two textures are reported with 0 and the
    // skybox with 2048, as in the field list test.
    RemapFields(*settings, functor, false);
    ASSERT_EQ(functor.visited.size(), 3u);
    EXPECT_EQ(functor.visited[0], (std::pair<int32_t, TransferMetaFlags>(30, 2048)));
    EXPECT_EQ(functor.visited[1], (std::pair<int32_t, TransferMetaFlags>(32, 0)));
    EXPECT_EQ(functor.visited[2], (std::pair<int32_t, TransferMetaFlags>(34, 0)));
}

TEST_F(RenderSettingsTest, SettersStoreTheValuesAsGivenAndApplyTheFog)
{
    settings->ClearDirty();
    // No awake is run in this test, so the global values checked here can only have been pushed by
    // the setters themselves.
    settings->SetFogDensity(2.0f);
    EXPECT_EQ(settings->GetFogDensity(), 2.0f);
    EXPECT_EQ(GlobalFloat("vorix_FogDensity"), 2.0f);
    EXPECT_TRUE(settings->IsDirty());

    settings->SetFogColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.0f));
    // Red, green, blue and alpha land in x, y, z and w, so z is the blue 0.25.
    EXPECT_EQ(GlobalVector("vorix_FogColor").z, 0.25f);
    settings->SetFog(true);
    EXPECT_EQ(GetPassDefaultFogMode(), 3);

    // A negative strength and one above 1 come back unchanged, which shows that the setters do not
    // clamp.
    settings->SetHaloStrength(-3.0f);
    settings->SetFlareStrength(4.0f);
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(settings->GetHaloStrength(), -3.0f);
    EXPECT_EQ(settings->GetFlareStrength(), 4.0f);
    EXPECT_EQ(settings->GetAmbientLight(), ColorRGBAf(0.4f, 0.2f, 0.2f, 1.0f));

    settings->SetSkyboxMaterial(MaterialReference::FromInstanceID(-20));
    EXPECT_EQ(settings->GetSkyboxMaterial().GetInstanceID(), -20);
    // A default-constructed reference clears the material, which then reads as instance ID 0.
    settings->SetSkyboxMaterial(MaterialReference());
    EXPECT_EQ(settings->GetSkyboxMaterial().GetInstanceID(), 0);
}

TEST_F(RenderSettingsTest, ResetValuesReachTheGlobalPropertiesOnceApplied)
{
    // Moves the values away from their defaults first, so that the checks after Reset cannot pass
    // on untouched fields.
    settings->SetFog(true);
    settings->SetFogDensity(0.5f);
    settings->SetHaloStrength(3.0f);
    settings->SetSkyboxMaterial(MaterialReference::FromInstanceID(-20));
    settings->Reset();
    EXPECT_FALSE(settings->GetFog());
    EXPECT_EQ(settings->GetFogMode(), 0);
    EXPECT_EQ(settings->GetFogColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(settings->GetFogDensity(), 0.01f);
    EXPECT_EQ(settings->GetAmbientLight(), ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(settings->GetHaloStrength(), 0.5f);
    EXPECT_EQ(settings->GetFlareStrength(), 1.0f);
    // Object references are not reset.
    EXPECT_EQ(settings->GetSkyboxMaterial().GetInstanceID(), -20);

    // The global properties are checked only after this awake, which publishes the reset values.
    settings->PostLoadAwake(kAwakeDefault);
    // Fog start and end are not in the stored field list, yet the awake publishes them as 0 and
    // 1000.
    EXPECT_EQ(GlobalFloat("vorix_FogStart"), 0.0f);
    EXPECT_EQ(GlobalFloat("vorix_FogEnd"), 1000.0f);
    EXPECT_EQ(GlobalFloat("vorix_FogDensity"), 0.01f);
    const Vector4f color = GlobalVector("vorix_FogColor");
    EXPECT_EQ(color.x, 0.5f);
    EXPECT_EQ(color.w, 1.0f);
    EXPECT_EQ(GetPassDefaultFogMode(), 0);
}

TEST_F(RenderSettingsTest, FogFactorGrowsWithDistanceOnlyWhileFogIsOn)
{
    // Fog is still off in new settings, so the factor is 0 even at distance 10.
    EXPECT_EQ(settings->FogFactorAtDistance(10.0f), 0.0f);
    settings->SetFog(true);
    struct Case
    {
        float density;
        float distance;
        float factor;
    };
    // The factor is 1 - exp(-(density * distance)^2). Density 0.01 at distance 10 gives 0.1,
    // squared 0.01; density 2 at distance -1 gives -2, squared 4, so the sign of the distance does
    // not matter.
    const Case cases[] = {
        {0.01f, 10.0f, 1.0f - std::exp(-0.01f)},
        {0.01f, 0.0f, 0.0f},
        {0.5f, 2.0f, 1.0f - std::exp(-1.0f)},
        {2.0f, -1.0f, 1.0f - std::exp(-4.0f)},
    };
    for (const Case& c : cases)
    {
        settings->SetFogDensity(c.density);
        EXPECT_NEAR(settings->FogFactorAtDistance(c.distance), c.factor, 1e-6f) << c.density << " " << c.distance;
    }
}

TEST_F(RenderSettingsTest, TheLevelsSettingsAreFoundInTheManagerContext)
{
    // SetUp does not register the settings, so the lookup must find nothing until the slot is
    // filled.
    EXPECT_EQ(GetRenderSettingsIfExists(), nullptr);
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = settings;
    EXPECT_EQ(&GetRenderSettings(), settings);
    // The slot is emptied before TearDown destroys the settings; otherwise the context would keep
    // a dangling pointer into later tests.
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = nullptr;
}
