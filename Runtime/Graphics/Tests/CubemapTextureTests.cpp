// Cube maps and 3D textures: their size checks, faces and slices through pixel access and
// Apply, the stored form shared with Texture2D, and uploads that never reach this device.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <vector>

namespace
{
// Creates cube maps and 3D textures as engine objects, fills them through the Texture2D interface
// and checks pixels, errors, stored fields and upload state. A test makes an object, gives it
// storage with InitTexture, then reads it back directly, after Apply, or through a byte buffer.
// Errors pile up in the fixture's recorder, so tests clear them before the step they examine.
class CubemapTextureTest : public TextureTest
{
protected:
    // T's own class ID selects what is produced, which is what makes the unchecked cast valid.
    // Each object is also entered in the fixture's list.
    template <class T> T* Make()
    {
        auto* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        created.push_back(texture);
        return texture;
    }
};

bool NearColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    // One step of an 8-bit channel. 0.5 falls between 127 and 128, so a stored colour can't be
    // expected to come back exactly.
    const float e = 1.0f / 255.0f;
    return std::abs(a.r - b.r) <= e && std::abs(a.g - b.g) <= e && std::abs(a.b - b.b) <= e && std::abs(a.a - b.a) <= e;
}
} // namespace

TEST_F(CubemapTextureTest, SizesAreChecked)
{
    struct Case
    {
        bool cube;
        int width, height, depth;
        // Null means that the size must be accepted.
        const char* error;
    };
    // Most refusals break just one rule: 64 x 32 has powers of two but isn't square, 48 x 48 is
    // square but no power of two, and 8 x 8 x 6 fails on depth alone.
    const Case cases[] = {
        {true, 64, 32, 0, "Cubemap faces must be square"},
        {true, 48, 48, 0, "Texture has non-power of two size"},
        {true, 0, 0, 0, "Texture has non-power of two size"},
        {false, 8, 8, 6, "Texture has non-power of two size"},
        {false, 12, 8, 4, "Texture has non-power of two size"},
        {true, 16, 16, 0, nullptr},
        {false, 8, 8, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.depth));
        // The two pointer types have no common type in a conditional expression, so one branch is
        // cast and the other converts to match.
        Texture2D* texture = c.cube ? static_cast<Texture2D*>(Make<Cubemap>()) : Make<Texture3D>();
        errors.Clear();
        const bool made = c.cube ? texture->InitTexture(c.width, c.height, kTexFormatAlpha8, 0, 1)
                                 : texture->InitTexture(c.width, c.height, kTexFormatAlpha8, 0, c.depth);
        EXPECT_EQ(made, c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(errors.HasErrorContaining(c.error));
            EXPECT_FALSE(texture->HasPixels()) << "a refused size leaves the texture unchanged";
            continue;
        }
        // A cube has six images although 1 was passed as the image count; a 3D texture has one for
        // each depth slice.
        EXPECT_EQ(texture->GetImageCount(), c.cube ? 6 : c.depth);
        // Alpha8 takes one byte a pixel and there are no mipmaps, so 16 x 16 gives 256.
        EXPECT_EQ(texture->GetCompleteImageSize(), c.width * c.height);
    }
}

TEST_F(CubemapTextureTest, FacesHoldTheirOwnPixelsAndApplyRebuildsEveryFace)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatARGB32, Texture2D::kMipMapFlag, 1));
    EXPECT_EQ(cube->GetDimension(), kTexDimCube);
    // Sides 16, 8, 4, 2 and 1.
    EXPECT_EQ(cube->CountMipmaps(), 5);

    const ColorRGBAf faceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                      {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (int face = 0; face < 6; ++face)
    {
        const std::vector<ColorRGBAf> colors(16 * 16, faceColors[face]);
        // Writes level 0 only, so the smaller levels depend on Apply.
        cube->SetPixels(0, 0, 16, 16, 16 * 16, colors.data(), 0, face);
    }
    // Setting pixels may leave the object dirty; cleared here, the flag checked below can only
    // come from Apply.
    cube->ClearDirty();
    ScopedTexImageRecording uploads;
    cube->Apply(true);
    EXPECT_TRUE(cube->IsDirty());
    EXPECT_TRUE(uploads.Calls().empty()) << "a cube map never reaches this device";
    EXPECT_FALSE(cube->IsUploaded());

    for (int face = 0; face < 6; ++face)
    {
        // Level 2 of a side of 16 is 4 x 4. Finding the face's own colour there shows that Apply
        // built it from that face and not from a neighbour.
        ColorRGBAf level2[16];
        ASSERT_TRUE(cube->GetPixels(0, 0, 4, 4, 2, level2, face));
        for (const ColorRGBAf& color : level2)
            EXPECT_TRUE(NearColor(color, faceColors[face])) << "face " << face;
        EXPECT_TRUE(NearColor(cube->GetPixel(face, 7, 9), faceColors[face]));
    }
}

