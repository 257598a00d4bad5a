// Texture environments: the texture-coordinate transform and its change counting.
#include "Runtime/Shaders/TexEnv.h"

#include <gtest/gtest.h>

// The inputs differ from the neutral values by about five ten-millionths, yet 1.0000005f is still
// a distinct float from 1. The exact comparison of the matrix element therefore shows that the
// tiny difference was dropped, not merely tolerated by IsIdentity.
TEST(TexEnvTest, ScaleAndOffsetNearTheirNeutralValuesKeepTheIdentity)
{
    TexEnv env;
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_EQ(env.GetMatrix()[0], 1.0f);
    env.SetOffset(0.0000005f, 0.0f);
    EXPECT_TRUE(env.IsIdentity());

    // The identity state must also be left again once a setter brings a real change.
    env.SetScale(2.0f, 1.0f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_FLOAT_EQ(env.GetMatrix()[0], 2.0f);
}

TEST(TexEnvTest, RotationTurnsAboutThePivot)
{
    TexEnv env;
    env.SetPivot(0.5f, 0.5f);
    env.SetRotation(90.0f);
    // The matrix is column-major, so u' = m[0]u + m[4]v + m[12] and v' = m[1]u + m[5]v + m[13].
    // The values below give u' = v and v' = 1 - u, which maps the pivot (0.5, 0.5) onto itself.
    const Matrix4x4f& m = env.GetMatrix();
    // The cosine of 90 degrees may leave a tiny residue in float. Elements expected to be zero
    // need an absolute tolerance, because EXPECT_FLOAT_EQ allows only a few representable steps.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[1], -1.0f);
    EXPECT_FLOAT_EQ(m[4], 1.0f);
    EXPECT_NEAR(m[5], 0.0f, 1e-6f);
    EXPECT_NEAR(m[12], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[13], 1.0f);
    EXPECT_FALSE(env.IsIdentity());
}

TEST(TexEnvTest, ScaleOffsetComponentIgnoresThePivotWhileSetOffsetHonoursIt)
{
    TexEnv fast;
    fast.SetPivot(0.5f, 0.5f);
    fast.SetScaleOffsetComponent(2, 0.25f);
    EXPECT_FLOAT_EQ(fast.GetMatrix()[12], 0.25f);

    TexEnv full;
    full.SetPivot(0.5f, 0.5f);
    full.SetScale(2.0f, 2.0f);
    full.SetOffset(0.25f, 0.0f);
    // Scaling about the pivot adds pivot - scale * pivot to the offset: 0.25 + 0.5 - 2 * 0.5 =
    // -0.25.
    EXPECT_FLOAT_EQ(full.GetMatrix()[12], -0.25f);
}

TEST(TexEnvTest, EverySetterCountsAChangeAndCopiesStartAfresh)
{
    TexEnv env;
    uint32_t count = env.GetChangeCount();
    // Moves the reference count forward after the check, so a setter is measured against the one
    // before it. Only growth is required, since a setter may count more than one change.
    const auto expectChange = [&](const char* what) {
        EXPECT_GT(env.GetChangeCount(), count) << what;
        count = env.GetChangeCount();
    };
    env.SetScale(2.0f, 2.0f);
    expectChange("scale");
    env.SetOffset(1.0f, 0.0f);
    expectChange("offset");
    env.SetPivot(0.5f, 0.5f);
    expectChange("pivot");
    env.SetRotation(10.0f);
    expectChange("rotation");
    env.SetScaleOffsetComponent(0, 3.0f);
    expectChange("scale-offset component");
    env.SetTexGenMode(kTexGenSphereMap);
    expectChange("texgen");
    env.SetTexture(3, kTexDim2D, nullptr);
    expectChange("texture");
    env.SetTextureIDAndUVScale(4, 0.5f, 1.0f);
    expectChange("texture ID and UV scale");
    env.SetMatrix(Matrix4x4f::identity);
    expectChange("matrix");

    TexEnv copy(env);
    // The copy's count restarts at zero, so a count means something only together with the unique
    // ID of its environment.
    EXPECT_NE(copy.GetUniqueId(), env.GetUniqueId());
    EXPECT_EQ(copy.GetChangeCount(), 0u);
    // Texture 4 replaced the 3 set earlier, and the copy takes over the latest state.
    EXPECT_EQ(copy.GetBoundTextureID(), 4u);
    EXPECT_EQ(copy.GetTexGenMode(), kTexGenSphereMap);
    EXPECT_FLOAT_EQ(copy.GetUVScale().x, 0.5f);
}

TEST(TexEnvTest, DescriptionSetsDimensionsDefaultNameTexGenAndMatrixName)
{
    TexEnvDescription description;
    description.declaredDimension = description.dimension = kTexDim2D;
    description.defaultTextureNameId = 42;
    description.texGenMode = kTexGenEyeLinear;
    description.matrixNameId = 17;
    description.hasMatrix = true;
    TexEnv env;
    env.InitFromProperty(description);
    EXPECT_EQ(env.GetDimension(), kTexDim2D);
    EXPECT_EQ(env.GetDeclaredDimension(), kTexDim2D);
    EXPECT_EQ(env.GetDefaultTextureNameId(), 42);
    EXPECT_EQ(env.GetTexGenMode(), kTexGenEyeLinear);
    EXPECT_EQ(env.GetMatrixNameId(), 17);
    // No scale, offset or rotation was set, but an environment described with a named matrix must
    // not pass for the identity.
    EXPECT_FALSE(env.IsIdentity());
}
