// Textures, fonts, render textures and text assets made by the data builder and loaded back
// from the written shared assets through the persistent manager, as the player reads them: the
// pixels and settings of each texture format, a font's glyph rectangles and a text mesh drawn
// with it, and the one-line errors of bad descriptions. Also the game's own texture and font
// descriptions, which must build.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/DataBuilder.h"

namespace
{
using Json = nlohmann::json;

// Width and height of the screen in pixels. ClearScreen's projection spans the same number of
// units, so one unit is one pixel and the drawing tests can turn mesh coordinates straight into
// pixel positions.
constexpr int kScreen = 64;
// A bare file name, found through the data folder path, which Load therefore has to set first.
constexpr const char* kShared = "sharedassets0.assets";

// The engine and one headless 64 x 64 device for the whole run.
void OpenTextureAssetTestDevice()
{
    // A fatal assertion may stand here because the function returns void, as gtest requires of it.
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kScreen), nullptr);
}

::testing::Environment* const kEnvironment =
    AddEngineTestEnvironment(&RegisterPlayerEngineClasses, &OpenTextureAssetTestDevice, &CloseTestDevice);

// A 2 x 2 PNG: red and green along the top, blue and half-transparent white along the bottom.
std::vector<uint8_t> CornerPNG()
{
    Image image(2, 2, kTexFormatRGBA32);
    const uint8_t bottom[8] = {0, 0, 255, 255, 255, 255, 255, 128};
    const uint8_t top[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    // Row 0 of an image is its bottom row, so the bottom pair goes in first; the encoder writes
    // the picture the right way up, with red and green on top.
    std::copy_n(bottom, 8, image.GetRowPtr(0));
    std::copy_n(top, 8, image.GetRowPtr(1));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodePNG(image, bytes));
    return bytes;
}

// A test writes its source files with WriteContent, turns a description into asset files with
// Build, reads them back with Load and picks objects by name with Asset. Load has to follow a
// successful Build, and the pointers Asset gives are good until Unload.
class TextureAssetTest : public ::testing::Test
{
protected:
    // The data folder path is shared by the whole process. Load points it at this test's temporary
    // folder, so the old path is kept here and put back in TearDown.
    void SetUp() override { m_SavedDataFolder = GetDataFolderPath(); }

    void TearDown() override
    {
        // The objects and the manager go while the data folder they came from is still the current
        // one.
        Unload();
        SetDataFolderPath(m_SavedDataFolder);
    }

    void WriteContent(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps PNG bytes and line ends as given. The stream is a temporary, so the
        // file is flushed and closed at the end of this statement, before a build reads it.
        std::ofstream(m_Content / name, std::ios::binary) << bytes;
    }

    // Builds the assets with one empty scene into the data folder.
    bool Build(const Json& assets, std::string& error, const std::string& contentFolder = std::string())
    {
        // The scene list is made with Json::array, since nlohmann's braces alone could be taken
        // for an object when they hold pairs that begin with a text. The one scene has no game
        // objects, which leaves the assets as the subject of the build.
        const Json description = {{"assets", assets},
                                  {"scenes", Json::array({{{"path", "Tests/Empty"}, {"gameObjects", Json::array()}}})}};
        // An empty contentFolder stands for the test's own folder; the test of the game's
        // descriptions passes the game's content folder instead, so that their source paths are
        // found.
        const AssetSources sources(contentFolder.empty() ? m_Content.Path() : contentFolder, std::string());
        // A text left from an earlier build would otherwise be mistaken for this one's error.
        error.clear();
        return BuildDataFolder(description.dump(), sources, m_Data.Path(), error);
    }

    // Every object of the shared assets, loaded and awoken by a fresh persistent manager.
    void Load()
    {
        SetDataFolderPath(m_Data.Path());
        m_Manager = std::make_unique<PathNamePersistentManager>(2);
        std::vector<int32_t> localIDs;
        // The file's stream is used between Lock and Unlock. The IDs are copied into localIDs
        // there, so the loop that loads the objects runs after the lock is released.
        m_Manager->Lock();
        if (SerializedFile* file = m_Manager->GetStreamOfPath(kShared))
            file->ListReadableObjects(localIDs);
        m_Manager->Unlock();
        // If the file was not found, the list stayed empty and the load fails here rather than
        // passing with nothing loaded.
        ASSERT_FALSE(localIDs.empty());
        for (int32_t localID : localIDs)
        {
            // An ID in the file is local to it; the manager maps it to an instance ID, and
            // dereferencing that gives the loaded object.
            Object* object = PPtrDereference(m_Manager->GetInstanceIDFromPathAndFileID(kShared, localID));
            ASSERT_NE(object, nullptr) << localID;
            // Instance IDs are kept instead of pointers, so Unload looks each object up anew when
            // its turn comes.
            m_Loaded.push_back(object->GetInstanceID());
            // The name is the key, so a second object of the same name would replace the first.
            // The builder's extra assets keep apart through their endings: "Sans", "Sans Texture"
            // and "Sans Material".
            if (auto* named = dynamic_pptr_cast<NamedObject*>(object))
                m_ByName[named->GetName()] = object;
        }
    }

