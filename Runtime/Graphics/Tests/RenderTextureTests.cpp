// Render textures on the headless device: defaults and load-time fixing of the size, creation
// refusals, setters refused while created, drawing into a texture and reading it back, the
// active target and its viewport, the global switch, screen grabs and the global property.
#include "Runtime/Graphics/Tests/RenderTextureTestFixture.h"

#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"

#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
// Follows render textures from their defaults to their destruction on the headless device, judging
// them by their getters, the error log and pixels read back from the current target. Surfaces
// exist from Create, which SetActive and GrabPixels bring about when needed, until Release, and
// most setters are refused in between. Several tests write to the global capabilities to imitate a
// device with other limits; the fixture puts them back at tear-down. The active target and the
// viewport are shared state, so the order of SetActive calls matters wherever something is drawn
// or read.
const ColorRGBAf kRed(1, 0, 0, 1);
const ColorRGBAf kGreen(0, 1, 0, 1);
const ColorRGBAf kBlue(0, 0, 1, 1);
const RGBA kRedPixel{255, 0, 0, 255};
const RGBA kGreenPixel{0, 255, 0, 255};
const RGBA kBluePixel{0, 0, 255, 255};

TEST_F(RenderTextureTest, NewTextureHasItsDefaultsAndIsNotCreated)
{
    // The helper sets the size and depth; the other values checked here are what Reset and
    // PostLoadAwake leave.
    RenderTexture* texture = NewRenderTexture(256, 256);
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 256);
    EXPECT_EQ(texture->GetDepthFormat(), kRenderTextureDepth24);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 256.0f);
}

TEST_F(RenderTextureTest, StoredFormListsTheFieldsInOrderAndRoundTrips)
{
    RenderTexture* texture = NewRenderTexture(128, 32, kRenderTextureDepth16);
    texture->SetName("mirror");
    texture->SetPowerOfTwo(true);
    texture->SetFilterMode(kTexFilterNearest);
    EXPECT_EQ(ChildrenOf(FieldTree(*texture)),
              (std::vector<std::string>{"m_Name:string:1", "m_Width:int:0", "m_Height:int:0", "m_DepthFormat:int:0",
                                        "m_ColorFormat:int:0", "m_IsPowerOfTwo:bool:16", "m_IsCubemap:bool:0",
                                        "m_MipMap:bool:0", "m_TextureSettings:GLTextureSettings:0"}));
    // The sum is 48 bytes. The name's six characters and each group of bools are padded to a
    // multiple of four, so the fields after them stay aligned.
    const std::vector<uint8_t> bytes = WriteFields(*texture);
    // Name length 4 + "mirror" padded to 8, four ints, three bools padded to 4, settings.
    EXPECT_EQ(bytes.size(), 4u + 8 + 16 + 4 + 16);

    // Made with another size, depth and name, so the values checked below must have come from the
    // bytes.
    RenderTexture* loaded = NewRenderTexture(1, 1);
    ASSERT_TRUE(ReadFields(*loaded, bytes));
    EXPECT_STREQ(loaded->GetName(), "mirror");
    EXPECT_EQ(loaded->GetWidth(), 128);
    EXPECT_EQ(loaded->GetHeight(), 32);
    EXPECT_EQ(loaded->GetDepthFormat(), kRenderTextureDepth16);
    EXPECT_TRUE(loaded->IsPowerOfTwo());
    EXPECT_EQ(loaded->GetFilterMode(), kTexFilterNearest);
    EXPECT_EQ(loaded->GetWrapMode(), kTexWrapClamp);
}

