// The font asset: a glyph texture plus the tables that give, for each character, the texture
// rectangle to sample, the quad relative to the pen and the advance; grid fonts place their
// glyphs in a regular grid, character-rect fonts list them one by one.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/UnbuiltClass.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One glyph: where it sits in the texture (uv, 0-1 texture space), the quad relative to the
// pen (vert, font units) and the advance.
struct CharacterInfo
{
    int32_t index = -1;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    int32_t lastUsedInFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    // Size, style, last use and flip are run-time state and not stored.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(index, "index", "unsigned int");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};

class Font : public NamedObject
{
    VORIX_OBJECT_CLASS(Font, NamedObject)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // m_ConvertCase values.
    enum : int
    {
        kUpperCase = 1,
        kLowerCase = 2,
        kDynamicFont = -2,
    };
    static constexpr int kGlyphTableSize = 256;

    using KerningValues = std::map<std::pair<uint16_t, uint16_t>, float>;
    using PerCharacterKerning = std::vector<std::pair<int32_t, float>>;
    using CharacterInfos = std::vector<CharacterInfo>;

    Font(BaseAllocator* allocator, ObjectCreationMode mode);

    // Builds the kerning lookup and the glyph tables; a font that was not just loaded has every
    // text mesh rebuilt; a dynamic font reports that it cannot render.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;

    // The case conversion of m_ConvertCase, then minus m_AsciiStartOffset.
    int GetGlyphIndex(int character) const;
    // Marks the glyph used in the current frame.
    bool HasGlyph(int character, int size, int style);
    // False for every character of a dynamic font.
    bool HasCharacter(int character, int size, int style);
    float GetCharacterWidth(int character, int size = 0, int style = 0) const;
    float GetTabUnitWidth() const;
    void GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    float GetLineSpacing(int size = 0) const;
    // Font units per screen pixel for GUI drawing: 1 except for grid fonts.
    float GetPixelScale() const;
    // Makes the glyphs of a text available before layout; true for every static font.
    bool CacheFontForText(const uint16_t* text, int length);
    void SetFontNames(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    bool IsGridFont() const { return m_GridFont; }
    const MaterialReference& GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(const MaterialReference& material) { m_DefaultMaterial = material; }
    const PPtr<Texture>& GetTexture() const { return m_Texture; }
    int GetFontSize() const { return m_FontSize; }

    // The stored fields, for the data builder and the font's readers.
    CharacterInfos& GetCharacterRects() { return m_CharacterRects; }
    PerCharacterKerning& GetPerCharacterKerning() { return m_PerCharacterKerning; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    void SetTexture(const PPtr<Texture>& texture) { m_Texture = texture; }
    void SetGridFont(bool grid) { m_GridFont = grid; }
    void SetGrid(int columns, int rows)
    {
        m_FontCountX = columns;
        m_FontCountY = rows;
    }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetFontSize(int size) { m_FontSize = size; }

private:
    void RebuildGlyphTables();
    bool ResetDynamicFontTexture();
    // Size equal to the font's becomes 0; overrides on a static font are reported and dropped.
    void NormalizeSizeAndStyle(int& size, int& style) const;
    const CharacterInfo* FindGlyph(int glyph, int size, int style) const;
    CharacterInfo* FindGlyphInMap(int glyph, int size, int style);
    void InsertIntoGlyphMap(const CharacterInfo& info);

    KerningValues m_KerningValues;
    PerCharacterKerning m_PerCharacterKerning;
    std::map<int32_t, float> m_PerCharacterKerningLookup;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontCountX = 16;
    int32_t m_FontCountY = 16;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    MaterialReference m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    bool m_GridFont = true;
    CharacterInfos m_CharacterRects;
    // Glyphs that are not in the table, sorted by (index unsigned, size, style).
    CharacterInfos m_GlyphMap;
    // Glyph indices 0-255 without size or style override.
    CharacterInfos m_GlyphTable;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    // The dynamic texture's state: never filled on this platform.
    CharacterInfos m_DynamicGlyphs;
    std::map<std::pair<int32_t, int32_t>, int32_t> m_PackingTree;
    std::map<std::pair<int32_t, int32_t>, int32_t>::iterator m_PackingCursor;
    int32_t m_DynamicTextureWidth = 256;
    int32_t m_DynamicTextureHeight = 256;
    [[maybe_unused]] uint8_t m_DynamicFlag = 1;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
};