    void Unload()
    {
        // Game objects made by the test go first, because their text meshes use the loaded fonts;
        // then the loaded assets, last loaded first. The manager that loaded them goes at the end,
        // after the lists and the name map have let go of them.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            DestroyObjectNow(InstanceIDToObject(*it));
        for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it)
            DestroyObjectNow(InstanceIDToObject(*it));
        m_Created.clear();
        m_Loaded.clear();
        m_ByName.clear();
        m_Manager.reset();
    }

    template <class T> T* Asset(const std::string& name)
    {
        // Null means either that no asset has the name or that it is of another class, so the
        // tests check the pointer before they use it.
        const auto found = m_ByName.find(name);
        return found == m_ByName.end() ? nullptr : dynamic_pptr_cast<T*>(found->second);
    }

    // Builds the fonts of the array with the game's text shader, a shader asset named "Text".
    bool BuildTextFonts(Json fonts, std::string& error)
    {
        // The fonts are taken by value because a shader field is added to each one. The shader's
        // text is copied from the game's content into the test's folder, where the build looks for
        // source files.
        std::string shader;
        EXPECT_TRUE(ReadStringFromFile(shader, std::string(VORIX_CONTENT_FOLDER) + "/Fonts/Text.shader"));
        WriteContent("Text.shader", shader);
        const Json text = {{"name", "Text"}, {"class", "Shader"}, {"source", "Text.shader"}};
        Json assets = Json::array({text});
        for (Json& font : fonts)
        {
            font["shader"] = "Text";
            assets.push_back(font);
        }
        return Build(assets, error);
    }

    // Builds the one font with the text shader, loads it and finds it and its material.
    void BuildAndLoadFont(const Json& description, Font*& font, Vorix::Material*& material)
    {
        // The results come back through references, since a function with fatal assertions has to
        // return void. Such an assertion leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        std::string error;
        ASSERT_TRUE(BuildTextFonts(Json::array({description}), error)) << error;
        Load();
        // The builder names a font's material after the font, with " Material" added.
        const std::string name = description["name"];
        font = Asset<Font>(name);
        material = Asset<Vorix::Material>(name + " Material");
        ASSERT_NE(font, nullptr);
        ASSERT_NE(material, nullptr);
    }

    // A text mesh of the font; a character size of 10 makes one unit a pixel of the font (a
    // font other than a grid font is laid out at a tenth of the character size).
    Mesh* MakeTextMesh(Font& font, const std::string& line, float characterSize)
    {
        // The size scales with characterSize / 10: 10 draws a 32-pixel font at 32 pixels, 2.5 at a
        // quarter of that, 8 pixels.
        GameObject* label = CreateGameObject("Label", {"Transform", "MeshRenderer", "TextMesh"});
        // Noted for Unload, which destroys the label before the font it shows.
        m_Created.push_back(label->GetInstanceID());
        auto* text = label->QueryComponent<TextMesh>();
        text->SetCharacterSize(characterSize);
        text->SetFont(PPtr<Font>(&font));
        text->SetText(line);
        return text->GetMesh();
    }

    // Clears the screen to black and sets a projection in screen pixels, y up.
    static void ClearScreen()
    {
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(0, 0, kScreen, kScreen);
        Matrix4x4f projection;
        // Left 0, right 64, bottom 0, top 64: a point (8, 60) is 8 pixels from the left and 4
        // below the top. The view matrix is left to DrawAt, so a draw has to go through it or set
        // its own.
        projection.SetOrthoMatrix(0.0f, float(kScreen), 0.0f, float(kScreen), -1.0f, 1.0f);
        device.SetProjectionMatrix(projection);
        device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }

    // Draws the mesh with its pen (the top edge of its line) at a screen point.
    static void DrawAt(Vorix::Material& material, Mesh& mesh, float penX, float penY)
    {
        Matrix4x4f view;
        // The pen is carried by the view matrix: the mesh keeps its coordinates around the origin
        // and is moved to the pen as a whole, so one mesh can be drawn at several points.
        view.SetTranslateMatrix(Vector3f(penX, penY, 0.0f));
        GetGfxDevice().SetViewMatrix(view);
        // The pass has to be set before the mesh is drawn, for it gives the vertex channel
        // bindings that the draw call takes.
        const VertexChannelBindings* channels = material.SetPass(0);
        ASSERT_NE(channels, nullptr);
        DrawMeshSubMesh(*channels, mesh, 0);
    }

    // The brightest channel over a block of screen pixels.
    static int Brightest(int x0, int y0, int x1, int y1)
    {
        // Both corners belong to the block. It is clamped to the screen, and a block that lies
        // wholly outside gives 0, the same as black.
        int brightest = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, kScreen - 1); ++y)
        {
            for (int x = std::max(x0, 0); x <= std::min(x1, kScreen - 1); ++x)
            {
                const std::array<int, 3> pixel = ScreenPixel(x, y);
                brightest = std::max({brightest, pixel[0], pixel[1], pixel[2]});
            }
        }
        return brightest;
    }

    // Screen pixel with y up, from the RGB565 screen.
    static std::array<int, 3> ScreenPixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        // Rows count from the bottom in GL, which gives y up without a conversion. The 5 and 6 bit
        // channels come back widened to 0 to 255, so the tests compare with thresholds and not
        // exact colours.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        return {bytes[0], bytes[1], bytes[2]};
    }

    // Source files and built files have separate temporary folders, so the builder's output does
    // not mix with what it reads.
    TemporaryFolder m_Content;
    TemporaryFolder m_Data;
    std::string m_SavedDataFolder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    // In the order of loading, which Unload walks backwards.
    std::vector<int32_t> m_Loaded;
    std::vector<int32_t> m_Created;
    // Holds plain pointers and owns nothing; Unload empties it once the objects are destroyed.
    std::map<std::string, Object*> m_ByName;
};

