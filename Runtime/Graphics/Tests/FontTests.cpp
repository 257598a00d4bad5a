// Fonts: glyph lookup in grid and character-rect fonts, case conversion, advances and
// kerning, line spacing, the pixel scale, the stored form and the dynamic font this platform
// cannot render.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>

namespace
{
// Checks a font's glyph lookup, advances, scaling and stored form against values worked out by
// hand. Setters fill in the fields, PostLoadAwake then prepares the glyph data from them, and most
// queries follow it. Two kinds of static font are covered: grid fonts, which compute a texture
// cell from the glyph index, and character-rect fonts, which search a list of records. The
// round-trip tests write one font to a byte buffer and read it into a fresh one, which needs its
// own PostLoadAwake. Messages gather in the inherited errors object, so a test comparing the whole
// list depends on everything reported earlier.
class FontTest : public TextureTest
{
protected:
    // Returns a font that has not been awakened, so callers can still set fields before
    // PostLoadAwake. The pointer is also recorded in the inherited created list.
    Font* NewFont()
    {
        auto* font = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
        created.push_back(font);
        return font;
    }

    // The u argument becomes the left edge of the uv rectangle, which lets a test tell from uv.x
    // which record a lookup returned.
    CharacterInfo Glyph(int index, float width, float u)
    {
        CharacterInfo info;
        info.index = index;
        info.width = width;
        info.uv = Rectf(u, 0.5f, 0.1f, 0.2f);
        info.vert = Rectf(0, 0, width, -1);
        return info;
    }

    // A character-rect font: 'A' (65) wide 6, 'B' listed with index -1 at position 1 and no
    // width, and two records for index 300, the first of width 9.
    Font* RectFont()
    {
        Font* font = NewFont();
        font->SetGridFont(false);
        font->SetFontSize(12);
        font->SetKerning(0.5f);
        font->SetLineSpacing(14.0f);
        font->GetCharacterRects() = {Glyph(65, 6, 0.1f), Glyph(-1, 0, 0.2f), Glyph(300, 9, 0.3f), Glyph(300, 4, 0.4f),
                                     Glyph(32, 3, 0.5f)};
        // Has to come after the records are assigned: this step replaces the index -1 with the
        // record's position.
        font->PostLoadAwake(kAwakeLoadedFromDisk);
        return font;
    }
};
} // namespace

TEST_F(FontTest, GridFontsPlaceGlyphsInCellsFromTheTop)
{
    Font* font = NewFont();
    font->SetAsciiStartOffset(32);
    font->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(font->GetGlyphIndex('A'), 33);
    Rectf vert;
    Rectf uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 1, -1));
    // With 16 x 16 cells, index 33 is column 1, row 2. Rows count down from the top while v grows
    // upwards, so x = 1/16 = 0.0625 and y = 1 - 3/16 = 0.8125.
    EXPECT_FLOAT_EQ(uv.x, 0.0625f);
    EXPECT_FLOAT_EQ(uv.y, 0.8125f);
    EXPECT_FLOAT_EQ(uv.width, 0.0625f);
    EXPECT_FLOAT_EQ(uv.height, 0.0625f);
    EXPECT_FALSE(flipped);

    EXPECT_TRUE(font->HasGlyph('A', 0, 0));
    // The 256 cells accept glyph indices 0 to 255. The next two checks step just outside, to index
    // 256 and index -1.
    EXPECT_TRUE(font->HasGlyph(32 + 255, 0, 0));
    EXPECT_FALSE(font->HasGlyph(32 + 256, 0, 0));
    EXPECT_FALSE(font->HasGlyph(31, 0, 0));
}

TEST_F(FontTest, CaseConversionWorksOnTheLowByte)
{
    struct Case
    {
        int convertCase;
        int character;
        // Expected character after conversion, before the start offset of 32 is subtracted.
        // Conversion keeps the low byte, so 0x141 becomes 0x41, 'A'; 0xE9 is taken as a signed
        // char, giving -23 and a glyph index of -55. With convertCase 0 the full value is kept.
        int glyph;
    };
    const Case cases[] = {
        {Font::kUpperCase, 'a', 'A'},
        {Font::kUpperCase, 'A', 'A'},
        {Font::kUpperCase, 0x141, 'A'},
        {Font::kUpperCase, 0xE9, -23},
        {Font::kLowerCase, 'Q', 'q'},
        {Font::kLowerCase, 0x151, 'q'},
        {0, 0x141, 0x141},
        {0, 0xE9, 0xE9},
    };
    for (const Case& c : cases)
    {
        Font* font = NewFont();
        font->SetConvertCase(c.convertCase);
        font->SetAsciiStartOffset(32);
        EXPECT_EQ(font->GetGlyphIndex(c.character), c.glyph - 32)
            << "case " << c.convertCase << " char " << c.character;
    }
    Font* font = NewFont();
    font->SetConvertCase(Font::kUpperCase);
    font->SetGridFont(false);
    font->SetAsciiStartOffset(32);
    font->PostLoadAwake(kAwakeLoadedFromDisk);
    // The converted character gives the negative index -55, which has to be reported as absent
    // rather than used as a position in the records.
    EXPECT_FALSE(font->HasGlyph(0xE9, 0, 0));
}