TEST_F(CubemapTextureTest, StoredFormIsTexture2DsAndRoundTrips)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGB24, 0, 6));
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 2, kTexFormatAlpha8, 0, 2));
    // Red runs from 0 to 1 in steps of 0.2, far more than NearColor tolerates, so mixed-up faces
    // are noticed.
    for (int image = 0; image < 6; ++image)
        cube->SetPixel(image, 1, 2, ColorRGBAf(image / 5.0f, 1, 0, 1));
    // Image 1, x 3, y 1 is the last pixel of the 4 x 2 x 2 volume, so a slice lost in storage
    // would show.
    volume->SetPixel(1, 3, 1, ColorRGBAf(0, 0, 0, 0.5f));
    EXPECT_EQ(FieldTree(*cube).m_Type, "Texture2D");
    EXPECT_EQ(FieldTree(*volume).m_Type, "Texture2D");
    EXPECT_EQ(WriteFields(*cube).size(), WriteFields(*static_cast<Texture2D*>(cube)).size());

    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*cube, bytes, 0);
    Cubemap* loadedCube = Make<Cubemap>();
    ReadObjectFromBuffer(*loadedCube, bytes, 0);
    // The stored type name is Texture2D, so the class comes from the object that was read into,
    // not from the data.
    EXPECT_EQ(loadedCube->GetClassID(), 89);
    ASSERT_EQ(loadedCube->GetImageCount(), 6);
    for (int image = 0; image < 6; ++image)
        EXPECT_TRUE(NearColor(loadedCube->GetPixel(image, 1, 2), ColorRGBAf(image / 5.0f, 1, 0, 1))) << image;

    bytes.clear();
    WriteObjectToBuffer(*volume, bytes, 0);
    Texture3D* loadedVolume = Make<Texture3D>();
    ReadObjectFromBuffer(*loadedVolume, bytes, 0);
    EXPECT_EQ(loadedVolume->GetClassID(), 117);
    EXPECT_EQ(loadedVolume->GetDimension(), kTexDim3D);
    ASSERT_EQ(loadedVolume->GetDepth(), 2);
    // Written with black, read as white: Alpha8 keeps only alpha, and the missing colour reads as
    // 1.
    EXPECT_TRUE(NearColor(loadedVolume->GetPixel(1, 3, 1), ColorRGBAf(1, 1, 1, 0.5f)));

    // The uploads after loading: the cube map does nothing, the 3D texture reports the device.
    errors.Clear();
    loadedCube->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_FALSE(loadedCube->IsUploaded());
    EXPECT_TRUE(errors.Errors().empty());
    loadedVolume->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_TRUE(errors.HasErrorContaining("3D textures are not supported by OpenGLES!"));
    // The 3D texture counts as uploaded even after the error, while the cube map above stays not
    // uploaded.
    EXPECT_TRUE(loadedVolume->IsUploaded());
}

TEST_F(CubemapTextureTest, MipCountOfA3DTextureFollowsTheLongestSide)
{
    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, kTexFormatAlpha8, Texture2D::kMipMapFlag, 16));
    // Depth 16 sets the count: 16, 8, 4, 2, 1. A 4 x 4 image alone would have three levels.
    EXPECT_EQ(volume->CountMipmaps3D(), 5);
    ASSERT_TRUE(volume->InitTexture(4, 4, kTexFormatAlpha8, 0, 16));
    EXPECT_EQ(volume->CountMipmaps3D(), 1);
}