TEST_F(RenderTextureTest, PostLoadAwakeFixesSizeWrapAndMipMap)
{
    struct Case
    {
        int width, height, colorFormat, wrapMode;
        bool powerOfTwo, cubemap, mipMap;
        int expectedWidth, expectedHeight, expectedWrap;
        bool expectedMipMap;
    };
    // Wrap mode 0 is repeat and 1 is clamp. Sizes below 1 are raised to 1, as 0 and -5 show. The
    // cube map takes its height from its width, so 128 x 64 becomes 128 x 128. In the last row the
    // next power of two, 1 << 31, would not fit an int, so even 0x7FFFFFFF goes down to 1 << 30.
    const Case cases[] = {
        // 300 is nearer 256 than 512; 200 nearer 256 than 128.
        {300, 200, 0, 0, true, false, false, 256, 256, 0, false},
        // Halfway between 64 and 128 goes up.
        {96, 65, 0, 0, true, false, false, 128, 64, 0, false},
        {0, -5, 0, 1, false, false, false, 1, 1, 1, false},
        // Not power of two: repeat becomes clamp.
        {100, 50, 0, 0, false, false, false, 100, 50, 1, false},
        // A cube map is square.
        {128, 64, 0, 1, true, true, false, 128, 128, 1, false},
        // Depth-only formats lose mip maps and always clamp.
        {64, 64, 1, 0, true, false, true, 64, 64, 1, false},
        // Sizes above the largest power of two an int holds round down to it.
        {0x7FFFFFFF, 0x40000001, 0, 1, true, false, false, 1 << 30, 1 << 30, 1, false},
    };
    for (const Case& c : cases)
    {
        // The size passes through PostLoadAwake once in here, before the flags are set; the 100 x
        // 50 row shows that this pass doesn't round. The call after the setters is the one under
        // test.
        RenderTexture* texture = NewRenderTexture(c.width, c.height);
        texture->SetPowerOfTwo(c.powerOfTwo);
        texture->SetCubemap(c.cubemap);
        texture->SetColorFormat(c.colorFormat);
        texture->SetWrapMode(c.wrapMode);
        // The device has no mipmapped render textures, so the flag is set as a file would.
        if (c.mipMap)
        {
            // SetMipMap turns the request off where this capability is missing, so it is raised
            // for just this call.
            GetGraphicsCaps().hasMipmappedRenderTextures = true;
            texture->SetMipMap(true);
            GetGraphicsCaps().hasMipmappedRenderTextures = false;
        }
        texture->PostLoadAwake(kAwakeLoadedFromDisk);
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
        EXPECT_EQ(texture->GetWrapMode(), c.expectedWrap);
        EXPECT_EQ(texture->GetMipMap(), c.expectedMipMap);
    }
}

TEST_F(RenderTextureTest, CreateRefusesSizesTheDeviceCannotTake)
{
    struct Case
    {
        int width, height;
        bool powerOfTwo, cubemap;
        int maxSize;
        const char* message;
    };
    // The two cube rows break the two halves of one rule: unequal sides, then no power of two.
    // 2000 is refused against 1024 because the texture is not a power of two and so is not halved.
    // A limit of 2 is refused outright instead of halving 64 down to it.
    const Case cases[] = {
        {0, 64, false, false, 1024, "RenderTexture.Create failed: width & height must be larger than 0"},
        // 0 passes the power-of-two test and fails the size test.
        {64, 0, true, false, 1024, "RenderTexture.Create failed: width & height must be larger than 0"},
        {48, 64, true, false, 1024, "RenderTexture.Create failed: width or height is not a power of two"},
        {128, 64, true, true, 1024,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {64, 64, false, true, 1024,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {2000, 10, false, false, 1024,
         "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size"},
        {64, 64, true, false, 2, "RenderTexture.Create failed: maxRenderTextureSize is too small"},
    };
    const int deviceMax = GetGraphicsCaps().maxRenderBufferSize;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Drops the previous row's error, as some rows expect the same message.
        log.Clear();
        RenderTexture* texture = NewRenderTexture(1, 1);
        // Set after the helper's PostLoadAwake, which would have raised a 0 to 1 before Create
        // could see it.
        texture->SetWidth(c.width);
        texture->SetHeight(c.height);
        texture->SetPowerOfTwo(c.powerOfTwo);
        texture->SetCubemap(c.cubemap);
        GetGraphicsCaps().maxRenderBufferSize = c.maxSize;
        EXPECT_FALSE(texture->Create());
        // Put back at once, so the next row starts with the device's own limit.
        GetGraphicsCaps().maxRenderBufferSize = deviceMax;
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_TRUE(log.HasErrorContaining(c.message));
    }
}

TEST_F(RenderTextureTest, PowerOfTwoTextureAboveTheLimitIsHalvedUntilItFits)
{
    // Both sides are halved together: 2048 x 512, 1024 x 256, 512 x 128, 256 x 64. The 4 to 1
    // shape is kept, and the texel size follows the final height.
    RenderTexture* texture = NewRenderTexture(2048, 512);
    texture->SetPowerOfTwo(true);
    GetGraphicsCaps().maxRenderBufferSize = 256;
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_FLOAT_EQ(texture->GetTexelSize().y, 1.0f / 64.0f);
    EXPECT_EQ(texture->GetColorSurface()->width, 256);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RenderTextureTest, CreateMakesColourAndDepthSurfacesAndCountsTheirBytes)
{
    // The test compares differences, so bytes already counted for other textures don't matter.
    const int before = gfx->GetFrameStats().GetMemoryStats().renderTextureBytes;
    RenderTexture* texture = NewRenderTexture(32, 16, kRenderTextureDepth16);
    ASSERT_TRUE(texture->Create());
    ASSERT_NE(texture->GetColorSurface(), nullptr);
    ASSERT_NE(texture->GetDepthSurface(), nullptr);
    EXPECT_EQ(texture->GetColorSurface()->textureID, texture->GetMainTextureID());
    // 512 pixels at 4 bytes of colour and 2 of depth: 2048 + 1024 = 3072 bytes.
    EXPECT_EQ(gfx->GetFrameStats().GetMemoryStats().renderTextureBytes - before, 32 * 16 * 4 + 32 * 16 * 2);
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(gfx->GetFrameStats().GetMemoryStats().renderTextureBytes, before);
}

TEST_F(RenderTextureTest, SettersAreRefusedWhileCreatedAndAcceptedAfterRelease)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(texture->Create());

    // A refused setter logs its message and leaves the old value, which the getters confirm
    // further down.
    texture->SetWidth(64);
    EXPECT_TRUE(log.HasErrorContaining("Resizing of render texture that is loaded not supported!"));
    texture->SetHeight(64);
    texture->SetDepthFormat(kRenderTextureDepthNone);
    EXPECT_TRUE(log.HasErrorContaining("Setting depth of render texture that is loaded not supported!"));
    texture->SetColorFormat(1);
    EXPECT_TRUE(log.HasErrorContaining("Changing format of render texture that is loaded not supported!"));
    texture->SetCubemap(true);
    EXPECT_TRUE(log.HasErrorContaining("Setting cubemap mode of render texture that is loaded not supported!"));
    // Without the capability the request would turn into "off", equal to the current value, and no
    // refusal would be logged.
    GetGraphicsCaps().hasMipmappedRenderTextures = true;
    texture->SetMipMap(true);
    EXPECT_TRUE(log.HasErrorContaining("Setting mipmap mode of render texture that is loaded not supported!"));
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 32);
    EXPECT_EQ(texture->GetDepthFormat(), kRenderTextureDepth24);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_FALSE(texture->IsCubemap());
    EXPECT_FALSE(texture->GetMipMap());

    texture->Release();
    // Empties the record, so the last check covers only what happens after the release.
    log.Clear();
    texture->SetWidth(64);
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 64.0f);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RenderTextureTest, MipMapStaysOffOnADeviceWithoutMipmappedRenderTextures)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(texture->Create());
    GetGraphicsCaps().hasMipmappedRenderTextures = false;
    // The request becomes "off", which is no change, so nothing is refused.
    texture->SetMipMap(true);
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RenderTextureTest, PowerOfTwoChangeRecreatesACreatedTexture)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(texture->Create());
    // Unlike the setters above, this one is accepted while created: the surfaces are rebuilt, and
    // the colour surface carries the new flag.
    texture->SetPowerOfTwo(true);
    EXPECT_TRUE(texture->IsPowerOfTwo());
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_TRUE(texture->GetColorSurface()->powerOfTwo);
}

