// Texture2D: the stored form (a texture written and read back uploads and draws), the size
// and format checks, the power-of-two device copies, the upload queue of the loading thread
// and pixels dropped after the upload of an unreadable texture.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <GLES/gl.h>

#include <cstring>
#include <thread>

namespace
{
class Texture2DTest : public TextureTest
{
};

// Fills image 0, level 0 of an RGB24 texture with four quadrants: red, green, blue, white
// (bottom-left, bottom-right, top-left, top-right).
void FillQuadrants(Texture2D& texture)
{
    const int w = texture.GetDataWidth();
    const int h = texture.GetDataHeight();
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const bool right = x >= w / 2;
            const bool top = y >= h / 2;
            const ColorRGBAf color = top ? (right ? ColorRGBAf(1, 1, 1) : ColorRGBAf(0, 0, 1))
                                         : (right ? ColorRGBAf(0, 1, 0) : ColorRGBAf(1, 0, 0));
            texture.SetPixel(0, x, y, color);
        }
    }
}

void ExpectQuadrantsOnScreen()
{
    EXPECT_TRUE(PixelNear(ReadScreenPixel(16, 16), ScreenPixel{255, 0, 0, 255}, 4));
    EXPECT_TRUE(PixelNear(ReadScreenPixel(48, 16), ScreenPixel{0, 255, 0, 255}, 4));
    EXPECT_TRUE(PixelNear(ReadScreenPixel(16, 48), ScreenPixel{0, 0, 255, 255}, 4));
    EXPECT_TRUE(PixelNear(ReadScreenPixel(48, 48), ScreenPixel{255, 255, 255, 255}, 4));
}
} // namespace

TEST_F(Texture2DTest, FieldListMatchesTheStoredForm)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGB24, false);
    const TypeTree tree = FieldTree(*texture);
    EXPECT_EQ(tree.m_Type, "Texture2D");
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_Name:string:1", "m_Width:int:16", "m_Height:int:16",
                                        "m_CompleteImageSize:int:16", "m_TextureFormat:int:1", "m_MipMap:bool:16",
                                        "m_IsReadable:bool:0", "m_ReadAllowed:bool:16", "m_ImageCount:int:16",
                                        "m_TextureDimension:int:1", "m_TextureSettings:GLTextureSettings:0",
                                        "m_LightmapFormat:int:0", "image data:TypelessData:1"}));
    EXPECT_EQ(
        ChildrenOf(NodeAt(tree, "m_TextureSettings")),
        (std::vector<std::string>{"m_FilterMode:int:0", "m_Aniso:int:0", "m_MipBias:float:0", "m_WrapMode:int:0"}));
    EXPECT_EQ(NodeAt(tree, "image data.data").m_Type, "UInt8");

    // Name (4 + 0), six ints, three bools padded to 4, two ints, settings, one int, the data.
    const std::vector<uint8_t> bytes = WriteFields(*texture);
    EXPECT_EQ(bytes.size(), 4u + 3 * 4 + 4 + 4 + 2 * 4 + 16 + 4 + 4 + 48);
}

TEST_F(Texture2DTest, ATextureReadFromItsStoredFormUploadsAndDraws)
{
    Texture2D* source = NewTexture(8, 8, kTexFormatRGB24, true);
    FillQuadrants(*source);
    source->SetFilterMode(kTexFilterNearest);
    source->SetWrapMode(kTexWrapClamp);
    source->SetName("quadrants");
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*source, bytes, 0);

    Texture2D* loaded = NewEmptyTexture();
    errors.Clear();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    EXPECT_TRUE(errors.Errors().empty()) << errors.Errors().front();
    EXPECT_STREQ(loaded->GetName(), "quadrants");
    EXPECT_EQ(loaded->GetDataWidth(), 8);
    EXPECT_EQ(loaded->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(loaded->HasMipMap());
    EXPECT_EQ(loaded->GetFilterMode(), kTexFilterNearest);
    EXPECT_EQ(loaded->GetCompleteImageSize(), CalculateImageMipMapSize(8, 8, kTexFormatRGB24));
    EXPECT_FALSE(loaded->IsUploaded());

    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    ASSERT_TRUE(loaded->IsUploaded());
    EXPECT_TRUE(gfx->IsTexture(loaded->GetTextureID()));
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    DrawFullScreenQuad(*loaded);
    ExpectQuadrantsOnScreen();
}

