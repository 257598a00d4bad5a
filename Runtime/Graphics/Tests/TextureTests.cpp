// The texture base: the anisotropy handed to the device under each filtering mode, the
// consistency check, which setters re-apply, the users' change notes, and the sampling
// settings as GL sees them.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
// Checks how a texture's sampling settings are clamped, applied and passed on. Some tests read the
// result from the texture or from a TextureUser that counts the changes; others bind the texture
// and read the parameters back from GL. TexParameter queries whatever is bound to GL_TEXTURE_2D,
// so the texture under test has to be bound just before it.
GLint TexParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class TextureSettingsTest : public TextureTest
{
};
} // namespace

TEST_F(TextureSettingsTest, AnisotropyFollowsTheFilteringModeAndTheTextureSettings)
{
    struct Case
    {
        int mode;
        int aniso;
        int filter;
        int expected;
    };
    // Forcing raises 1 to 9, except with nearest filtering, which stays at 1. Disabling gives 1
    // whatever the texture asks for. The plain enabled mode keeps the texture's own level within 1
    // to 16, so 40 becomes 16 and 0 becomes 1.
    const Case cases[] = {
        {kAnisoForceEnable, 1, kTexFilterBilinear, 9}, {kAnisoForceEnable, 1, kTexFilterNearest, 1},
        {kAnisoDisable, 8, kTexFilterBilinear, 1},     {kAnisoEnable, 8, kTexFilterBilinear, 8},
        {kAnisoEnable, 40, kTexFilterTrilinear, 16},   {kAnisoEnable, 0, kTexFilterTrilinear, 1},
    };
    for (const Case& c : cases)
    {
        Texture::SetAnisoLimit(c.mode);
        GLTextureSettings settings;
        settings.m_Aniso = c.aniso;
        settings.m_FilterMode = c.filter;
        EXPECT_EQ(TextureSettings::GetAppliedAnisoLevel(settings), c.expected)
            << "mode " << c.mode << ", aniso " << c.aniso << ", filter " << c.filter;
    }
}

TEST_F(TextureSettingsTest, ConsistencyCheckClampsFilterAndWrapModes)
{
    Texture2D* texture = NewEmptyTexture();
    // Writing the settings directly bypasses the setters. The filter value above its range ends at
    // trilinear, the last mode, and the negative wrap value at repeat.
    texture->GetSettings().m_FilterMode = 7;
    texture->GetSettings().m_WrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetFilterMode(), kTexFilterTrilinear);
    EXPECT_EQ(texture->GetWrapMode(), kTexWrapRepeat);
}

TEST_F(TextureSettingsTest, UnchangedSettersSkipTheApplyExceptTheMipBias)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    TextureUser user;
    texture->AddTextureUser(user);

    // The second, equal call must not count, so two calls give one change.
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetFilterMode(kTexFilterTrilinear);
    EXPECT_EQ(user.m_ChangeCount, 1);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetAnisoLevel(4);
    texture->SetAnisoLevel(4);
    // One change each for wrap mode and anisotropy, on top of the one for the filter.
    EXPECT_EQ(user.m_ChangeCount, 3);
    texture->SetMipMapBias(0.5f);
    texture->SetMipMapBias(0.5f);
    // Both calls count although the value is the same, which takes the total from 3 to 5.
    EXPECT_EQ(user.m_ChangeCount, 5);
    EXPECT_EQ(user.m_MipBias, 0.5f);
    EXPECT_TRUE(texture->IsDirty());

    texture->SetUVScale(Vector2f(0.5f, 0.25f));
    texture->NotifyUVScaleChanged();
    EXPECT_EQ(user.m_UVScale.x, 0.5f);
    EXPECT_EQ(user.m_UVScale.y, 0.25f);
    // Setting the scale and sending the notification add a single change between them.
    EXPECT_EQ(user.m_ChangeCount, 6);
}

TEST_F(TextureSettingsTest, DestroyingTheTextureUnlinksItsUsers)
{
    Texture2D* texture = NewEmptyTexture();
    TextureUser user;
    texture->AddTextureUser(user);
    EXPECT_TRUE(user.IsLinkedToTexture());
    DestroyObjectNow(texture);
    // The texture was destroyed by hand; left in the list, it would be destroyed a second time at
    // tear-down.
    created.clear();
    EXPECT_FALSE(user.IsLinkedToTexture());
}

TEST_F(TextureSettingsTest, FilterWrapAndAnisotropyReachGL)
{
    // The mip chain matters here: the expected minification filters are the mipmapped ones.
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32, true);
    texture->UploadTexture(0, false);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetAnisoLevel(4);

    gfx->SetTexture(0, texture->GetTextureID(), kTexDim2D);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    if (TextureTestCaps::HasAnisoFilter())
    {
        // The driver's own maximum may be lower than the 4 requested.
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT), std::min(4, TextureTestCaps::MaxAnisotropy()));
    }

    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapRepeat);
    // Bound again, so that the queries address this texture whatever the setters left bound.
    gfx->SetTexture(0, texture->GetTextureID(), kTexDim2D);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
}

TEST_F(TextureSettingsTest, ForcedAnisotropyIsReappliedToLiveTextures)
{
    // The forced level is 9, which a driver with a lower maximum could not report back.
    if (!TextureTestCaps::HasAnisoFilter() || TextureTestCaps::MaxAnisotropy() < 9)
        GTEST_SKIP() << "the driver has no anisotropic filtering up to 9";
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32, false);
    texture->UploadTexture(0, false);
    // Set after the upload and with no call on the texture itself, so the 9 read below can only
    // come from re-applying the settings to existing textures.
    Texture::SetAnisoLimit(kAnisoForceEnable);
    gfx->SetTexture(0, texture->GetTextureID(), kTexDim2D);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT), 9);
}
