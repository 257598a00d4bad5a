// Native style records: the choice of state, measuring text with a test font, and boxes,
// borders, text and cursors drawn and read back as pixels.
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16String.h"
#include "Runtime/Shaders/BuiltinTextures.h"

#include <vector>

namespace
{
// UTF-16 units of an ASCII text, kept alive for the record that views them.
struct Text
{
    // Widens one char to one unit, which is right for ASCII alone: no multi-byte sequence is
    // decoded.
    explicit Text(const char* ascii)
    {
        for (const char* c = ascii; *c != 0; ++c)
            units.push_back(static_cast<uint16_t>(*c));
    }
    // The record points into units and copies nothing, so the Text must outlive it and units must
    // not grow meanwhile. With no units the length is 0 and the record is an empty one.
    UTF16String View() const { return UTF16String(units.data(), static_cast<int32_t>(units.size())); }
    std::vector<uint16_t> units;
};

// The sizes expected below rest on the test font: letters advance 8 pixels, a space 4, and a line
// is 12 high.
class GUIStyleTest : public GUIDrawTest
{
protected:
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        SetDefaultGUIFont(TestFont());
    }

    // Draws inside a repaint pass at the root level (one unit per pixel, y down).
    template <class Drawing> void Repaint(Drawing&& drawing)
    {
        ClearScreen();
        InputEvent event = RepaintEvent();
        GetGUIClip().Begin(event, 7);
        drawing();
        GetGUIClip().End(7);
    }

    GUIStyle style;
};
} // namespace

TEST_F(GUIStyleTest, StateChoiceSkipsStatesWithoutBackground)
{
    Texture2D* image = BorderTexture();
    struct Case
    {
        const char* name;
        bool hoverImage, activeImage, focusedImage, normalOnImage;
        bool isHover, isActive, on, focus, enabled;
        // A pointer to member and not a look, because each case builds its own style and the
        // expected state must be found inside that one.
        const GUIStyleLook GUIStyle::*expected;
    };
    // Each row gives the states that have a background and what the GUI reports. In the fifth row
    // focus is on but the focused state has no background, so the hover look is expected although
    // isHover is false.
    const Case cases[] = {
        {"only normal", false, false, false, false, true, false, false, false, true, &GUIStyle::normal},
        {"hover", true, false, false, false, true, false, false, false, true, &GUIStyle::hover},
        {"active needs hover", true, true, false, false, false, true, false, false, true, &GUIStyle::normal},
        {"active", true, true, false, false, true, true, false, false, true, &GUIStyle::active},
        {"focus falls back to hover", true, false, false, false, false, false, false, true, true, &GUIStyle::hover},
        {"focused", true, false, true, false, true, false, false, true, true, &GUIStyle::focused},
        {"disabled", true, true, false, false, true, true, false, false, false, &GUIStyle::normal},
        {"on disabled with normalOn", false, false, false, true, true, false, true, false, false, &GUIStyle::normalOn},
        {"on disabled without normalOn", false, false, false, false, true, false, true, false, false,
         &GUIStyle::normal},
        {"on hover falls back to normalOn", false, false, false, true, true, false, true, false, true,
         &GUIStyle::normalOn},
    };
    for (const Case& c : cases)
    {
        GUIStyle s;
        s.normal.background = image;
        s.hover.background = c.hoverImage ? image : nullptr;
        s.hoverOn.background = c.hoverImage ? image : nullptr;
        s.active.background = c.activeImage ? image : nullptr;
        s.focused.background = c.focusedImage ? image : nullptr;
        s.normalOn.background = c.normalOnImage ? image : nullptr;
        SetGUIEnabled(c.enabled);
        // Compares addresses: the states share one image, so the identity of the returned member
        // tells which was chosen.
        EXPECT_EQ(&s.GetStyleLook(c.isHover, c.isActive, c.on, c.focus), &(s.*c.expected)) << c.name;
    }
    // The enabled flag is shared by the whole GUI, so it goes back on for the tests that follow.
    SetGUIEnabled(true);
}