TEST_F(Texture2DTest, StoredDataOfTheWrongLengthIsPaddedOrCut)
{
    // The stored byte count claims less than the size needs: the missing pixels read as zero.
    Texture2D* source = NewTexture(4, 4, kTexFormatAlpha8, false);
    std::memset(source->GetRawImageData(), 0xAB, 16);
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*source, bytes, 0);
    const size_t countOffset = bytes.size() - 4 - 16;
    const int32_t shorter = 8;
    std::memcpy(&bytes[countOffset], &shorter, 4);
    bytes.resize(countOffset + 4 + 8);

    Texture2D* loaded = NewEmptyTexture();
    errors.Clear();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    EXPECT_TRUE(errors.HasErrorContaining("Texture data holds 8 bytes where its size and format need 16"));
    ASSERT_TRUE(loaded->HasPixels());
    EXPECT_EQ(loaded->GetRawImageData()[7], 0xAB);
    EXPECT_EQ(loaded->GetRawImageData()[8], 0);
    EXPECT_EQ(loaded->GetCompleteImageSize(), 16);
}

TEST_F(Texture2DTest, StoredSizesAndImageCountsAreBoundedByTheStoredData)
{
    // Offsets in the stored form of a texture with an empty name.
    constexpr size_t kWidthOffset = 4;
    constexpr size_t kHeightOffset = 8;
    constexpr size_t kImageCountOffset = 24;
    struct Case
    {
        const char* name;
        int32_t width, height, imageCount;
        int expectedImageCount;
        const char* line;
    };
    const Case cases[] = {
        // The count would size half a gigabyte of pixels and twice that of upload copies.
        {"a huge image count", 3, 5, 0x800000, 1, "too few for its 8388608 images; it keeps 1"},
        // Images of no bytes: the count alone drove the upload loops.
        {"no height and a huge count", 3, 0, 0x33333333, 1, "too few for its 858993459 images; it keeps 1"},
        // No pixel to repeat into the padded copy, which the upload still builds.
        {"no width", 0, 5, 1, 1, "where its size and format need 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* source = NewTexture(3, 5, kTexFormatRGBA32, false);
        std::vector<uint8_t> bytes;
        WriteObjectToBuffer(*source, bytes, 0);
        std::memcpy(&bytes[kWidthOffset], &c.width, 4);
        std::memcpy(&bytes[kHeightOffset], &c.height, 4);
        std::memcpy(&bytes[kImageCountOffset], &c.imageCount, 4);

        Texture2D* loaded = NewEmptyTexture();
        errors.Clear();
        ReadObjectFromBuffer(*loaded, bytes, 0);
        loaded->PostLoadAwake(kAwakeLoadedFromDisk);
        EXPECT_EQ(loaded->GetImageCount(), c.expectedImageCount);
        EXPECT_TRUE(errors.HasErrorContaining(c.line));
    }
}

TEST_F(Texture2DTest, InitTextureRefusesBadSizesAndFormats)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    errors.Clear();
    EXPECT_FALSE(texture->InitTexture(10001, 4, kTexFormatRGBA32, 0, 1));
    EXPECT_TRUE(errors.HasErrorContaining("Texture has out of range widht / height"));
    EXPECT_FALSE(texture->InitTexture(4, -1, kTexFormatRGBA32, 0, 1));
    EXPECT_FALSE(texture->InitTexture(4, 4, static_cast<TextureFormat>(13), 0, 1));
    EXPECT_TRUE(errors.HasErrorContaining("TextureFormat is invalid!"));
    // The refused calls left the texture as it was.
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_TRUE(texture->HasPixels());

    EXPECT_TRUE(texture->InitTexture(0, 0, kTexFormatRGBA32, 0, 1));
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
}

