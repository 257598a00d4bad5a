// Set-up of the GUI drawing tests.
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"

#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/BuiltinTextures.h"

#include <GLES/gl.h>

#include <memory>

namespace
{
// The surface and device outlive every test: the GUI's materials keep the device's state.
class GUIDrawEnvironment : public ::testing::Environment
{
public:
    // Engine shutdown runs first, even when no test device was opened. With a device, the text
    // mesh generator is flushed before CloseTestDevice, while the device it draws through still
    // exists.
    void TearDown() override
    {
        StopEngineForTests();
        if (!HasTestDevice())
            return;
        TextMeshGenerator2::Flush();
        CloseTestDevice();
    }
};

::testing::Environment* const kGUIDrawEnvironment = ::testing::AddGlobalTestEnvironment(new GUIDrawEnvironment);

// Matches the four-texel borders the element tests set: at 16 x 16, columns and rows 0 to 3 and 12
// to 15 are red, 4 to 11 green.
void FillBorderTexel(uint8_t* pixel, int x, int y, int width, int height)
{
    const bool ring = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
    pixel[0] = ring ? 255 : 0;
    pixel[1] = ring ? 0 : 255;
    pixel[2] = 0;
    pixel[3] = 255;
}

// Alpha8 has one byte per texel, so a write past pixel[0] would land in the next texel.
void FillOpaque(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = 255;
}

// The negative box height makes the glyph hang below the pen: a box height of 10 covers 0 down to
// -10 in y-up text space. The uv rectangle stays in the middle half of the texture, away from its
// edges.
CharacterInfo Glyph(int index, float advance, float boxWidth, float boxHeight)
{
    CharacterInfo info;
    info.index = index;
    info.width = advance;
    info.uv = Rectf(0.25f, 0.25f, 0.5f, 0.5f);
    info.vert = Rectf(0.0f, 0.0f, boxWidth, -boxHeight);
    return info;
}
} // namespace

std::ostream& operator<<(std::ostream& out, const GUIPixel& pixel)
{
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

::testing::AssertionResult PixelIs(const GUIPixel& actual, const GUIPixel& expected, int tolerance)
{
    // The bounds are inclusive. A 5-bit channel moves in steps of about 8, so the default
    // tolerance of 12 absorbs the rounding of RGB565.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// Colours, the enabled flag and the clip rectangle are process-wide, so they are reset here for
// each test rather than inherited from the previous one.
void GUIDrawTest::SetUp()
{
    // Stops the set-up here on failure, before gfx is fetched.
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kSize), nullptr);
    SetScreenSize(kSize, kSize);
    gfx = &GetGfxDevice();
    gfx->SetViewport(0, 0, kSize, kSize);
    SetGUIColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    SetGUIEnabled(true);
    SetGUIClipRect(Rectf(0, 0, kSize, kSize));
}

void GUIDrawTest::TearDown()
{
    SetDefaultGUIFont(nullptr);
    gfx = nullptr;
}

void GUIDrawTest::ClearScreen()
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

GUIPixel GUIDrawTest::ReadPixel(int x, int y) const
{
    uint8_t bytes[4] = {};
    // GL counts rows from the bottom, so GUI row 0 is read from row 63 and GUI row 8 from row 55.
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return GUIPixel{bytes[0], bytes[1], bytes[2]};
}

InputEvent GUIDrawTest::RepaintEvent(float mouseX, float mouseY)
{
    InputEvent event;
    event.type = 7;
    event.mousePosition = Vector2f(mouseX, mouseY);
    return event;
}

Texture2D* GUIDrawTest::BorderTexture()
{
    // Created on the first call and shared by later tests. The nearest filter keeps the edge
    // between ring and centre sharp when the centre is stretched.
    static Texture2D* texture = CreateBuiltinTexture(16, 16, kTexFormatRGBA32, FillBorderTexel);
    texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

Font* GUIDrawTest::TestFont()
{
    // Built once. Metrics, glyphs and texture are filled in before PostLoadAwake, as they would be
    // for a font loaded from disk.
    static Font* font = [] {
        auto* made = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
        made->SetGridFont(false);
        made->SetLineSpacing(12.0f);
        std::vector<CharacterInfo>& glyphs = made->GetCharacterRects();
        for (int c = 'A'; c <= 'Z'; ++c)
            glyphs.push_back(Glyph(c, 8.0f, 8.0f, 10.0f));
        glyphs.push_back(Glyph(' ', 4.0f, 0.0f, 0.0f));
        Texture2D* texture = CreateBuiltinTexture(16, 16, kTexFormatAlpha8, FillOpaque);
        made->SetTexture(PPtr<Texture>(texture));
        made->PostLoadAwake(kAwakeLoadedFromDisk);
        return made;
    }();
    return font;
}