TEST_F(FontTest, GridFontAdvancesUseThePerCharacterFactors)
{
    Font* font = NewFont();
    font->SetAsciiStartOffset(32);
    font->SetKerning(2.0f);
    // 'A' is listed twice with different factors to show that the first entry wins.
    font->GetPerCharacterKerning() = {{'A', 0.25f}, {'A', 0.75f}, {'\t' + 32, 3.0f}};
    font->PostLoadAwake(kAwakeLoadedFromDisk);
    // The advance is the factor times the kerning: 0.25 * 2 = 0.5 for 'A'. 'B' has no entry, so
    // its factor is 1 and the advance is 2.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A'), 0.5f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('B'), 2.0f);
    // The lookup key is the glyph index; the size and style are ignored for grid fonts.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('\t' + 32, 40, 1), 6.0f);
    EXPECT_FLOAT_EQ(font->GetTabUnitWidth(), 2.0f);
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(FontTest, CharacterRectFontsLookGlyphsUpInTheTableAndTheMap)
{
    Font* font = RectFont();
    // Record 1 took its position as index.
    EXPECT_EQ(font->GetCharacterRects()[1].index, 1);
    // The record's width is multiplied by the kerning: 6 * 0.5 = 3. For index 300 the first of the
    // two records counts, 9 * 0.5 = 4.5, and a character without a record advances by 0.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A'), 3.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(300), 4.5f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(301), 0.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('Z'), 0.0f);
    // The tab unit matches the advance of the space record, 3 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(font->GetTabUnitWidth(), 1.5f);

    Rectf vert;
    Rectf uv;
    bool flipped = true;
    font->GetCharacterRenderInfo(300, 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x, 0.3f);
    EXPECT_EQ(vert, Rectf(0, 0, 9, -1));
    // A missing glyph overwrites the outputs with empty rectangles, so nothing from the previous
    // call for 300 remains.
    font->GetCharacterRenderInfo(301, 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv, Rectf());
    EXPECT_EQ(vert, Rectf());
    EXPECT_FALSE(flipped);

    EXPECT_TRUE(font->HasGlyph('A', 0, 0));
    EXPECT_TRUE(font->HasGlyph(300, 0, 0));
    // The record exists but has no width.
    EXPECT_FALSE(font->HasGlyph(1, 0, 0));
    EXPECT_FALSE(font->HasCharacter(301, 0, 0));
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(FontTest, SizeAndStyleOverridesAreRefusedOnStaticFonts)
{
    Font* font = RectFont();
    // Size 12 equals the font's own size, so it does not count as an override. The two calls below
    // each report an error but still return the unscaled advance.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 12, 0), 3.0f);
    EXPECT_TRUE(errors.Errors().empty());
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 20, 0), 3.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 0, 1), 3.0f);
    EXPECT_EQ(errors.Errors(), (std::vector<std::string>(2, "Font size and style overrides are only supported for "
                                                            "dynamic fonts.")));
}

TEST_F(FontTest, LineSpacingScalesWithTheRequestedSize)
{
    Font* font = RectFont();
    EXPECT_FLOAT_EQ(font->GetLineSpacing(0), 14.0f);
    // The spacing scales by requested size over font size: 14 * 24 / 12 = 28. A requested size of
    // 0 returns the stored spacing.
    EXPECT_FLOAT_EQ(font->GetLineSpacing(24), 28.0f);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(6), 7.0f);
}

