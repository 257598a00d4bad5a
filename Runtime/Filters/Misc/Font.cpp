// Fonts: glyph lookup for grid and character-rect fonts, advances, line spacing, the
// serialized form and the dynamic font that this platform cannot render.
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/FontHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Maps characters to glyph records and answers what text layout asks of them: advance, quad,
// texture rectangle and line height. PostLoadAwake sorts the stored rectangles into a direct table
// for plain glyphs 0 to 255 and an ordered vector for the others, so edits to the stored
// rectangles reach lookups only once the tables are rebuilt. Character queries go through
// GetGlyphIndex first; grid fonts then compute from their cell counts, while the others normalize
// size and style and search the table or the vector. A dynamic font logs an error when it awakes
// and has its glyph tables emptied.
constexpr const char* kNotSupported = "Dynamic Font Rendering is not supported on this platform!";

// Orders records by unsigned index, then size, then style. Insertion and search in m_GlyphMap both
// rely on this one order, so a change here affects both. As unsigned, an index of -1 sorts last,
// not first.
bool GlyphKeyLess(const CharacterInfo& a, uint32_t index, int32_t size, int32_t style)
{
    const uint32_t aIndex = static_cast<uint32_t>(a.index);
    if (aIndex != index)
        return aIndex < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

bool SameGlyphKey(const CharacterInfo& a, uint32_t index, int32_t size, int32_t style)
{
    // A lower bound only yields the first record not less than the key, so callers use this test
    // to tell a hit from a neighbour.
    return static_cast<uint32_t>(a.index) == index && a.size == size && a.style == style;
}

int32_t CurrentFrame()
{
    GameManager* manager = GetManagerFromContext(ManagerContext::kTimeManager);
    return manager != nullptr ? static_cast<TimeManager*>(manager)->GetFrameCount() : 0;
}

// A stored size read back into the integer field: truncated toward zero, 0 when it is no
// number or beyond the integer range.
int32_t FontSizeFromFloat(float size)
{
    // 2147483520 is the largest float below 2^31, where floats lie 128 apart. Converting a float
    // outside the integer range is undefined, so such values are turned away before the cast.
    if (!std::isfinite(size) || size >= 2147483520.0f || size <= -2147483520.0f)
        return 0;
    return static_cast<int32_t>(size);
}

// A font awoken outside a file load (made or changed at run time) may change the layout of any
// text mesh; every one is rebuilt, whichever font it uses.
void RebuildAllTextMeshes()
{
    const FontHooks& hooks = GetFontHooks();
    if (hooks.rebuildTextMesh == nullptr)
        return;
    std::vector<int32_t> textMeshes;
    Object::FindInstanceIDsOfClassID(ClassID::TextMesh, &textMeshes);
    for (int32_t instanceID : textMeshes)
    {
        // A rebuild may destroy objects; each text mesh is looked up again before its turn.
        if (Object* textMesh = InstanceIDToObject(instanceID))
            hooks.rebuildTextMesh(*textMesh);
    }
}
} // namespace