TEST_F(Texture2DTest, NonPowerOfTwoTexturesUploadScaledAndPaddedCopies)
{
    Texture2D* texture = NewTexture(100, 50, kTexFormatRGB24, true);
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    EXPECT_EQ(texture->GetDataWidth(), 100);
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSize().y, 1.0f / 64);
    EXPECT_EQ(texture->CountUploadMipmaps(), 8);
    EXPECT_EQ(texture->CountMipmaps(), 7);
    EXPECT_EQ(texture->GetTextureID(), texture->GetMainTextureID());

    FillQuadrants(*texture);
    ScopedTexImageRecording recording;
    texture->UpdateImageData();
    ASSERT_EQ(recording.Calls().size(), 16u);
    EXPECT_EQ(recording.Calls()[0].width, 128);
    EXPECT_EQ(recording.Calls()[8].height, 64);
    EXPECT_EQ(texture->GetTextureID(), texture->GetPaddedTextureID());
    EXPECT_TRUE(gfx->IsTexture(texture->GetMainTextureID()));

    // The padded copy keeps the picture at its size in the bottom-left corner and repeats the
    // edges; drawn with clamping over 128 / 100 of the screen width, the quadrants line up.
    texture->SetFilterMode(kTexFilterNearest);
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    gfx->SetTexture(0, texture->GetTextureID(), kTexDim2D);
    gfx->SetColor(ColorRGBAf(1, 1, 1, 1));
    gfx->ImmediateBegin(kPrimitiveQuads);
    gfx->ImmediateColor(1, 1, 1, 1);
    const float u = 100.0f / 128.0f;
    const float v = 50.0f / 64.0f;
    gfx->ImmediateTexCoordAll(0, 0);
    gfx->ImmediateVertex(0, 0, 0);
    gfx->ImmediateTexCoordAll(0, v);
    gfx->ImmediateVertex(0, kSize, 0);
    gfx->ImmediateTexCoordAll(u, v);
    gfx->ImmediateVertex(kSize, kSize, 0);
    gfx->ImmediateTexCoordAll(u, 0);
    gfx->ImmediateVertex(kSize, 0, 0);
    gfx->ImmediateEnd();
    ExpectQuadrantsOnScreen();

    // The pixels' own chain has one level fewer than the upload chain: reading that level fails cleanly.
    std::vector<ColorRGBAf> colors(1);
    errors.Clear();
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 7, colors.data()));
    EXPECT_TRUE(errors.HasErrorContaining("Unable to retrieve image reference"));
}

TEST_F(Texture2DTest, ExtractImageScalesFromTheSmallestLevelThatCoversTheDestination)
{
    EXPECT_EQ(ChooseMipForSize(256, 256, 64, 64), 2);
    EXPECT_EQ(ChooseMipForSize(256, 256, 300, 300), 0);
    EXPECT_EQ(ChooseMipForSize(256, 64, 64, 64), 0);

    // Level 0 is black, level 2 white: a 4 x 4 extract of a 16 x 16 texture reads level 2.
    Texture2D* texture = NewTexture(16, 16, kTexFormatRGB24, true);
    std::memset(texture->GetRawImageData(), 0, texture->GetCompleteImageSize());
    uint8_t* level2 = texture->GetRawImageData() + CalculateMipMapOffset(16, 16, kTexFormatRGB24, 2);
    std::memset(level2, 255, 4 * 4 * 3);
    Image destination(4, 4, kTexFormatRGB24);
    ASSERT_TRUE(texture->ExtractImage(destination, 0));
    EXPECT_EQ(destination.GetImageData()[0], 255);
    EXPECT_EQ(destination.GetRowPtr(3)[3 * 3 + 2], 255);
}

