// Set-up of the shader asset and material tests.
#include "Runtime/Shaders/Tests/MaterialTestFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Prepares what the shader and material tests share: the engine's classes are registered once, one
// device stays open for the whole run, and each test gets a pixel-sized projection on it. Objects
// made through the helpers go into a list that the tear-down destroys from the newest back to the
// oldest. A script mapper is the exception: it is published in the global manager table and
// removed from there. Drawing goes through the device's immediate mode, and pixels are read back
// directly from OpenGL ES.
void RegisterMaterialTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterShaderClasses();
}

// The error shader lives for the whole run and holds state objects of the one device.
::testing::Environment* const kMaterialTestEnvironment =
    AddEngineTestEnvironment(&RegisterMaterialTestClasses, nullptr, &CloseTestDevice);

// Copies the four bytes in the host's own order, without swapping.
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A single slot is enough because tests run one after another, each set-up being followed by its
// tear-down.
GraphicsCaps& SavedCaps()
{
    static GraphicsCaps caps;
    return caps;
}
} // namespace

void MaterialTest::SetUp()
{
    // Taken before the device is opened, so the tear-down brings back the values from before any
    // change made in the test.
    SavedCaps() = GetGraphicsCaps();
    // One surface and device for the whole run, as the player has: the shared error shader
    // keeps the device's state objects.
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kSize), nullptr);
    gfx = &GetGfxDevice();
    gfx->SetViewport(0, 0, kSize, kSize);
    Matrix4x4f projection;
    // One unit is one pixel, so a quad from 0 to 64 covers the surface and drawing uses the same
    // coordinates as ReadPixel.
    projection.SetOrthoMatrix(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    gfx->SetProjectionMatrix(projection);
    gfx->SetViewMatrix(Matrix4x4f::identity);
}

void MaterialTest::TearDown()
{
    // Materials first: they sit in their shaders' user lists.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        DestroyObjectNow(*it);
    created.clear();
    // A reference to the table entry, so that setting it to null below clears the global manager
    // itself and not a local copy.
    GameManager*& mapper = GetManagerContext().m_Managers[ManagerContext::kScriptMapper];
    if (mapper != nullptr)
    {
        DestroyObjectNow(mapper);
        mapper = nullptr;
    }
    SetShaderFinder(nullptr);
    gfx = nullptr;
    GetGraphicsCaps() = SavedCaps();
}

Shader* MaterialTest::NewShader(const std::string& text)
{
    auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, nullptr, kCreateObjectDefault));
    // Listed before the text is set, so the shader is destroyed at tear-down even if its text
    // turns out to be bad.
    created.push_back(shader);
    shader->SetScript(text);
    return shader;
}

Texture2D* MaterialTest::NewTexture(std::array<uint8_t, 4> rgba)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    created.push_back(texture);
    EXPECT_TRUE(texture->InitTexture(1, 1, kTexFormatARGB32, 0, 1));
    // SetPixel takes colours from 0 to 1, so each byte is divided by 255; 128 becomes about 0.502.
    // The upload has to follow, or the device would not see the pixel.
    texture->SetPixel(0, 0, 0, ColorRGBAf(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f));
    texture->SetFilterMode(kTexFilterNearest);
    texture->UpdateImageData();
    return texture;
}

void MaterialTest::PublishShaders(const std::vector<Shader*>& shaders)
{
    // The mapper's stored form: (reference, name) pairs.
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, int32_t(shaders.size()));
    for (Shader* shader : shaders)
    {
        AppendInt32(bytes, shader->GetInstanceID());
        // A reference takes two integers, the instance ID and a zero.
        AppendInt32(bytes, 0);
        const std::string name = shader->GetName();
        AppendInt32(bytes, int32_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        // Names are padded with zeros to a multiple of four. Everything else written is four bytes
        // wide, so testing the total size is enough: a six-letter name gets two zeros.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    auto* mapper = static_cast<ScriptMapper*>(Object::Produce(ClassID::ScriptMapper, 0, nullptr, kCreateObjectDefault));
    ASSERT_TRUE(ReadFields(*mapper, bytes));
    GameManager*& slot = GetManagerContext().m_Managers[ManagerContext::kScriptMapper];
    // Publishing again within a test replaces the earlier mapper, which nothing else would
    // destroy.
    if (slot != nullptr)
        DestroyObjectNow(slot);
    slot = mapper;
}

void MaterialTest::ClearScreen(const ColorRGBAf& color)
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
}

void MaterialTest::DrawQuad()
{
    gfx->ImmediateBegin(kPrimitiveQuads);
    // The corners run around the edge of the square; listing them row by row would give a crossed
    // quad.
    const float corners[4][2] = {{0, 0}, {0, kSize}, {kSize, kSize}, {kSize, 0}};
    for (const auto& corner : corners)
    {
        gfx->ImmediateColor(1, 1, 1, 1);
        gfx->ImmediateTexCoordAll(0.5f, 0.5f);
        gfx->ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    gfx->ImmediateEnd();
}

ScreenColor MaterialTest::ReadPixel(int x, int y)
{
    // Starts at zero, so a read that fails shows up as black. OpenGL counts y from the bottom, and
    // alpha is not passed on.
    unsigned char bytes[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return ScreenColor{bytes[0], bytes[1], bytes[2]};
}

::testing::AssertionResult ColorNear(const ScreenColor& actual, const ScreenColor& expected, int tolerance)
{
    // Each channel is compared on its own and the limit is included: with a tolerance of 8, an
    // expected 128 accepts 120 to 136.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

int PropertyID(const char* name)
{
    return FastPropertyName(name).index;
}
