// The render settings' "_HaloFalloff": the level's halo texture, else the built-in falloff
// texture, after the settings load.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstdint>

namespace
{
// Render settings in their stored field order (references as memory copies store them), with
// only the halo texture's instance ID of interest.
struct StoredRenderSettings
{
    int32_t haloTextureID = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        bool fog = false;
        ColorRGBAf color;
        float value = 0.0f;
        int32_t reference[2] = {0, 0};
        int32_t haloTexture[2] = {haloTextureID, 0};
        transfer.Transfer(fog, "m_Fog");
        transfer.Align();
        transfer.Transfer(color, "m_FogColor");
        transfer.Transfer(value, "m_FogDensity");
        transfer.Transfer(color, "m_AmbientLight");
        for (int32_t& part : reference)
            transfer.Transfer(part, "m_SkyboxMaterial");
        transfer.Transfer(value, "m_HaloStrength");
        transfer.Transfer(value, "m_FlareStrength");
        for (int32_t& part : haloTexture)
            transfer.Transfer(part, "m_HaloTexture");
        for (int32_t& part : reference)
            transfer.Transfer(part, "m_SpotCookie");
    }
};

class RenderSettingsHaloTest : public CameraTestScene
{
protected:
    // The device texture "_HaloFalloff" is bound to after the level's render settings load
    // with the instance ID as their halo texture.
    unsigned HaloFalloffAfterLoading(int32_t haloTextureID)
    {
        RenderSettings& settings = GetRenderSettings();
        StoredRenderSettings stored{haloTextureID};
        EXPECT_TRUE(ReadFields(settings, WriteFields(stored)));
        settings.PostLoadAwake(kAwakeLoadedFromDisk);
        const TexEnv* env = GetGlobalPropertySheet().GetTexEnv(GetBuiltinShaderProperties().haloFalloff.index);
        return env != nullptr ? env->GetAssignedTextureID() : 0;
    }
};
} // namespace

TEST_F(RenderSettingsHaloTest, HaloFalloffIsTheLevelsHaloTextureElseTheBuiltinFalloff)
{
    const Texture2D* builtin = GetHaloFalloffTexture();
    ASSERT_NE(builtin, nullptr);
    ASSERT_NE(builtin->GetTextureID(), 0u);

    auto* halo = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    ASSERT_TRUE(halo->InitTexture(8, 8, kTexFormatAlpha8, 0, 1));
    EXPECT_EQ(HaloFalloffAfterLoading(halo->GetInstanceID()), halo->GetTextureID());
    // No reference, one that cannot be loaded, and one to an object that is not a texture.
    EXPECT_EQ(HaloFalloffAfterLoading(0), builtin->GetTextureID());
    EXPECT_EQ(HaloFalloffAfterLoading(987654), builtin->GetTextureID());
    EXPECT_EQ(HaloFalloffAfterLoading(GetRenderSettings().GetInstanceID()), builtin->GetTextureID());
    Destroy(halo);
}