TEST_F(FontTest, PixelScaleIsTheReciprocalOfTheGridCellWidth)
{
    Font* grid = NewFont();
    EXPECT_FLOAT_EQ(grid->GetPixelScale(), 1.0f);
    EXPECT_TRUE(errors.HasErrorContaining("Unable to find texture for font"));
    Texture2D* texture = NewTexture(256, 128, kTexFormatAlpha8, false);
    grid->SetTexture(PPtr<Texture>(texture));
    // 256 texels over 16 columns make cells 16 texels wide, hence 1/16.
    EXPECT_FLOAT_EQ(grid->GetPixelScale(), 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(RectFont()->GetPixelScale(), 1.0f);

    // A grid without columns, or with more columns than the texture is wide, has no cells
    // rather than a division by zero.
    grid->SetGrid(512, 16);
    EXPECT_FLOAT_EQ(grid->GetPixelScale(), 1.0f);
    grid->SetGrid(0, 16);
    EXPECT_FLOAT_EQ(grid->GetPixelScale(), 1.0f);
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    grid->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_EQ(uv, Rectf());
}

TEST_F(FontTest, TheStoredFormKeepsTheFieldsAndTruncatesTheFontSize)
{
    Font* font = RectFont();
    font->GetKerningValues()[{65, 86}] = -0.5f;
    // An unusual value, so that its four bytes can be located in the written buffer below.
    font->SetFontSize(12345);
    const TypeTree tree = FieldTree(*font);
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{
                  "m_Name:string:1", "m_AsciiStartOffset:int:0", "m_FontCountX:int:0", "m_FontCountY:int:0",
                  "m_Kerning:float:0", "m_LineSpacing:float:0", "m_PerCharacterKerning:vector:262144",
                  "m_ConvertCase:int:0", "m_DefaultMaterial:PPtr<Material>:0", "m_CharacterRects:vector:1",
                  "m_Texture:PPtr<Texture>:1", "m_KerningValues:map:1", "m_GridFont:bool:1", "m_FontData:vector:1",
                  "m_FontSize:float:1", "m_Ascent:float:1", "m_DefaultStyle:unsigned int:1", "m_FontNames:vector:1"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_CharacterRects.Array.data")),
              (std::vector<std::string>{"index:unsigned int:1", "uv:Rectf:1", "vert:Rectf:1", "width:float:1"}));

    // The size goes through the file as a float: 11.9 reads back as 11.
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*font, bytes, 0);
    const float stored = 12345.0f;
    const float fractional = 11.9f;
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&stored),
                          reinterpret_cast<const uint8_t*>(&stored) + 4);
    // Stops the test if the pattern was not found, as the copy below would otherwise write past
    // the buffer.
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &fractional, 4);

    Font* loaded = NewFont();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_TRUE(errors.Errors().empty());
    EXPECT_EQ(loaded->GetFontSize(), 11);
    EXPECT_FALSE(loaded->IsGridFont());
    EXPECT_EQ(loaded->GetCharacterRects().size(), 5u);
    // Still the width of the first record for 300: both duplicates survive the round trip in their
    // order.
    EXPECT_FLOAT_EQ(loaded->GetCharacterWidth(300), 4.5f);
    EXPECT_FLOAT_EQ(loaded->GetLineSpacing(0), 14.0f);
    EXPECT_EQ(loaded->GetKerningValues().at({65, 86}), -0.5f);
}

TEST_F(FontTest, DynamicFontsLoadWithoutGlyphsAndReportTheyCannotRender)
{
    Font* font = RectFont();
    Texture2D* texture = NewTexture(16, 16, kTexFormatRGBA32, false);
    font->SetTexture(PPtr<Texture>(texture));
    font->SetConvertCase(Font::kDynamicFont);
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*font, bytes, 0);

    Font* loaded = NewFont();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    // The character records do not survive the round trip of a dynamic font, although RectFont
    // supplied five.
    EXPECT_TRUE(loaded->GetCharacterRects().empty());
    // Drops earlier messages so that the exact list below covers PostLoadAwake alone.
    errors.Clear();
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(errors.Errors(), (std::vector<std::string>{"Font does not contain font names!",
                                                         "Dynamic Font Rendering is not supported on this platform!"}));
    // With no stored names, loading reports the first error and falls back to this name.
    EXPECT_EQ(loaded->GetFontNames(), (std::vector<std::string>{"Arial"}));
    EXPECT_FALSE(loaded->HasCharacter('A', 0, 0));
    // The glyph texture became the empty 256 x 256 alpha texture of a dynamic font.
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_TRUE(loaded->CacheFontForText(nullptr, 0));

    errors.Clear();
    loaded->SetFontNames({"Verdana"});
    // The new name is kept even though the call reports that rendering is unsupported.
    EXPECT_EQ(loaded->GetFontNames(), (std::vector<std::string>{"Verdana"}));
    EXPECT_TRUE(errors.HasErrorContaining("Dynamic Font Rendering is not supported on this platform!"));
    RectFont()->SetFontNames({"Verdana"});
    EXPECT_TRUE(errors.HasErrorContaining("Font.names can only be set for dynamic fonts."));
}
