// Texture environments applied to texture units: the texture and matrix they load, the skip of
// an unchanged environment, and what an environment without a texture binds.
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderDrawFixture.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
class TexEnvApplyTest : public ShaderDrawTest
{
protected:
    void TearDown() override
    {
        SetDefaultTextureForDimension(kTexDim2D, 0);
        SetDefaultTextureForDimension(kTexDimAny, 0);
        ShaderDrawTest::TearDown();
    }

    // Left half red, right half green; the matrix decides which one (0.5, 0.5) samples.
    unsigned MakeRedGreenTexture()
    {
        const unsigned id = static_cast<unsigned>(gfx->CreateTextureID());
        gfx->SetTexture(0, id, kTexDim2D);
        const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        gfx->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        gfx->DisableTextureUnit(0);
        return id;
    }

    // Applies and draws the quad; the texture coordinates are (0.5, 0.5) before the matrix.
    Pixel ApplyAndDraw(TexEnv& env, const PropertySheet* sheet = nullptr)
    {
        ClearScreen(ColorRGBAf(0, 0, 0, 1));
        env.ApplyToUnit(0, FastPropertyName("_MainTex").index, sheet);
        DrawQuad();
        return ReadPixelGL(32, 32);
    }
};
} // namespace

TEST_F(TexEnvApplyTest, UnchangedEnvironmentIsNotLoadedAgainUntilItChanges)
{
    TexEnv env;
    env.SetTextureIDAndUVScale(MakeRedGreenTexture(), 0.5f, 1.0f);
    env.SetOffset(1.0f, 0.0f);
    // u = (0.25 + 1) * 0.5 samples the right texel.
    EXPECT_TRUE(PixelNear(ApplyAndDraw(env), Pixel{0, 255, 0, 255}, 8));
    EXPECT_FLOAT_EQ(env.GetAppliedScaleOffset().x, 0.5f);
    EXPECT_FLOAT_EQ(env.GetAppliedScaleOffset().z, 1.0f);

    // Something else loads the identity behind the environment's back; applying the unchanged
    // environment again does not notice, so the identity stays (u = 0.25, the left texel).
    Matrix4x4f identity;
    identity.SetIdentity();
    gfx->SetTextureMatrix(0, kTexDim2D, kTexGenDisabled, true, identity);
    EXPECT_TRUE(PixelNear(ApplyAndDraw(env), Pixel{255, 0, 0, 255}, 8));

    env.SetOffset(1.0f, 0.0f);
    EXPECT_TRUE(PixelNear(ApplyAndDraw(env), Pixel{0, 255, 0, 255}, 8));
}

TEST_F(TexEnvApplyTest, EnvironmentReadsANamedMatrixEveryTime)
{
    const int matrixName = FastPropertyName("_Rotation").index;
    PropertySheet sheet;
    Matrix4x4f matrix;
    matrix.SetScaleMatrix(Vector3f(0.5f, 1.0f, 1.0f));
    sheet.SetMatrix(matrixName, matrix);
    TexEnv env;
    env.SetTextureIDAndUVScale(MakeRedGreenTexture(), 1.0f, 1.0f);
    env.SetMatrixName(matrixName);
    EXPECT_TRUE(PixelNear(ApplyAndDraw(env, &sheet), Pixel{255, 0, 0, 255}, 8));

    // The property changes behind the environment's back and is still picked up.
    matrix.SetTranslateMatrix(Vector3f(0.5f, 0.0f, 0.0f));
    sheet.SetMatrix(matrixName, matrix);
    EXPECT_TRUE(PixelNear(ApplyAndDraw(env, &sheet), Pixel{0, 255, 0, 255}, 8));
}

TEST_F(TexEnvApplyTest, EnvironmentWithoutTextureBindsTheDefaultOfItsDeclaredDimension)
{
    const unsigned grey = MakeTexture({128, 128, 128, 255});
    SetDefaultTextureForDimension(kTexDim2D, grey);
    SetDefaultTextureForDimension(kTexDimAny, grey);

    TexEnvDescription declared2D;
    declared2D.declaredDimension = declared2D.dimension = kTexDim2D;
    TexEnv flat;
    flat.InitFromProperty(declared2D);
    EXPECT_TRUE(PixelNear(ApplyAndDraw(flat), Pixel{128, 128, 128, 255}, 8));
    EXPECT_EQ(flat.GetBoundTextureID(), grey);

    TexEnv any;
    ApplyAndDraw(any);
    EXPECT_EQ(any.GetBoundTextureID(), grey);
    EXPECT_EQ(any.GetDimension(), kTexDim2D);

    // No cube-map default exists on this device: the environment resolves again every time.
    TexEnvDescription declaredCube;
    declaredCube.declaredDimension = declaredCube.dimension = kTexDimCube;
    TexEnv cube;
    cube.InitFromProperty(declaredCube);
    cube.ApplyToUnit(0, -1, nullptr);
    EXPECT_EQ(cube.GetBoundTextureID(), 0u);
    const uint32_t count = cube.GetChangeCount();
    cube.ApplyToUnit(0, -1, nullptr);
    EXPECT_EQ(cube.GetChangeCount(), count + 1);
}