TEST_F(Texture2DTest, TexturesQueuedOnTheLoadingThreadUploadOnceOnTheMainThread)
{
    Texture2D* first = NewTexture(4, 4, kTexFormatRGBA32, false);
    Texture2D* second = NewTexture(8, 8, kTexFormatRGBA32, false);
    std::thread loader([&] {
        first->ThreadAwake();
        second->ThreadAwake();
    });
    loader.join();
    EXPECT_FALSE(first->IsUploaded());

    // The preload manager's frame step uploads them.
    ScopedTexImageRecording recording;
    GetPreloadManager().Update();
    EXPECT_TRUE(first->IsUploaded());
    EXPECT_TRUE(second->IsUploaded());
    EXPECT_EQ(recording.Calls().size(), 2u);
    // The integration that follows sees them uploaded; the queue is empty.
    first->PostLoadAwake(kAwakeLoadedThreaded);
    Texture2D::UploadQueuedTextures();
    EXPECT_EQ(recording.Calls().size(), 2u);
}

TEST_F(Texture2DTest, ATextureDestroyedWhileQueuedIsNotUploaded)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    texture->ThreadAwake();
    DestroyObjectNow(texture);
    created.clear();
    ScopedTexImageRecording recording;
    Texture2D::UploadQueuedTextures();
    EXPECT_TRUE(recording.Calls().empty());
}

TEST_F(Texture2DTest, AnUnreadableTextureDropsItsPixelsAfterUploadAndKeepsDrawing)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGB24, false);
    FillQuadrants(*texture);
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetIsReadable(false);
    texture->SetName("locked");
    texture->UploadTexture(0, false);
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);

    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    DrawFullScreenQuad(*texture);
    ExpectQuadrantsOnScreen();

    std::vector<ColorRGBAf> colors(4);
    errors.Clear();
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, 0, colors.data()));
    EXPECT_TRUE(errors.HasErrorContaining("Texture 'locked' is not readable"));
    EXPECT_FALSE(texture->Resize(4, 4, kTexFormatRGB24, false));
    EXPECT_TRUE(errors.HasErrorContaining("Texture is not readable."));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    texture->UploadTexture(0, false);
    EXPECT_TRUE(errors.HasErrorContaining("No Texture memory available to upload"));

    // Written without pixels, it stores no bytes.
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*texture, bytes, 0);
    int32_t count = -1;
    std::memcpy(&count, &bytes[bytes.size() - 4], 4);
    EXPECT_EQ(count, 0);
}

TEST_F(Texture2DTest, CompressedLevelsThatAreNotWholeBlocksArePaddedWithinTheirOwnBytes)
{
    TextureTestCaps::SetFormatSupported(kTexFormatETC_RGB4, true);
    // 6 x 6 ETC1 is stored in 18 bytes although its four blocks would take 32.
    Texture2D* texture = NewTexture(6, 6, kTexFormatETC_RGB4, false);
    ASSERT_EQ(texture->GetCompleteImageSize(), 18);
    std::memset(texture->GetRawImageData(), 0x11, 18);

    ScopedTexImageRecording recording;
    texture->UpdateImageDataKeepMipMaps();
    ASSERT_EQ(recording.Calls().size(), 2u);
    // The scaled copy is decoded to RGBA32; the padded copy keeps the blocks, zero past the data.
    EXPECT_EQ(recording.Calls()[0].internalFormat, GL_RGBA);
    const TexImageCall& padded = recording.Calls()[1];
    ASSERT_TRUE(padded.compressed);
    ASSERT_EQ(padded.bytes.size(), 32u);
    std::vector<uint8_t> expected(32, 0);
    std::memset(expected.data(), 0x11, 18);
    EXPECT_EQ(padded.bytes, expected);
}