// The table gets its 256 entries here and is later refilled but not resized, which FindGlyph
// counts on when it indexes it. The packing cursor must point into the packing tree, so the tree
// is seeded with one node first.
Font::Font(BaseAllocator* allocator, ObjectCreationMode mode)
    : NamedObject(allocator, mode), m_GlyphTable(kGlyphTableSize)
{
    m_PackingTree.emplace(std::make_pair(0, 0), 0);
    m_PackingCursor = m_PackingTree.begin();
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_ConvertCase = 0;
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning", 0x40000);
    // Must be transferred before the rectangles, because the branch below depends on the value
    // just read.
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font stores no rectangles and drops the ones it reads.
    if (m_ConvertCase == kDynamicFont)
    {
        CharacterInfos empty;
        transfer.Transfer(empty, "m_CharacterRects", 1);
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects", 1);
    }
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_GridFont, "m_GridFont", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    // The size is an integer in memory but a float in the stream, so it passes through a local in
    // both directions. Whole sizes up to 16777216 survive the round trip exactly.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    m_FontSize = FontSizeFromFloat(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(Font)

void Font::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Keys are stored with the ASCII offset already subtracted, to match what GetGlyphIndex
    // returns: with an offset of 32, an entry for 65 is filed under 33. The lookup is rebuilt from
    // scratch, and the first of two entries with the same key wins.
    m_PerCharacterKerningLookup.clear();
    for (const std::pair<int32_t, float>& entry : m_PerCharacterKerning)
        m_PerCharacterKerningLookup.emplace(entry.first - m_AsciiStartOffset, entry.second);
    // The tables have to be ready before any text mesh is rebuilt, since layout reads its advances
    // from them.
    RebuildGlyphTables();
    if ((mode & kAwakeLoadedFromDisk) == 0)
        RebuildAllTextMeshes();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        ErrorString(kNotSupported, GetInstanceID());
        ResetDynamicFontTexture();
    }
}

// Inserts at the lower bound so the vector stays sorted for binary search. An insertion may move
// the records, so pointers from FindGlyphInMap do not outlive it.
void Font::InsertIntoGlyphMap(const CharacterInfo& info)
{
    const uint32_t index = static_cast<uint32_t>(info.index);
    auto position = std::lower_bound(m_GlyphMap.begin(), m_GlyphMap.end(), info,
                                     [](const CharacterInfo& a, const CharacterInfo& b) {
                                         return GlyphKeyLess(a, static_cast<uint32_t>(b.index), b.size, b.style);
                                     });
    // The first record of a key stays.
    if (position != m_GlyphMap.end() && SameGlyphKey(*position, index, info.size, info.style))
        return;
    m_GlyphMap.insert(position, info);
}

void Font::RebuildGlyphTables()
{
    // Default records have width 0, which HasGlyph takes to mean that the glyph is absent.
    std::fill(m_GlyphTable.begin(), m_GlyphTable.end(), CharacterInfo());
    m_GlyphMap.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& stored = m_CharacterRects[i];
        // A record without an index takes its position in the list, so the third one becomes glyph
        // 2. The number is written back into the stored record.
        if (stored.index == -1)
            stored.index = static_cast<int32_t>(i);
        const CharacterInfo info = stored;
        // The cast sends negative indices to the sorted vector as large unsigned values. In the
        // table a later record for the same glyph replaces the earlier one, unlike in the vector.
        if (static_cast<uint32_t>(info.index) >= kGlyphTableSize || info.size != 0 || info.style != 0)
            InsertIntoGlyphMap(info);
        else
            m_GlyphTable[info.index] = info;
    }
}

// Empties the glyph tables in every case, then prepares the texture. The result is false when
// there is no Texture2D or its storage cannot be set up; packing state and cached layouts are then
// left as they were.
bool Font::ResetDynamicFontTexture()
{
    m_CharacterRects.clear();
    RebuildGlyphTables();
    Texture2D* texture = dynamic_pptr_cast<Texture2D*>(m_Texture.Dereference());
    if (texture == nullptr)
        return false;
    texture->SetNotReloadable(true);
    if (texture->GetDataWidth() != m_DynamicTextureWidth || texture->GetDataHeight() != m_DynamicTextureHeight)
    {
        if (!texture->InitTexture(m_DynamicTextureWidth, m_DynamicTextureHeight, kTexFormatAlpha8, 0, 1))
            return false;
        texture->UpdateImageData();
    }
    // Clearing the device texture is a sub-rectangle update, which does nothing on this platform.
    m_PackingTree.clear();
    // Clearing the tree invalidated the cursor, so it is set again at once from the new root node.
    m_PackingCursor = m_PackingTree.emplace(std::make_pair(0, 0), 0).first;
    m_DynamicGlyphs.clear();
    // Cached layouts hold glyph places in the texture that was just emptied.
    GetFontHooks().flushTextLayouts();
    return true;
}

