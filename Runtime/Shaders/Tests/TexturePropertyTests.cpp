// Texture properties of sheets with real textures: texel sizes, declared dimensions, the
// texture's list of users and the values it pushes to them.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
int Id(const char* name)
{
    return FastPropertyName(name).index;
}

void ExpectVector(const Vector4f* v, float x, float y, float z, float w)
{
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->x, x);
    EXPECT_FLOAT_EQ(v->y, y);
    EXPECT_FLOAT_EQ(v->z, z);
    EXPECT_FLOAT_EQ(v->w, w);
}

// The global sheet is left alone: the built-in textures published there live for the run.
using TexturePropertyTest = TextureTest;
} // namespace

TEST_F(TexturePropertyTest, TexelSizeFollowsTheAssignedTexture)
{
    Texture2D* texture = NewTexture(128, 64, kTexFormatRGBA32, false);
    texture->UpdateImageData();
    PropertySheet sheet;
    TexEnv& env = sheet.SetTexture(Id("_MainTex"), texture);
    EXPECT_EQ(env.GetAssignedTextureID(), texture->GetTextureID());
    EXPECT_EQ(env.GetDimension(), kTexDim2D);
    ExpectVector(sheet.GetVector(Id("_MainTex_TexelSize")), 0.0078125f, 0.015625f, 128, 64);

    // Unassigning keeps the last value in the sheet but detaches it; the next texture writes it.
    sheet.SetTexture(Id("_MainTex"), nullptr);
    EXPECT_FALSE(env.IsLinkedToTexture());
    ExpectVector(sheet.GetVector(Id("_MainTex_TexelSize")), 0.0078125f, 0.015625f, 128, 64);
    sheet.SetVectorComponents(Id("_MainTex_TexelSize"), 9, 9, 9, 9);
    Texture2D* small = NewTexture(16, 32, kTexFormatRGBA32, false);
    small->UpdateImageData();
    sheet.SetTexture(Id("_MainTex"), small);
    ExpectVector(sheet.GetVector(Id("_MainTex_TexelSize")), 0.0625f, 0.03125f, 16, 32);

    // A copied sheet keeps its own texel-size vector.
    PropertySheet copy(sheet);
    sheet.SetTexture(Id("_MainTex"), texture);
    ExpectVector(copy.GetVector(Id("_MainTex_TexelSize")), 0.0625f, 0.03125f, 16, 32);
}

TEST_F(TexturePropertyTest, DimensionMismatchIsReportedAndTheTextureStillBound)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    PropertySheet sheet;
    TexEnvDescription any, cube;
    cube.declaredDimension = cube.dimension = kTexDimCube;
    sheet.GetOrCreateTexEnvEntry(Id("_Any")).env->InitFromProperty(any);
    sheet.GetOrCreateTexEnvEntry(Id("_Cube")).env->InitFromProperty(cube);

    sheet.SetTexture(Id("_Any"), texture);
    EXPECT_TRUE(errors.Errors().empty());
    TexEnv& env = sheet.SetTexture(Id("_Cube"), texture);
    EXPECT_TRUE(errors.HasErrorContaining(
        "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"));
    EXPECT_EQ(env.GetAssignedTextureID(), texture->GetTextureID());
}

TEST_F(TexturePropertyTest, EnvironmentsAreTheTexturesUsersAndCopiesJoinThem)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    texture->SetMipMapBias(0.5f);
    PropertySheet sheet;
    TexEnv& env = sheet.SetTextureEnv(Id("_MainTex"), texture, 2, 2, 0.25f, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(env.GetMipBias(), 0.5f);
    EXPECT_FLOAT_EQ(env.GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(env.GetOffset().x, 0.25f);

    PropertySheet copy(sheet);
    TexEnv& copied = *copy.GetTexEnv(Id("_MainTex"));
    EXPECT_TRUE(copied.IsLinkedToTexture());

    const uint32_t before = copied.GetChangeCount();
    texture->SetUVScale(Vector2f(0.5f, 1.0f));
    texture->NotifyUVScaleChanged();
    EXPECT_FLOAT_EQ(env.GetUVScale().x, 0.5f);
    EXPECT_FLOAT_EQ(copied.GetUVScale().x, 0.5f);
    EXPECT_GT(copied.GetChangeCount(), before);

    // Sheets unlink their environments when they go; the texture lives on without users.
    {
        PropertySheet scratch(sheet);
    }
    EXPECT_TRUE(texture->HasTextureUsers());
}