TEST_F(GUIStyleTest, MeasuresTextWithTheFont)
{
    const Text ab("AB");
    const Text words("AB CD EFG");
    const Text empty("");
    style.padding = GUIEdgeOffsets{2, 3, 1, 4};

    // Padding adds 2 + 3 across and 1 + 4 down. "AB" is 8 + 8 wide and one line high, which gives
    // 21 x 17.
    EXPECT_EQ(style.CalcSize(ab.View(), nullptr), Vector2f(16 + 5, 12 + 5));
    // An empty text still takes one line, because the layout closes its last line even with no
    // characters.
    EXPECT_EQ(style.CalcSize(empty.View(), nullptr), Vector2f(5, 12 + 5));
    // The 16 x 16 image sits beside the text: the widths add up, while the height is the larger of
    // 16 and 12.
    EXPECT_EQ(style.CalcSize(ab.View(), BorderTexture()), Vector2f(16 + 16 + 5, 16 + 5));
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 12.0f);

    style.forcedWidth = 100;
    EXPECT_EQ(style.CalcSize(ab.View(), nullptr), Vector2f(100, 17));
    style.forcedHeight = 30;
    EXPECT_EQ(style.CalcSize(ab.View(), nullptr), Vector2f(100, 30));
    style.forcedWidth = 0;
    style.forcedHeight = 0;

    // "AB CD EFG" is 8 + 8 + 4 + 8 + 8 + 4 + 24 = 64 wide on one line.
    float minWidth = 0;
    float maxWidth = 0;
    style.CalcMinMaxWidth(words.View(), nullptr, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 64 + 5);
    EXPECT_FLOAT_EQ(maxWidth, 64 + 5);
    EXPECT_FLOAT_EQ(style.CalcHeight(words.View(), nullptr, 200), 12 + 5);

    style.wrapWords = true;
    style.CalcMinMaxWidth(words.View(), nullptr, minWidth, maxWidth);
    // With wrapping the minimum drops to 32 + 5, which is above the 24 + 5 of the longest word
    // "EFG"; the maximum stays the one-line width.
    EXPECT_FLOAT_EQ(minWidth, 32 + 5);
    EXPECT_FLOAT_EQ(maxWidth, 64 + 5);
    // 40 - 5 leaves 35 pixels: "AB CD" (36) breaks after "AB ", "CD EFG" breaks again.
    EXPECT_FLOAT_EQ(style.CalcHeight(words.View(), nullptr, 40), 3 * 12 + 5);
    // Measuring without a width does not wrap every glyph onto its own line.
    EXPECT_EQ(style.CalcSize(words.View(), nullptr), Vector2f(64 + 5, 12 + 5));
}

TEST_F(GUIStyleTest, CursorPositionsAndIndicesFollowTheLayout)
{
    const Text ab("AB CD");
    style.padding = GUIEdgeOffsets{2, 2, 3, 3};
    const Rectf rect(10, 20, 100, 30);
    EXPECT_EQ(style.GetCursorPixelPosition(rect, ab.View(), nullptr, 0), Vector2f(12, 23));
    EXPECT_EQ(style.GetCursorPixelPosition(rect, ab.View(), nullptr, 2), Vector2f(28, 23));
    // An index past the end is clamped to the cursor behind the last character, at 8 + 8 + 4 + 8 +
    // 8 = 36.
    EXPECT_EQ(style.GetCursorPixelPosition(rect, ab.View(), nullptr, 99), Vector2f(12 + 36, 23));
    // The point is 9 pixels into the content. Cursor 1 at 8 owns the span from 4 to 12, halfway to
    // its neighbours, so it is the answer.
    EXPECT_EQ(style.GetCursorStringIndex(rect, ab.View(), nullptr, Vector2f(21, 25)), 1);
    EXPECT_EQ(style.GetCursorStringIndex(rect, ab.View(), nullptr, Vector2f(300, 25)), 5);

    // Alignment 4 is column 4 % 3 = 1 and row 4 / 3 = 1. The free space is split evenly: (96 - 36)
    // / 2 = 30 and (24 - 12) / 2 = 6.
    style.alignment = 4;
    // Middle centre: 36 wide and 12 high in a 96 x 24 content rectangle.
    EXPECT_EQ(style.GetCursorPixelPosition(rect, ab.View(), nullptr, 0), Vector2f(12 + 30, 23 + 6));
}

