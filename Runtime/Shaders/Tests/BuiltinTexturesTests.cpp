// The built-in textures: their pixels, their names in the global sheet and the defaults bound by
// environments without a texture.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
int Id(const char* name)
{
    return FastPropertyName(name).index;
}

// The textures are made once per run and stay, as in the player.
class BuiltinTexturesTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        CreateBuiltinTextures();
    }
};
} // namespace

TEST_F(BuiltinTexturesTest, NamedTexturesArePublishedInTheGlobalSheet)
{
    const PropertySheet& global = GetGlobalPropertySheet();
    for (const char* name : {"bump", "white", "black", "lightmap", "vorix_Lightmap", "vorix_LightmapInd", "red", "gray",
                             "grey", "greyscaleRamp", "grayscaleRamp"})
    {
        const TexEnv* env = global.GetTexEnv(Id(name));
        ASSERT_NE(env, nullptr) << name;
        EXPECT_NE(env->GetAssignedTextureID(), 0u) << name;
    }
    EXPECT_EQ(global.GetTexEnv(Id("grey"))->GetAssignedTextureID(),
              global.GetTexEnv(Id("gray"))->GetAssignedTextureID());
    EXPECT_EQ(GetBlackTextureID(), global.GetTexEnv(Id("black"))->GetAssignedTextureID());
    EXPECT_EQ(GetWhiteTexture()->GetTextureID(), global.GetTexEnv(Id("white"))->GetAssignedTextureID());
    EXPECT_EQ(GetWhiteTexture()->GetHideFlags(), 13);

    // A property whose default names "grey" binds that texture.
    PropertySheet material;
    TexEnvDescription declared;
    declared.defaultTextureNameId = Id("grey");
    material.GetOrCreateTexEnvEntry(Id("_MainTex")).env->InitFromProperty(declared);
    EXPECT_EQ(GetShaderPropertyTexEnv(&material, Id("_MainTex"), kTexDimAny).GetAssignedTextureID(),
              global.GetTexEnv(Id("grey"))->GetAssignedTextureID());
}

TEST_F(BuiltinTexturesTest, FalloffAndAttenuationFollowTheirCurves)
{
    const uint8_t* halo = GetHaloFalloffTexture()->GetRawImageData(0);
    EXPECT_EQ(halo[32 * 64 + 32], 255);
    EXPECT_EQ(halo[0], 0);
    EXPECT_EQ(halo[63 * 64 + 63], 0);
    EXPECT_EQ(GetHaloFalloffTexture()->GetWrapMode(), kTexWrapClamp);

    const uint8_t* ramp = GetAttenuationTexture()->GetRawImageData(0);
    EXPECT_EQ(ramp[0], 255);
    EXPECT_EQ(ramp[655], 15);
    EXPECT_EQ(ramp[1023], 0);
}

TEST_F(BuiltinTexturesTest, DefaultTexturesByDimension)
{
    EXPECT_NE(GetDefaultTextureForDimension(kTexDim2D), 0u);
    EXPECT_EQ(GetDefaultTextureForDimension(kTexDimAny), GetDefaultTextureForDimension(kTexDim2D));
    EXPECT_EQ(GetDefaultTextureForDimension(kTexDim3D), 0u);
    EXPECT_EQ(GetDefaultTextureForDimension(kTexDimCube), 0u);

    // An environment with nothing assigned binds the default of its declared dimension. (The
    // textures were uploaded on the surface of the first test that made them, so only the
    // binding is checked here.)
    TexEnvDescription declared;
    declared.declaredDimension = declared.dimension = kTexDim2D;
    TexEnv env;
    env.InitFromProperty(declared);
    env.ApplyToUnit(0, -1, nullptr);
    EXPECT_EQ(env.GetBoundTextureID(), GetDefaultTextureForDimension(kTexDim2D));
}