int Font::GetGlyphIndex(int character) const
{
    int c = character;
    if (m_ConvertCase == kUpperCase || m_ConvertCase == kLowerCase)
    {
        // Case conversion works on the low byte, read as a signed byte.
        int8_t byte = static_cast<int8_t>(c & 0xFF);
        // ASCII letters differ between cases only in bit 0x20: 'a' is 0x61 and clearing the bit
        // gives 'A', 0x41.
        if (m_ConvertCase == kUpperCase && byte >= 'a' && byte <= 'z')
            byte = static_cast<int8_t>(byte & ~0x20);
        else if (m_ConvertCase == kLowerCase && byte >= 'A' && byte <= 'Z')
            byte = static_cast<int8_t>(byte | 0x20);
        c = byte;
    }
    // The result may be negative. HasGlyph and FindGlyph compare it as unsigned, so one test
    // rejects both ends of the range.
    return c - m_AsciiStartOffset;
}

void Font::NormalizeSizeAndStyle(int& size, int& style) const
{
    // The font's own size shares the key of the default: with m_FontSize 16, a request for 16 is
    // looked up as 0. This comes before the override test, so a static font accepts its own size
    // without an error.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.", GetInstanceID());
        size = 0;
        style = 0;
    }
}

// A plain glyph in the table range gives a non-null result even if the font lacks it; that record
// is then empty with width 0. Other keys give null when they are not found.
const CharacterInfo* Font::FindGlyph(int glyph, int size, int style) const
{
    if (static_cast<uint32_t>(glyph) < kGlyphTableSize && size == 0 && style == 0)
        return &m_GlyphTable[glyph];
    // The search changes nothing itself; it is non-const so that HasGlyph can stamp the record it
    // returns.
    return const_cast<Font*>(this)->FindGlyphInMap(glyph, size, style);
}

CharacterInfo* Font::FindGlyphInMap(int glyph, int size, int style)
{
    const uint32_t index = static_cast<uint32_t>(glyph);
    auto position = std::lower_bound(
        m_GlyphMap.begin(), m_GlyphMap.end(), index,
        [size, style](const CharacterInfo& a, uint32_t key) { return GlyphKeyLess(a, key, size, style); });
    if (position == m_GlyphMap.end() || !SameGlyphKey(*position, index, size, style))
        return nullptr;
    return &*position;
}

bool Font::HasGlyph(int character, int size, int style)
{
    const int glyph = GetGlyphIndex(character);
    // A grid font has a glyph for each cell, whatever the size and style: 16 by 16 cells accept
    // indices 0 to 255.
    if (m_GridFont)
        return static_cast<uint32_t>(glyph) < static_cast<uint32_t>(m_FontCountX * m_FontCountY);
    NormalizeSizeAndStyle(size, style);
    // A plain glyph of width 0 falls through to the vector, which holds no plain keys below 256,
    // and so counts as missing.
    if (static_cast<uint32_t>(glyph) < kGlyphTableSize && size == 0 && style == 0 && m_GlyphTable[glyph].width != 0.0f)
    {
        m_GlyphTable[glyph].lastUsedInFrame = CurrentFrame();
        return true;
    }
    CharacterInfo* info = FindGlyphInMap(glyph, size, style);
    if (info == nullptr)
        return false;
    info->lastUsedInFrame = CurrentFrame();
    return true;
}

bool Font::HasCharacter(int character, int size, int style)
{
    if (IsDynamic())
        return false;
    return HasGlyph(character, size, style);
}