TEST_F(GUIStyleTest, DrawsABackgroundWithUnstretchedBorders)
{
    style.normal.background = BorderTexture();
    // The rectangle is 48 wide, three times the image. Scaled along with it, the 4 border texels
    // would reach 12 pixels in; kept at their own size they end at x 11.
    style.border = GUIEdgeOffsets{4, 4, 4, 4};
    const Text none("");
    Repaint([&] { style.Draw(Rectf(8, 8, 48, 32), none.View(), nullptr, false, false, false, false); });
    EXPECT_TRUE(PixelIs(ReadPixel(8, 8), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(11, 20), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(12, 20), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(51, 35), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(52, 35), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(55, 39), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(56, 20), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(20, 40), {0, 0, 0}));

    // The tints multiply the background; a disabled GUI halves its alpha.
    SetGUIColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    Repaint([&] { style.Draw(Rectf(8, 8, 48, 32), none.View(), nullptr, false, false, false, false); });
    // A red factor of 0 turns the red border black, while the green centre passes unchanged.
    EXPECT_TRUE(PixelIs(ReadPixel(8, 8), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(20, 20), {0, 255, 0}));
    SetGUIColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    SetGUIEnabled(false);
    Repaint([&] { style.Draw(Rectf(8, 8, 48, 32), none.View(), nullptr, false, false, false, false); });
    SetGUIEnabled(true);
    // Half alpha over black gives 255 / 2, about 128; the tolerance of 16 leaves room for rounding
    // in the blend.
    EXPECT_TRUE(PixelIs(ReadPixel(20, 20), {0, 128, 0}, 16));
}