TEST_F(RenderTextureTest, DrawingIntoATextureAndSamplingItOnTheScreen)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    EXPECT_TRUE(texture->IsCreated()) << "activation creates the surfaces";
    int viewport[4];
    gfx->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 32);
    EXPECT_FALSE(gfx->IsRenderingToTexture());

    Clear(kRed);
    // Covers the right half, x from 16 to 32, so column 4 stays red and column 20 turns blue. Both
    // are compared without tolerance.
    DrawQuad(32, 16, 0, 32, 32, kBlue);
    EXPECT_TRUE(PixelNear(ReadPixel(4, 4), kRedPixel, 0));
    EXPECT_TRUE(PixelNear(ReadPixel(20, 4), kBluePixel, 0));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    gfx->GetViewport(viewport);
    EXPECT_EQ(viewport[2], kScreenSize);
    // Green appears nowhere in the texture, so a draw that missed the screen would show up as
    // green.
    Clear(kGreen);
    // The 32-pixel texture is stretched over 64 pixels: screen column 8 samples near column 4,
    // which is red, and 56 near column 28, which is blue.
    DrawTextureOnScreen(texture->GetTextureID());
    // The screen is RGB565.
    EXPECT_TRUE(PixelNear(ReadPixel(8, 8), kRedPixel));
    EXPECT_TRUE(PixelNear(ReadPixel(56, 8), kBluePixel));
}

TEST_F(RenderTextureTest, ActivatingTheBoundTargetAgainChangesNothing)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // An unusual viewport serves as a marker: a real activation would reset it to 32 x 32. The
    // false result says that the target did not change.
    gfx->SetViewport(1, 2, 3, 4);
    EXPECT_FALSE(RenderTexture::SetActive(texture));
    int viewport[4];
    gfx->GetViewport(viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
}