// A texel of level 0 as colour, whatever the format (the script pixel reads take only a few).
ColorRGBAf Texel(const Texture2D& texture, int x, int y)
{
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    uint8_t bytes[8] = {};
    if (texture.GetTextureFormat() == kTexFormatETC_RGB4)
    {
        // ETC1 packs texels in blocks of 4 x 4, so a single texel cannot be cut out of the data.
        // The whole level is decoded to four bytes a texel, row after row: texel (5, 1) of a 16
        // wide texture is entry 1 * 16 + 5 = 21.
        std::vector<uint32_t> decoded(size_t(width) * height);
        DecompressTextureBlocks(kTexFormatETC_RGB4, width, height, texture.GetRawImageData(),
                                CalculateImageSize(width, height, kTexFormatETC_RGB4), width, height, decoded.data());
        std::memcpy(bytes, &decoded[size_t(y) * width + x], 4);
    }
    else
    {
        ImageReference level;
        EXPECT_TRUE(texture.GetImageReference(&level, 0, 0));
        // The other formats are read by cutting out a 1 x 1 piece and blitting it into four bytes
        // of RGBA32, which leaves the format's decoding to the blit. What a channel missing from
        // the format reads as is not checked; callers mask it.
        ImageBlit(ImageReference(1, 1, 4, kTexFormatRGBA32, bytes), level.ClipImage(x, y, 1, 1), kImageBlitConvert);
    }
    return ConvertRGBA32ToColor(ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

::testing::AssertionResult ColourNear(const ColorRGBAf& actual, const ColorRGBAf& expected, float tolerance)
{
    // The tolerance applies to each channel by itself and includes the limit. A failure prints
    // both colours, which tells more than a bare false.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ")";
}
} // namespace

TEST_F(TextureAssetTest, PNGTexturesKeepTheirPixelsInEveryFormat)
{
    const std::vector<uint8_t> png = CornerPNG();
    WriteContent("Corners.png", std::string(png.begin(), png.end()));
    struct Case
    {
        // The format's name in the description, used as the asset's name as well, so that the
        // loaded texture is found by it.
        const char* format;
        TextureFormat stored;
        // Tolerance of the format's channel depth; RGB565 keeps 5 or 6 bits.
        float tolerance;
        // Whether the format keeps red, green and blue, and below whether it keeps alpha; the
        // comparison skips what is not kept.
        bool colour;
        bool alpha;
    };
    const Case cases[] = {
        {"RGBA32", kTexFormatRGBA32, 0.01f, true, true},
        {"RGB24", kTexFormatRGB24, 0.01f, true, false},
        {"RGB565", kTexFormatRGB565, 0.04f, true, false},
        {"Alpha8", kTexFormatAlpha8, 0.01f, false, true},
    };
    Json assets = Json::array();
    for (const Case& test : cases)
        assets.push_back({{"name", test.format},
                          {"class", "Texture2D"},
                          {"source", "Corners.png"},
                          {"format", test.format},
                          {"mipMaps", false}});
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    // The PNG's top row is the texture's last row.
    const ColorRGBAf topLeft(1, 0, 0, 1), topRight(0, 1, 0, 1), bottomLeft(0, 0, 1, 1),
        bottomRight(1, 1, 1, 128.0f / 255.0f);
    for (const Case& test : cases)
    {
        auto* texture = Asset<Texture2D>(test.format);
        ASSERT_NE(texture, nullptr) << test.format;
        EXPECT_EQ(texture->GetTextureFormat(), test.stored) << test.format;
        EXPECT_EQ(texture->GetDataWidth(), 2);
        // With mipMaps off there is the full-size level and nothing below it.
        EXPECT_EQ(texture->CountMipmaps(), 1);
        EXPECT_TRUE(texture->IsUploaded()) << test.format;
        // Channels the format lacks are set to the same value on both sides before comparing:
        // colour to 0 for Alpha8, alpha to 1 for RGB24 and RGB565. The colour comes in by value,
        // so the caller's corner stays as it was for the next format.
        const auto expect = [&](int x, int y, ColorRGBAf colour) {
            ColorRGBAf got = Texel(*texture, x, y);
            if (!test.colour)
                colour.r = colour.g = colour.b = got.r = got.g = got.b = 0;
            if (!test.alpha)
                colour.a = got.a = 1;
            EXPECT_TRUE(ColourNear(got, colour, test.tolerance)) << test.format << " at " << x << ", " << y;
        };
        expect(0, 1, topLeft);
        expect(1, 1, topRight);
        expect(0, 0, bottomLeft);
        // The half-transparent corner tests alpha apart from colour: 128 / 255 is about 0.5, which
        // a format dropping or forcing alpha could not give.
        expect(1, 0, bottomRight);
    }
}

TEST_F(TextureAssetTest, SettingsAndMipMapsComeFromTheDescription)
{
    // Both textures hold the same picture. The first leaves out all settings to show the defaults,
    // the second gives values that differ from them.
    const Json assets = Json::array({
        {{"name", "Defaults"},
         {"class", "Texture2D"},
         {"size", {8, 4}},
         {"generate", {{"kind", "checker"}, {"a", {0, 0, 0, 1}}, {"b", {1, 1, 1, 1}}}}},
        {{"name", "Set"},
         {"class", "Texture2D"},
         {"size", {8, 4}},
         {"filter", "trilinear"},
         {"wrap", "clamp"},
         {"aniso", 4},
         {"mipBias", -0.5},
         {"readable", false},
         {"mipMaps", false},
         {"generate", {{"kind", "checker"}, {"a", {0, 0, 0, 1}}, {"b", {1, 1, 1, 1}}}}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* defaults = Asset<Texture2D>("Defaults");
    auto* set = Asset<Texture2D>("Set");
    ASSERT_NE(defaults, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(defaults->GetTextureFormat(), kTexFormatRGBA32);
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1: the chain halves each side, stopping at 1, until one texel is
    // left.
    EXPECT_EQ(defaults->CountMipmaps(), 4);
    // The defaults must differ from what "Set" gives, or its fields would prove nothing: filter 1
    // against 2 for trilinear, wrap 0 against 1 for clamp.
    EXPECT_EQ(defaults->GetFilterMode(), 1);
    EXPECT_EQ(defaults->GetWrapMode(), 0);
    EXPECT_EQ(defaults->GetAnisoLevel(), 1);
    EXPECT_TRUE(defaults->IsReadable());
    // A readable texture keeps its pixels in memory after the upload, unlike the second one below.
    EXPECT_TRUE(defaults->HasPixels());
    EXPECT_EQ(set->CountMipmaps(), 1);
    EXPECT_EQ(set->GetFilterMode(), 2);
    EXPECT_EQ(set->GetWrapMode(), 1);
    EXPECT_EQ(set->GetAnisoLevel(), 4);
    EXPECT_FLOAT_EQ(set->GetMipMapBias(), -0.5f);
    // An unreadable texture drops its pixels once uploaded.
    EXPECT_FALSE(set->IsReadable());
    EXPECT_FALSE(set->HasPixels());
}

TEST_F(TextureAssetTest, GeneratedPicturesFollowTheirKind)
{
    const Json assets = Json::array({
        {{"name", "Water"},
         {"class", "Texture2D"},
         {"size", {4, 8}},
         {"mipMaps", false},
         {"generate", {{"kind", "linearGradient"}, {"from", {0, 0, 0.2, 1}}, {"to", {0, 1, 1, 1}}}}},
        {{"name", "Glow"},
         {"class", "Texture2D"},
         {"size", {16, 16}},
         {"mipMaps", false},
         {"generate", {{"kind", "radialGradient"}, {"inner", {1, 1, 1, 1}}, {"outer", {1, 1, 1, 0}}}}},
        {{"name", "Checker"},
         {"class", "Texture2D"},
         {"size", {8, 8}},
         {"mipMaps", false},
         {"generate", {{"kind", "checker"}, {"a", {1, 0, 0, 1}}, {"b", {0, 0, 1, 1}}, {"cells", 2}}}},
        {{"name", "Noise"},
         {"class", "Texture2D"},
         {"size", {32, 32}},
         {"mipMaps", false},
         {"generate", {{"kind", "noise"}, {"low", {0, 0, 0, 1}}, {"high", {1, 1, 1, 1}}, {"cells", 4}}}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* water = Asset<Texture2D>("Water");
    ASSERT_NE(water, nullptr);
    // The gradient runs upwards from the bottom row. The end colours are reached in the outer rows
    // themselves: over 8 rows, a gradient sampled at texel centres would be off by 1/16, about
    // 0.06, and miss the 0.01 allowed.
    EXPECT_TRUE(ColourNear(Texel(*water, 0, 0), ColorRGBAf(0, 0, 0.2f, 1), 0.01f));
    EXPECT_TRUE(ColourNear(Texel(*water, 3, 7), ColorRGBAf(0, 1, 1, 1), 0.01f));

    auto* glow = Asset<Texture2D>("Glow");
    ASSERT_NE(glow, nullptr);
    // A texture of even size has no texel right at its centre: texel 8 has its middle at 8.5, half
    // a texel off on both axes. So the bound is a little below the inner alpha of 1.
    EXPECT_GT(Texel(*glow, 8, 8).a, 0.85f);
    EXPECT_LT(Texel(*glow, 0, 0).a, 0.05f);

    auto* checker = Asset<Texture2D>("Checker");
    ASSERT_NE(checker, nullptr);
    // Two cells across 8 texels are 4 texels each. One step to the right changes the colour, and a
    // step up from there changes it back, which tells a checker from plain stripes.
    EXPECT_TRUE(ColourNear(Texel(*checker, 0, 0), ColorRGBAf(1, 0, 0, 1), 0.01f));
    EXPECT_TRUE(ColourNear(Texel(*checker, 4, 0), ColorRGBAf(0, 0, 1, 1), 0.01f));
    EXPECT_TRUE(ColourNear(Texel(*checker, 4, 4), ColorRGBAf(1, 0, 0, 1), 0.01f));

    // Noise varies, and repeats seamlessly: the last column leads into the first.
    auto* noise = Asset<Texture2D>("Noise");
    ASSERT_NE(noise, nullptr);
    // The starts are the wrong way round on purpose, 1 for the lowest and 0 for the highest, so
    // the first sample takes both places.
    float lowest = 1, highest = 0, seam = 0;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const float value = Texel(*noise, x, y).r;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Columns 31 and 0 are neighbours when the texture repeats. They may differ as
        // neighbouring texels do, hence a limit of 0.15 and not equality; the largest difference
        // over all rows counts.
        seam = std::max(seam, std::abs(Texel(*noise, 31, y).r - Texel(*noise, 0, y).r));
    }
    EXPECT_GT(highest - lowest, 0.3f);
    EXPECT_LT(seam, 0.15f);
}

TEST_F(TextureAssetTest, ETC1TexturesAreCompressedWithTheirMipMaps)
{
    // Four cells across 16 texels are 4 texels each, the same as an ETC1 block. Each block then
    // holds a single colour, which the format can store closely; cells that cut through blocks
    // would come back less exact.
    const Json assets = Json::array({
        {{"name", "Tiles"},
         {"class", "Texture2D"},
         {"size", {16, 16}},
         {"format", "ETC1"},
         {"generate", {{"kind", "checker"}, {"a", {0.8, 0.6, 0.3, 1}}, {"b", {0.1, 0.3, 0.6, 1}}, {"cells", 4}}}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* tiles = Asset<Texture2D>("Tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->GetTextureFormat(), kTexFormatETC_RGB4);
    // Levels of 16, 8, 4, 2 and 1 texels.
    EXPECT_EQ(tiles->CountMipmaps(), 5);
    // The size takes in all levels. In ETC1 a block of 4 x 4 texels is 8 bytes and a smaller level
    // still fills a block: 128 + 32 + 8 + 8 + 8 = 184 bytes.
    EXPECT_EQ(tiles->GetCompleteImageSize(), CalculateImageMipMapSize(16, 16, kTexFormatETC_RGB4));
    EXPECT_TRUE(ColourNear(Texel(*tiles, 1, 1), ColorRGBAf(0.8f, 0.6f, 0.3f, 1), 0.04f));
    // Texel 5 is in the second cell, as 5 / 4 is 1, while row 1 is still in the first, so the
    // colour is b.
    EXPECT_TRUE(ColourNear(Texel(*tiles, 5, 1), ColorRGBAf(0.1f, 0.3f, 0.6f, 1), 0.04f));
    EXPECT_TRUE(tiles->IsUploaded());
}

TEST_F(TextureAssetTest, RenderTexturesAndTextAssetsKeepWhatTheDescriptionGives)
{
    WriteContent("Tip.txt", "Feed the fish\nevery day.\n");
    // "Share" gives its size, depth and wrap; "Plain" gives nothing, so that it shows the
    // defaults, 256 wide with 24 bits of depth. The text assets take both ways in, a file and a
    // text in the description.
    const Json assets = Json::array({
        {{"name", "Share"}, {"class", "RenderTexture"}, {"size", {128, 64}}, {"depth", 16}, {"wrap", "clamp"}},
        {{"name", "Plain"}, {"class", "RenderTexture"}},
        {{"name", "Tip"}, {"class", "TextAsset"}, {"source", "Tip.txt"}},
        {{"name", "Mail"}, {"class", "TextAsset"}, {"text", "See my tank: {0}"}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* share = Asset<RenderTexture>("Share");
    auto* plain = Asset<RenderTexture>("Plain");
    ASSERT_NE(share, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(share->GetWidth(), 128);
    EXPECT_EQ(share->GetHeight(), 64);
    EXPECT_EQ(share->GetDepthFormat(), kRenderTextureDepth16);
    EXPECT_EQ(share->GetColorFormat(), 0);
    EXPECT_EQ(share->GetWrapMode(), 1);
    EXPECT_EQ(plain->GetWidth(), 256);
    EXPECT_EQ(plain->GetDepthFormat(), kRenderTextureDepth24);
    // Loading fills in the settings; the surface on the device is not made by that alone.
    EXPECT_FALSE(share->IsCreated());

    auto* tip = Asset<TextAsset>("Tip");
    auto* mail = Asset<TextAsset>("Mail");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(mail, nullptr);
    // The text is kept byte for byte, with the line end at its close.
    EXPECT_EQ(tip->GetScript(), "Feed the fish\nevery day.\n");
    EXPECT_EQ(mail->GetScript(), "See my tank: {0}");
}

TEST_F(TextureAssetTest, FontGlyphsAreRectanglesOfItsTextureBelowTheLineTop)
{
    constexpr int kPadding = 2;
    const Json assets = Json::array({
        {{"name", "Sans"}, {"class", "Font"}, {"size", 32}, {"padding", kPadding}, {"characters", " TIHAV"}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* font = Asset<Font>("Sans");
    auto* texture = Asset<Texture2D>("Sans Texture");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(font->IsGridFont());
    EXPECT_EQ(font->GetFontSize(), 32);
    EXPECT_EQ(font->GetTexture(), PPtr<Texture>(texture));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    // Mipmapped and filtered between levels, so that text drawn small keeps thin stems.
    EXPECT_TRUE(texture->HasMipMap());
    EXPECT_GT(texture->CountMipmaps(), 1);
    EXPECT_EQ(texture->GetFilterMode(), kTexFilterTrilinear);
    // DejaVu Sans: lines of about 1.16 em, capitals about 0.73 em high.
    EXPECT_NEAR(font->GetLineSpacing(), 37.0f, 1.5f);
    EXPECT_TRUE(font->HasCharacter(' ', 0, 0));
    EXPECT_FALSE(font->HasCharacter('B', 0, 0));
    // "AV" is a kerned pair of the font: V moves back towards A, under the keys the layout
    // looks pairs up by.
    const auto kerning = font->GetKerningValues().find(std::make_pair(uint16_t('A'), uint16_t('V')));
    ASSERT_NE(kerning, font->GetKerningValues().end());
    EXPECT_LT(kerning->second, 0.0f);
    // A pair without kerning has no entry at all, rather than one of 0.
    EXPECT_EQ(font->GetKerningValues().count(std::make_pair(uint16_t('H'), uint16_t('I'))), 0u);
    EXPECT_GT(font->GetCharacterWidth(' '), 5.0f);

    // The rectangles take in the glyph's ring of padding texels; inside the ring is the glyph.
    Rectf vert, uv;
    bool flipped = true;
    // The call has to write flipped: it starts as true and must come back false.
    font->GetCharacterRenderInfo('I', 0, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    // The quad starts at its top edge and its height is negative, running down. Less the ring
    // above and below, what is left is the letter's own height: 0.73 * 32 is about 23 pixels.
    EXPECT_NEAR(-vert.height - 2 * kPadding, 23.0f, 1.5f);
    // The ring lifts the quad's top by 2, so taking 2 off gives the letter's own top. It lies
    // below the line's top, which is 0, but by less than 10 pixels.
    EXPECT_LT(vert.y - kPadding, 0.0f);
    EXPECT_GT(vert.y - kPadding, -10.0f);
    EXPECT_GT(vert.x + kPadding, 0.0f);
    // The pen moves on past the letter's right edge, so a following letter does not touch it.
    EXPECT_GT(font->GetCharacterWidth('I'), vert.x + vert.width - kPadding);
    // The texture rectangle is as many texels as the quad is font pixels: the bar is solid in
    // the middle, the ring around it is empty and the bar reaches the ring on every side.
    const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
    // Texture coordinates times the texture's size give texels; adding 0.5 rounds, since plain
    // truncation would turn 11.9999 into 11. Right and top are the last texels inside, hence the 1
    // taken off.
    const int left = int(uv.x * w + 0.5f), bottom = int(uv.y * h + 0.5f);
    const int right = int((uv.x + uv.width) * w + 0.5f) - 1, top = int((uv.y + uv.height) * h + 0.5f) - 1;
    EXPECT_EQ(right - left + 1, int(vert.width));
    EXPECT_EQ(top - bottom + 1, int(-vert.height));
    const int middleX = (left + right) / 2, middleY = (bottom + top) / 2;
    EXPECT_GT(Texel(*texture, middleX, middleY).a, 0.9f);
    // With a padding of 2 this looks at both texels of the ring on all four sides, measured along
    // the middle of the bar.
    for (int ring = 0; ring < kPadding; ++ring)
    {
        EXPECT_LT(Texel(*texture, left + ring, middleY).a, 0.01f) << ring;
        EXPECT_LT(Texel(*texture, right - ring, middleY).a, 0.01f) << ring;
        EXPECT_LT(Texel(*texture, middleX, bottom + ring).a, 0.01f) << ring;
        EXPECT_LT(Texel(*texture, middleX, top - ring).a, 0.01f) << ring;
    }
    // The first texels inside the ring belong to the letter's edge, which may be covered just in
    // part, so a faint value is enough.
    EXPECT_GT(Texel(*texture, left + kPadding, middleY).a, 0.1f);
    EXPECT_GT(Texel(*texture, right - kPadding, middleY).a, 0.1f);
    EXPECT_GT(Texel(*texture, middleX, bottom + kPadding).a, 0.1f);
    EXPECT_GT(Texel(*texture, middleX, top - kPadding).a, 0.1f);

    // 'T' is solid along its top row and empty at its bottom corners: the texture is not
    // upside down against the quad.
    font->GetCharacterRenderInfo('T', 0, 0, vert, uv, flipped);
    // The corners of the letter itself, without the ring. The last row is bottom plus height less
    // 1: a quad 27 high leaves 27 - 4 - 1 = 22, so rows 0 to 22 of the letter.
    const int tLeft = int(uv.x * w + 0.5f) + kPadding, tBottom = int(uv.y * h + 0.5f) + kPadding;
    const int tTop = tBottom + int(-vert.height) - 2 * kPadding - 1,
              tRight = tLeft + int(vert.width) - 2 * kPadding - 1;
    // One texel in from the left, so that a partly covered edge does not decide the result.
    EXPECT_GT(Texel(*texture, tLeft + 1, tTop).a, 0.5f);
    EXPECT_LT(Texel(*texture, tLeft + 1, tBottom).a, 0.1f);
    EXPECT_GT(Texel(*texture, (tLeft + tRight) / 2, tBottom).a, 0.5f);
}

TEST_F(TextureAssetTest, PaddingGrowsTheGlyphRectanglesButNotTheLayout)
{
    // A mix of wide and narrow letters, one that goes below the baseline, and a dot.
    const std::string characters = "AVTlij.W";
    const Json assets = Json::array({
        {{"name", "Tight"}, {"class", "Font"}, {"size", 32}, {"padding", 0}, {"characters", characters}},
        {{"name", "Padded"}, {"class", "Font"}, {"size", 32}, {"padding", 4}, {"characters", characters}},
    });
    std::string error;
    ASSERT_TRUE(Build(assets, error)) << error;
    Load();
    auto* tight = Asset<Font>("Tight");
    auto* padded = Asset<Font>("Padded");
    auto* tightTexture = Asset<Texture2D>("Tight Texture");
    auto* paddedTexture = Asset<Texture2D>("Padded Texture");
    ASSERT_NE(tight, nullptr);
    ASSERT_NE(padded, nullptr);
    ASSERT_NE(tightTexture, nullptr);
    ASSERT_NE(paddedTexture, nullptr);
    // The layout values are compared exactly: padding may change the texture and the quads but not
    // where a letter or a line is placed.
    EXPECT_EQ(padded->GetLineSpacing(), tight->GetLineSpacing());
    EXPECT_EQ(padded->GetKerningValues(), tight->GetKerningValues());
    const int tw = tightTexture->GetDataWidth(), th = tightTexture->GetDataHeight();
    const int pw = paddedTexture->GetDataWidth(), ph = paddedTexture->GetDataHeight();
    for (const char c : characters)
    {
        EXPECT_EQ(padded->GetCharacterWidth(c), tight->GetCharacterWidth(c)) << c;
        Rectf tightVert, tightUV, paddedVert, paddedUV;
        bool flipped = false;
        tight->GetCharacterRenderInfo(c, 0, 0, tightVert, tightUV, flipped);
        padded->GetCharacterRenderInfo(c, 0, 0, paddedVert, paddedUV, flipped);
        // Four font pixels more on each side; the quad's height runs down from its top.
        EXPECT_EQ(paddedVert.x, tightVert.x - 4.0f) << c;
        // y goes up, so a ring above the letter raises the top by 4; the height is negative, so 8
        // more rows take it from -23 to -31, for example.
        EXPECT_EQ(paddedVert.y, tightVert.y + 4.0f) << c;
        EXPECT_EQ(paddedVert.width, tightVert.width + 8.0f) << c;
        EXPECT_EQ(paddedVert.height, tightVert.height - 8.0f) << c;
        // The two textures may differ in size, so the rectangles are compared in texels and not in
        // texture coordinates.
        EXPECT_FLOAT_EQ(paddedUV.width * pw, tightUV.width * tw + 8.0f) << c;
        EXPECT_FLOAT_EQ(paddedUV.height * ph, tightUV.height * th + 8.0f) << c;
        // Inside the ring the same coverage, texel for texel.
        const int tx = int(tightUV.x * tw + 0.5f), ty = int(tightUV.y * th + 0.5f);
        // The 4 added steps over the ring, which puts both starting texels on the same corner of
        // the letter.
        const int px = int(paddedUV.x * pw + 0.5f) + 4, py = int(paddedUV.y * ph + 0.5f) + 4;
        // Differences are counted, so a wrong letter gives one failure with its number of texels
        // instead of one for each texel.
        int differing = 0;
        for (int y = 0; y < int(-tightVert.height); ++y)
        {
            for (int x = 0; x < int(tightVert.width); ++x)
                differing += Texel(*tightTexture, tx + x, ty + y).a != Texel(*paddedTexture, px + x, py + y).a;
        }
        EXPECT_EQ(differing, 0) << c;
    }
}

TEST_F(TextureAssetTest, ATextMeshDrawsTheFontsLetters)
{
    constexpr int kPadding = 1;
    const Json sans = {{"name", "Sans"}, {"class", "Font"}, {"size", 32}, {"padding", kPadding}, {"characters", "T"}};
    Font* font = nullptr;
    Vorix::Material* material = nullptr;
    // Ends the test if the helper failed, for font and material would then still be null.
    ASSERT_NO_FATAL_FAILURE(BuildAndLoadFont(sans, font, material));
    EXPECT_EQ(font->GetMaterial().GetInstanceID(), material->GetInstanceID());

    Mesh* mesh = MakeTextMesh(*font, "T", 10.0f);
    ASSERT_NE(mesh, nullptr);
    // One letter is one quad of four vertices.
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    ClearScreen();
    // The pen starts at the top edge of the line, here 8 pixels from the left, 4 below the top.
    const float penX = 8.0f, penY = float(kScreen - 4);
    DrawAt(*material, *mesh, penX, penY);

    // The letter is the quad less its empty ring of padding.
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('T', 0, 0, vert, uv, flipped);
    // Turns the quad into the pixels of the letter, first and last included. A right edge at x =
    // 28 has 27 as the last pixel before it, and the ring takes off one more.
    const int left = int(penX + vert.x) + kPadding, right = int(penX + vert.x + vert.width) - 1 - kPadding;
    // With y up, the top row is the pixel just under the quad's top edge: an edge at 55 gives row
    // 54, and 53 without the ring. The height is negative, so the bottom is found by adding it.
    const int top = int(penY + vert.y) - 1 - kPadding, bottom = int(penY + vert.y + vert.height) + kPadding;
    const int middle = (left + right) / 2;
    // Lit and dark leave a gap between them, so pixels that are half covered or rounded by the
    // screen's format count as neither.
    const auto lit = [](const std::array<int, 3>& p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; };
    const auto dark = [](const std::array<int, 3>& p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    EXPECT_TRUE(lit(ScreenPixel(left + 1, top))) << "the bar's left end";
    EXPECT_TRUE(lit(ScreenPixel(right - 1, top))) << "the bar's right end";
    EXPECT_TRUE(lit(ScreenPixel(middle, bottom + 1))) << "the stem's foot";
    EXPECT_TRUE(dark(ScreenPixel(left + 1, bottom + 1))) << "beside the stem";
    EXPECT_TRUE(dark(ScreenPixel(left + 1, top + 3))) << "above the glyph";
    EXPECT_TRUE(dark(ScreenPixel(middle, bottom - 3))) << "below the glyph";
}

// At one texel a pixel the ring of padding adds nothing: a text mesh on whole pixels and GUI
// text, which rounds its glyphs to whole pixels, draw the same pixels whatever the padding.
TEST_F(TextureAssetTest, PaddingLeavesTextAtOneTexelAPixelUnchanged)
{
    // The letters of both texts drawn below, "Left" and "lift".
    const std::string characters = "Leftli";
    const Json tight = {{"name", "Tight"}, {"class", "Font"}, {"size", 32}, {"padding", 0}, {"characters", characters}};
    const Json padded = {
        {"name", "Padded"}, {"class", "Font"}, {"size", 32}, {"padding", 4}, {"characters", characters}};
    std::string error;
    ASSERT_TRUE(BuildTextFonts(Json::array({tight, padded}), error)) << error;
    Load();
    const auto screen = [this](const std::string& name) {
        // The buffer starts as zeros and goes back that way if an asset is missing. The lambda
        // returns a value, so it cannot use fatal assertions and leaves by hand.
        std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
        auto* font = Asset<Font>(name);
        auto* material = Asset<Vorix::Material>(name + " Material");
        EXPECT_NE(font, nullptr);
        EXPECT_NE(material, nullptr);
        if (font == nullptr || material == nullptr)
            return pixels;
        ClearScreen();
        // A size of 10 and a pen on whole pixels put one texel on one pixel, the case in which the
        // ring must make no difference.
        DrawAt(*material, *MakeTextMesh(*font, "Left", 10.0f), 2.0f, float(kScreen - 2));
        // GUI text: y down from the top of the screen.
        GfxDevice& device = GetGfxDevice();
        Matrix4x4f projection;
        // Bottom and top are swapped against ClearScreen's projection, which turns y downwards;
        // the view below then puts the GUI text 30 pixels under the top.
        projection.SetOrthoMatrix(0.0f, float(kScreen), float(kScreen), 0.0f, -1.0f, 1.0f);
        device.SetProjectionMatrix(projection);
        Matrix4x4f view;
        view.SetTranslateMatrix(Vector3f(3.0f, 30.0f, 0.0f));
        device.SetViewMatrix(view);
        // The generator takes 16-bit units, the size of a char16_t, which is why the text is a
        // u16string.
        const std::u16string text = u"lift";
        const VertexChannelBindings* channels = material->SetPass(0);
        EXPECT_NE(channels, nullptr);
        if (channels != nullptr)
            TextMeshGenerator2::Get(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), font, 0, 0.0f,
                                    16.0f, 0, 0)
                .Render(*channels);
        TextMeshGenerator2::Flush();
        // The whole screen is compared, so a stray pixel far from the letters would show as well.
        glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<uint8_t> expected = screen("Tight");
    const std::vector<uint8_t> drawn = screen("Padded");
    int lit = 0, differing = 0;
    // Four bytes a pixel. Red alone is enough to count bright pixels, while the comparison takes
    // red, green and blue and leaves alpha out.
    for (size_t i = 0; i < expected.size(); i += 4)
    {
        lit += expected[i] > 160;
        differing += !std::equal(&expected[i], &expected[i] + 3, &drawn[i]);
    }
    // Both lines are there: well over a hundred bright pixels.
    EXPECT_GT(lit, 150);
    EXPECT_EQ(differing, 0);
}

// An 'l' of a 32-pixel font drawn at a quarter is a stem under a pixel wide. Wherever the pen
// falls between two pixels, the stem still shows.
TEST_F(TextureAssetTest, ANarrowLetterDrawnSmallLightsPixelsAtEveryPenOffset)
{
    const Json sans = {{"name", "Sans"}, {"class", "Font"}, {"size", 32}, {"characters", "l"}};
    Font* font = nullptr;
    Vorix::Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildAndLoadFont(sans, font, material));
    // 2.5 is a quarter of 10, so the 32-pixel font comes out at 8 pixels.
    Mesh* mesh = MakeTextMesh(*font, "l", 2.5f);
    ASSERT_NE(mesh, nullptr);

    constexpr int kOffsets = 8;
    // The last letter stands at 4 + 7 * 7 = 53 and a fraction, still on the screen. The blocks
    // checked are 5 pixels wide, from x - 1 to x + 3, so at 7 apart they do not overlap and a
    // letter cannot answer for its neighbour.
    constexpr int kSpacing = 7;
    const float penY = float(kScreen - 8);
    ClearScreen();
    // Letter i is drawn i / 8 of a pixel past a whole one: 4, 11.125, 18.25 and so on up to
    // 53.875. All are drawn before any is read.
    for (int i = 0; i < kOffsets; ++i)
        DrawAt(*material, *mesh, float(4 + i * kSpacing) + float(i) / kOffsets, penY);
    // The stem is about 8 pixels high and within 2 pixels right of the pen.
    for (int i = 0; i < kOffsets; ++i)
    {
        const int x = 4 + i * kSpacing;
        // A stem that falls between two pixels shares its light among them, so the limit is well
        // under full white, yet clear of the black behind it.
        EXPECT_GT(Brightest(x - 1, int(penY) - 12, x + 3, int(penY)), 60) << "pen offset " << i << "/" << kOffsets;
    }
}

// The game's menu font drawn at a fifth, a little smaller than the menus' smallest text when the
// device is held on its side: the mip levels its minified pixels sample keep each glyph's
// coverage inside its own cell. 'L' is empty above its foot on the right, where 'M' is packed
// next to it.
TEST_F(TextureAssetTest, TheGamesMenuFontDoesNotBleedBetweenGlyphsDrawnSmall)
{
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(text, std::string(VORIX_CONTENT_FOLDER) + "/Fonts/Fonts.json"));
    // Parsing without exceptions gives a discarded value for broken text; it is not an object, so
    // the next check fails with a message instead of a throw.
    const Json description = Json::parse(text, nullptr, false);
    ASSERT_TRUE(description.is_object() && description.contains("assets"));
    Json sans;
    for (const Json& asset : description["assets"])
    {
        if (asset.value("name", "") == "Sans")
            sans = asset;
    }
    // Still null if the game's description has no font of that name.
    ASSERT_TRUE(sans.is_object());
    // The game's own settings stay, size and padding among them if given; just the characters are
    // cut down, so that M is the one other glyph in the texture.
    sans["characters"] = "LM";
    Font* font = nullptr;
    Vorix::Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(BuildAndLoadFont(sans, font, material));
    constexpr float kScale = 0.2f;
    Mesh* mesh = MakeTextMesh(*font, "L", 10.0f * kScale);
    ASSERT_NE(mesh, nullptr);

    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('L', 0, 0, vert, uv, flipped);
    const float penY = float(kScreen - 8);
    ClearScreen();
    for (int i = 0; i < 4; ++i)
    {
        // The letters stand 12 pixels apart and a further quarter pixel each: 8, 20.25, 32.5 and
        // 44.75. This tries four positions within a pixel.
        const float penX = 8.0f + 12.0f * i + 0.25f * i;
        DrawAt(*material, *mesh, penX, penY);
        // The quad's right third above the foot: the upper two thirds of its height.
        const int x0 = int(std::ceil(penX + (vert.x + vert.width * 2.0f / 3.0f) * kScale));
        const int x1 = int(std::floor(penX + (vert.x + vert.width) * kScale));
        const int y1 = int(std::floor(penY + vert.y * kScale));
        // The height is negative, so two thirds of it reach down from the top to just above the
        // foot. Rounding up at the low edges and down at the high ones keeps the block from
        // growing past that region.
        const int y0 = int(std::ceil(penY + (vert.y + vert.height * 2.0f / 3.0f) * kScale));
        // Light here would come from M's stem through the smaller mip levels, in which texels of
        // neighbouring glyphs are averaged together. The check of the stem below makes sure that a
        // letter was drawn at all.
        EXPECT_LT(Brightest(x0, y0, x1, y1), 16) << "pen offset " << i;
        // The stem shows.
        EXPECT_GT(Brightest(int(penX), y0, int(penX) + 3, y1), 40) << "pen offset " << i;
    }
}

TEST_F(TextureAssetTest, BadDescriptionsFailWithOneLineNamingTheField)
{
    WriteContent("Broken.png", "not a picture");
    // A readable picture, so that the cases that use it in the content folder fail for the field
    // they name and not for the source.
    WriteContent("Tiny.png", [] {
        const std::vector<uint8_t> png = CornerPNG();
        return std::string(png.begin(), png.end());
    }());
    struct Case
    {
        Json asset;
        // A part of the message, searched for and not compared whole, so an entry may leave off
        // the end where the builder lists the choices.
        const char* error;
    };
    const Case cases[] = {
        {{{"class", "Texture2D"}, {"source", "Missing.png"}}, "field source: Missing.png is not a readable PNG"},
        {{{"class", "Texture2D"}, {"source", "Broken.png"}}, "field source: Broken.png is not a readable PNG"},
        {{{"class", "Texture2D"}, {"source", "../Tiny.png"}}, "field source: ../Tiny.png is not a readable PNG"},
        {{{"class", "Texture2D"}}, "field source: a texture takes either a source PNG or a generate description"},
        {{{"class", "Texture2D"}, {"source", "Tiny.png"}, {"format", "DXT5"}},
         "field format: DXT5 is not RGBA32, RGB24, RGB565, Alpha8 or ETC1"},
        {{{"class", "Texture2D"}, {"source", "Tiny.png"}, {"wrap", "mirror"}},
         "field wrap: mirror is not repeat or clamp"},
        {{{"class", "Texture2D"}, {"source", "Tiny.png"}, {"aniso", 40}}, "field aniso: a whole number from 0 to 16"},
        {{{"class", "Texture2D"}, {"source", "Tiny.png"}, {"mipMaps", "yes"}}, "field mipMaps: true or false"},
        {{{"class", "Texture2D"}, {"generate", {{"kind", "checker"}}}}, "field size: a generated texture needs"},
        {{{"class", "Texture2D"}, {"size", {8, 8}}, {"generate", {{"kind", "plasma"}}}},
         "field generate.kind: plasma is not"},
        {{{"class", "Texture2D"}, {"size", {8, 8}}, {"generate", {{"kind", "checker"}, {"a", {1, 0}}}}},
         "field generate.a: a colour is four numbers"},
        {{{"class", "Texture2D"},
          {"size", {12, 8}},
          {"format", "ETC1"},
          {"generate", {{"kind", "checker"}, {"a", {1, 0, 0, 1}}, {"b", {0, 0, 0, 1}}}}},
         "field format: ETC1 needs a width and height that are powers of two, not 12 x 8"},
        {{{"class", "Font"}, {"source", "NoSuchFont.ttf"}}, "field source: NoSuchFont.ttf is not a font file under"},
        {{{"class", "Font"}, {"source", "/etc/passwd"}}, "field source: /etc/passwd is not a font file under"},
        {{{"class", "Font"}, {"size", 2}}, "field size: a whole number from 4 to 128"},
        {{{"class", "Font"}, {"characters", "\xE4\xB8\x80"}}, "field characters: the font has no glyph for character"},
        {{{"class", "Font"}, {"shader", "Nothing"}}, "field shader: Nothing is not a shader asset of the description"},
        {{{"class", "RenderTexture"}, {"depth", 8}}, "field depth: 8 is not 0, 16 or 24"},
        {{{"class", "RenderTexture"}, {"size", {0, 4}}}, "field size: [width, height] is expected"},
        {{{"class", "TextAsset"}, {"source", "Missing.txt"}}, "field source: Missing.txt is not a readable file"},
        {{{"class", "TextAsset"}, {"text", 3}}, "field text: a text is expected"},
    };
    for (const Case& test : cases)
    {
        Json asset = test.asset;
        // The cases leave out the name, which all of them need, and get the same one here.
        asset["name"] = "Bad";
        std::string error;
        EXPECT_FALSE(Build(Json::array({asset}), error)) << asset.dump();
        EXPECT_NE(error.find(test.error), std::string::npos) << asset.dump() << " gave: " << error;
        // A line end is refused anywhere in the message, the end included.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(TextureAssetTest, TheGamesTexturesAndFontsBuild)
{
    // The three descriptions are joined into one list and built together, as one set of shared
    // assets.
    Json assets = Json::array();
    for (const char* file : {"/Textures/Textures.json", "/Fonts/Fonts.json", "/Texts/Texts.json"})
    {
        std::string text;
        ASSERT_TRUE(ReadStringFromFile(text, std::string(VORIX_CONTENT_FOLDER) + file)) << file;
        const Json description = Json::parse(text, nullptr, false);
        ASSERT_TRUE(description.is_object() && description.contains("assets")) << file;
        for (const Json& asset : description["assets"])
            assets.push_back(asset);
    }
    std::string error;
    // The game's content folder is given, since the source paths in these descriptions are
    // relative to it.
    ASSERT_TRUE(Build(assets, error, VORIX_CONTENT_FOLDER)) << error;
    Load();
    int textures = 0;
    for (const auto& [name, object] : m_ByName)
    {
        if (auto* texture = dynamic_pptr_cast<Texture2D*>(object))
        {
            ++textures;
            EXPECT_GE(texture->GetDataWidth(), 1) << name;
            EXPECT_TRUE(texture->IsUploaded()) << name;
        }
        if (auto* font = dynamic_pptr_cast<Font*>(object))
        {
            EXPECT_TRUE(font->HasCharacter('A', 0, 0)) << name;
            // 0 is the ID of no object, so the font must refer to a material.
            EXPECT_NE(font->GetMaterial().GetInstanceID(), 0) << name;
        }
    }
    // Guards the loop above, which would pass without checking anything if no textures had been
    // loaded.
    EXPECT_GE(textures, 10);
}