TEST_F(GUIStyleTest, DrawsTextAndImageWhereTheLayoutPutsThem)
{
    const Text ab("AB");
    style.normal.textTint = ColorRGBAf(0, 0, 1, 1);
    style.padding = GUIEdgeOffsets{2, 2, 2, 2};
    style.imagePlacement = GUIStyle::kImageLeft;
    style.alignment = 0;
    // Content (10, 10, 52, 20): image 16 x 16 scaled to 16 (fits), text 16 x 12 right of it.
    Repaint([&] { style.Draw(Rectf(8, 8, 56, 24), ab.View(), BorderTexture(), false, false, false, false); });
    EXPECT_TRUE(PixelIs(ReadPixel(10, 12), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(18, 18), {0, 255, 0}));
    // Text top = 10 + (16 - 12) / 2 = 12, left = 10 + 16 + 1; glyphs are 10 high.
    EXPECT_TRUE(PixelIs(ReadPixel(28, 14), {0, 0, 255}));
    // The text starts at x 27 and is 16 wide, and its glyphs are 10 high from y 12, so (42, 21) is
    // its bottom right pixel.
    EXPECT_TRUE(PixelIs(ReadPixel(42, 21), {0, 0, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(44, 14), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(28, 23), {0, 0, 0}));

    // Clipping keeps the overflowing text inside the padded rectangle.
    const Text longText("ABCDEFGHIJ");
    style.imagePlacement = GUIStyle::kTextOnly;
    style.clipping = 1;
    Repaint([&] { style.Draw(Rectf(0, 0, 30, 16), longText.View(), nullptr, false, false, false, false); });
    // The padded rectangle ends at x 28: 27 is inside and drawn, 29 is cut.
    EXPECT_TRUE(PixelIs(ReadPixel(27, 5), {0, 0, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(29, 5), {0, 0, 0}));
    style.clipping = 0;
    Repaint([&] { style.Draw(Rectf(0, 0, 30, 16), longText.View(), nullptr, false, false, false, false); });
    EXPECT_TRUE(PixelIs(ReadPixel(40, 5), {0, 0, 255}));
}

TEST_F(GUIStyleTest, SnapsRectanglesByEdgesOrBySize)
{
    style.normal.background = GetWhiteTexture();
    const Text none("");
    Repaint([&] { style.Draw(Rectf(10.4f, 10.4f, 20.2f, 20.2f), none.View(), nullptr, false, false, false, false); });
    // Draw rounds the edges: 10.4 goes to 10 and 10.4 + 20.2 = 30.6 to 31, so pixel 30 is still
    // filled.
    EXPECT_TRUE(PixelIs(ReadPixel(30, 30), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(31, 31), {0, 0, 0}));
    Repaint([&] {
        style.DrawWithTextSelection(Rectf(10.4f, 10.4f, 20.2f, 20.2f), none.View(), nullptr, false, false, false, false,
                                    false, 0, 0, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    });
    // Here the size is rounded on its own: 20.2 becomes 20, and from 10 the box ends before pixel
    // 30.
    EXPECT_TRUE(PixelIs(ReadPixel(29, 29), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(30, 30), {0, 0, 0}));
}

TEST_F(GUIStyleTest, DrawsCursorAndSelection)
{
    const Text ab("ABCD");
    // Transparent text leaves the pixels under the glyphs to the cursor and the selection alone.
    style.normal.textTint = ColorRGBAf(0, 0, 0, 0);
    const Rectf rect(4, 4, 56, 20);
    // A cursor after "AB": one pixel wide at x 4 + 16, one line high.
    Repaint([&] { style.DrawCursor(rect, ab.View(), nullptr, 2, ColorRGBAf(1, 0, 0, 1)); });
    EXPECT_TRUE(PixelIs(ReadPixel(20, 10), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(19, 10), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(21, 10), {0, 0, 0}));

    // The selection of "BC" covers x 12 to 28.
    Repaint([&] {
        style.DrawWithTextSelection(rect, ab.View(), nullptr, false, false, false, true, false, 1, 3,
                                    ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    });
    EXPECT_TRUE(PixelIs(ReadPixel(12, 10), {0, 255, 0}));
    // Both ends belong to the selection: 4 + 8 = 12 and 4 + 24 = 28 are green, 17 columns in all.
    EXPECT_TRUE(PixelIs(ReadPixel(28, 10), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(11, 10), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(29, 10), {0, 0, 0}));

    // A cursor at the end of a text that fills the rectangle is drawn one pixel inside.
    const Text full("ABCD");
    Repaint([&] {
        // Equal selection ends, 4 and 4, select nothing, so the cursor is drawn, in the first
        // colour. Four letters put it at x 32, just outside the rectangle, hence the check at 31.
        style.DrawWithTextSelection(Rectf(0, 0, 32, 20), full.View(), nullptr, false, false, false, true, false, 4, 4,
                                    ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    });
    EXPECT_TRUE(PixelIs(ReadPixel(31, 5), {255, 0, 0}));
}

TEST_F(GUIStyleTest, TextLayoutsAreCachedByTheirInputs)
{
    TextMeshGenerator2::Flush();
    const Text ab("AB");
    // The reference stays good while more layouts are added, since the cache owns each through a
    // pointer.
    TextMeshGenerator2& first = TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), 4, 0, 16, 0, 0);
    EXPECT_EQ(&TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), 4, 0, 16, 0, 0), &first);
    EXPECT_EQ(&TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), TextMeshGenerator2::kAnyAnchor, 0, 16, 0, 0),
              &first);
    EXPECT_NE(&TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), 4, 10, 16, 0, 0), &first);
    // Anchor 4 centres the lines on x 0, so a width of 16 starts at -8.
    EXPECT_EQ(first.GetRect(), Rectf(-8, 0, 16, 12));
    // Anchor 4 centres the block in the rectangle.
    EXPECT_EQ(first.GetTextOffset(Rectf(0, 0, 40, 40)), Vector2f(20, 14));
    // A size override on a static font is dropped, so the request matches the unsized layout.
    EXPECT_EQ(&TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), 4, 0, 16, 12, 0), &first);
    // After this first dangles, so the checks on it have to come before.
    TextMeshGenerator2::Flush();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0u);
}

TEST_F(GUIStyleTest, EmptyingADynamicFontsTextureDropsTheCachedLayouts)
{
    const Text ab("AB");
    // Besides filling the cache, this call installs the hook through which a font drops the
    // layouts, so it must come before the names change.
    TextMeshGenerator2::Get(ab.units.data(), 2, TestFont(), 4, 0, 16, 0, 0);
    ASSERT_GT(TextMeshGenerator2::GetCacheSize(), 0u);
    auto* dynamic = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
    dynamic->SetConvertCase(Font::kDynamicFont);
    Texture2D* texture =
        CreateBuiltinTexture(16, 16, kTexFormatAlpha8, [](uint8_t* pixel, int, int, int, int) { pixel[0] = 0; });
    dynamic->SetTexture(PPtr<Texture>(texture));
    // New font names empty the font's texture, whose glyph places the layouts hold.
    dynamic->SetFontNames({"Arial"});
    // The cached layout used the test font and not this one, yet it goes too: the flush clears the
    // whole cache.
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0u);
    DestroyObjectNow(dynamic);
    DestroyObjectNow(texture);
}