TEST_F(RenderTextureTest, ViewportFlagAndScreenViewportFunction)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    gfx->SetViewport(5, 6, 7, 8);
    // With this flag the viewport stays at 5, 6, 7, 8 instead of being set to the size of the
    // texture.
    ASSERT_TRUE(RenderTexture::SetActive(texture, -1, RenderTexture::kActivateKeepViewport));
    int viewport[4];
    gfx->GetViewport(viewport);
    EXPECT_EQ(viewport[0], 5);

    // Once set, this function supplies the viewport when the target goes back to the screen, in
    // place of the full screen size.
    GetRenderTextureHooks().screenViewport = [](int out[4]) {
        out[0] = 10;
        out[1] = 20;
        out[2] = 30;
        out[3] = 40;
    };
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    gfx->GetViewport(viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[3], 40);
}

TEST_F(RenderTextureTest, ATextureThatCannotBeCreatedIsReplacedByTheScreen)
{
    RenderTexture* bound = NewRenderTexture(32, 32);
    // Binding a working texture first makes the fall-back to the screen a real change of target.
    ASSERT_TRUE(RenderTexture::SetActive(bound));
    RenderTexture* broken = NewRenderTexture(48, 48);
    // Set after the helper's PostLoadAwake, so 48 is not rounded to a power of two and Create
    // refuses it.
    broken->SetPowerOfTwo(true);
    broken->SetWidth(48);
    // Returns true although the texture failed, because the target did change, from bound to the
    // screen.
    EXPECT_TRUE(RenderTexture::SetActive(broken));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureLogsAndClearsTheActiveTexture)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // The error does not stop the release: the surfaces go and the active texture is cleared.
    texture->Release();
    EXPECT_TRUE(log.HasErrorContaining("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->IsCreated());
}

TEST_F(RenderTextureTest, DestroyingTheActiveTextureLeavesNoDanglingActiveTexture)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // No SetActive(nullptr) comes first, so destruction itself has to clear both the active
    // texture and the device's target.
    DestroyObjectNow(texture);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
}

TEST_F(RenderTextureTest, TurningRenderTexturesOffReleasesEveryTexture)
{
    RenderTexture* first = NewRenderTexture(32, 32);
    RenderTexture* second = NewRenderTexture(16, 16);
    // Created but never active, so it shows that the switch reaches more than the bound texture.
    ASSERT_TRUE(second->Create());
    ASSERT_TRUE(RenderTexture::SetActive(first));

    // The active texture goes too, but without the error that releasing it directly would log.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    // The text after << is built only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // While switched off, creating and activating fail quietly and leave the screen as target.
    EXPECT_FALSE(first->Create());
    RenderTexture::SetActive(first);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(first->IsCreated());
    EXPECT_TRUE(log.Errors().empty());

    // Turning the switch on makes creation possible again.
    RenderTexture::SetEnabled(true);
    EXPECT_TRUE(first->Create());
}

TEST_F(RenderTextureTest, GrabPixelsCopiesTheClippedScreenRectangle)
{
    Clear(kGreen);
    // Paints screen columns 0 to 7 blue and leaves the rest green.
    DrawQuad(kScreenSize, 0, 0, 8, kScreenSize, kBlue);
    RenderTexture* texture = NewRenderTexture(32, 32);
    // Starts left of the screen: 4 columns are cut, the rest is limited to the texture.
    texture->GrabPixels(-4, 0, 100, 100);
    // The texture had no surfaces before the grab, which made them. Of the 100 columns asked for,
    // 96 are left after the cut, and the texture holds 32 of them.
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_TRUE(log.Errors().empty());

    // ReadPixel reads the current target, so the texture has to be bound before its content can be
    // checked.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Texture column 0 holds screen column 0 (blue to column 7), column 16 the green.
    EXPECT_TRUE(PixelNear(ReadPixel(1, 1), kBluePixel));
    EXPECT_TRUE(PixelNear(ReadPixel(16, 16), kGreenPixel));
}

TEST_F(RenderTextureTest, SetGlobalShaderPropertyBindsTheTextureGlobally)
{
    RenderTexture* texture = NewRenderTexture(32, 32);
    const int nameID = FastPropertyName("_GrabTexture").index;
    texture->SetGlobalShaderProperty(nameID);
    // The property is found in the global sheet under the same index, and the texture then reports
    // that it has a user.
    ASSERT_NE(GetGlobalPropertySheet().GetTexEnv(nameID), nullptr);
    EXPECT_TRUE(texture->HasTextureUsers());
}
} // namespace