float Font::GetCharacterWidth(int character, int size, int style) const
{
    const int glyph = GetGlyphIndex(character);
    if (m_GridFont)
    {
        // Grid advances are measured in cells: 1 by default, or the per-character value, times
        // m_Kerning. A value of 0.5 with a kerning of 1.5 advances 0.75.
        const auto found = m_PerCharacterKerningLookup.find(glyph);
        return found != m_PerCharacterKerningLookup.end() ? found->second * m_Kerning : m_Kerning;
    }
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* info = FindGlyph(glyph, size, style);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

float Font::GetTabUnitWidth() const
{
    // Grid fonts measure the tab character itself, so it can have its own per-character value;
    // other fonts use the width of a space.
    return GetCharacterWidth(m_GridFont ? '\t' : ' ', 0, 0);
}

void Font::GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    const int glyph = GetGlyphIndex(character);
    flipped = false;
    if (m_GridFont)
    {
        // The quad is one unit wide and extends one unit downward, hence the negative height.
        vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        // A grid without columns or rows has no cells (and would divide by zero).
        if (m_FontCountX <= 0 || m_FontCountY <= 0)
        {
            uv = Rectf();
            return;
        }
        const float cellWidth = 1.0f / m_FontCountX;
        const float cellHeight = 1.0f / m_FontCountY;
        const uint32_t columns = static_cast<uint32_t>(m_FontCountX);
        const int column = static_cast<int16_t>(static_cast<uint32_t>(glyph) % columns);
        const int row = static_cast<int16_t>(static_cast<uint32_t>(glyph) / columns);
        const float u = column * cellWidth;
        // Rows count down from the top edge at v = 1. In a 16 by 16 grid, glyph 33 is column 1,
        // row 2, so u is 0.0625, top is 0.875 and the rectangle starts at v = 0.8125.
        const float top = 1.0f - row * cellHeight;
        // Width and height are differences of the rounded edges, so they may differ from the cell
        // size in the last bits.
        uv = Rectf(u, top - cellHeight, (cellWidth + u) - u, top - (top - cellHeight));
        return;
    }
    NormalizeSizeAndStyle(size, style);
    const CharacterInfo* info = FindGlyph(glyph, size, style);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

float Font::GetLineSpacing(int size) const
{
    if (size == 0)
        return m_LineSpacing;
    // m_LineSpacing belongs to the font's own size and scales in proportion: a spacing of 20 at
    // font size 16 gives 40 for size 32. m_FontSize is the divisor and must not be 0 here.
    return static_cast<float>(size) * m_LineSpacing / static_cast<float>(m_FontSize);
}

float Font::GetPixelScale() const
{
    if (!m_GridFont)
        return 1.0f;
    const Texture* texture = m_Texture.Dereference();
    // The material's main texture stands in only when the font has no texture of its own and does
    // refer to a material.
    if (const FontHooks& hooks = GetFontHooks();
        texture == nullptr && hooks.materialMainTexture != nullptr && m_DefaultMaterial.GetInstanceID() != 0)
        texture = hooks.materialMainTexture(m_DefaultMaterial.GetInstanceID());
    if (texture == nullptr)
    {
        ErrorString("Unable to find texture for font", GetInstanceID());
        return 1.0f;
    }
    // A grid without columns, or with more columns than the texture has pixels, has no cells
    // to measure.
    const int cellWidth = m_FontCountX > 0 ? texture->GetDataWidth() / m_FontCountX : 0;
    if (cellWidth <= 0)
        return 1.0f;
    // A 256 pixel wide texture with 16 columns has 16 pixel cells, which gives a scale of 0.0625.
    return 1.0f / static_cast<float>(cellWidth);
}

bool Font::CacheFontForText(const uint16_t* /*text*/, int /*length*/)
{
    if (!IsDynamic())
        return true;
    // The text is not examined; for a dynamic font only the presence of a texture counts. Without
    // one, the reset also empties the glyph tables.
    if (m_Texture.Dereference() == nullptr)
        return ResetDynamicFontTexture();
    return true;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.", GetInstanceID());
        return;
    }
    // The names are kept even though nothing can be rendered from them; the reset then drops
    // glyphs built under the old names.
    m_FontNames = names;
    ErrorString(kNotSupported, GetInstanceID());
    ResetDynamicFontTexture();
}
