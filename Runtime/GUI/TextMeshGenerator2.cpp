// Text layout for the GUI: the cache, the layout with word wrap and tab stops, the cursor
// look-ups and the drawing of the glyph quads through the dynamic vertex buffer.
#include "Runtime/GUI/TextMeshGenerator2.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FontHooks.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Vertex indices are 16 bits: four vertices per code unit.
constexpr int kMaxSlots = 16383;
// Render copies TextVertex records byte for byte, so these channels must match their layout: a
// position, then one texture coordinate.
constexpr uint32_t kTextVertexChannels = kShaderChannelsVertex | kShaderChannelsTexCoord0;

using GeneratorCache = std::vector<std::unique_ptr<TextMeshGenerator2>>;

// Owns the layouts through pointers, so a reference handed out by Get survives growth of the
// vector.
GeneratorCache& Cache()
{
    static GeneratorCache cache;
    return cache;
}

// 0 before the time manager exists (tools and tests that lay text out without a player).
int CurrentRenderFrame()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
    return time != nullptr ? time->GetRenderFrameCount() : 0;
}

float Round(float value)
{
    return std::floor(value + 0.5f);
}

Font* DefaultFont()
{
    // Keeps the ID and not the pointer, so a font that has been destroyed is noticed and looked up
    // again.
    static int32_t builtin = 0;
    if (Font* font = PPtr<Font>::FromInstanceID(builtin))
        return font;
    Font* font = GetBuiltinFont("Arial.ttf");
    builtin = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

// The low 8 bits of a code unit as a signed character, as the kerning table stores them.
uint16_t KerningKey(uint16_t unit)
{
    // The sign extends: 0xE4 becomes 0xFFE4, while 'A' stays 0x41. Units that share the low byte
    // share a key.
    return static_cast<uint16_t>(static_cast<signed char>(unit & 0xFF));
}
} // namespace

// Searches the cache from the start and builds a layout on a miss. The reference is good until
// Flush or a purge removes the layout.
TextMeshGenerator2& TextMeshGenerator2::Get(const uint16_t* text, int32_t length, Font* font, int anchor,
                                            float wrapWidth, float tabSize, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = DefaultFont();
    const bool dynamic = font != nullptr && font->IsDynamic();
    // Recorded before the values are zeroed. The zeroing comes before the search, so an overridden
    // request on a static font finds the plain layout, and the warning is given on a miss alone.
    const bool droppedOverride = !dynamic && (fontSize != 0 || fontStyle != 0);
    if (!dynamic)
    {
        fontSize = 0;
        fontStyle = 0;
    }
    const int32_t fontID = font != nullptr ? font->GetInstanceID() : 0;
    length = std::max(length, 0);
    for (const auto& generator : Cache())
    {
        if (generator->Matches(text, length, fontID, anchor, wrapWidth, tabSize, fontSize, fontStyle))
        {
            generator->m_LastUsedFrame = CurrentRenderFrame();
            return *generator;
        }
    }
    if (droppedOverride)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    if (anchor == kAnyAnchor)
        anchor = 0;
    // A font whose dynamic texture is emptied drops the cached layouts.
    GetFontHooks().flushTextLayouts = &TextMeshGenerator2::Flush;
    Cache().push_back(
        std::make_unique<TextMeshGenerator2>(text, length, fontID, anchor, wrapWidth, tabSize, fontSize, fontStyle));
    TextMeshGenerator2& generator = *Cache().back();
    generator.Build();
    return generator;
}

void TextMeshGenerator2::Flush()
{
    Cache().clear();
}

void TextMeshGenerator2::PurgeOldTextMeshCaches()
{
    GeneratorCache& cache = Cache();
    const int frame = CurrentRenderFrame();
    // Walks backwards, so erasing an entry shifts just those already checked.
    for (size_t i = cache.size(); i-- > 0;)
    {
        if (frame - cache[i]->m_LastUsedFrame >= kFramesBeforePurge)
            cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

size_t TextMeshGenerator2::GetCacheSize()
{
    return Cache().size();
}

TextMeshGenerator2::TextMeshGenerator2(const uint16_t* text, int32_t length, int32_t fontInstanceID, int anchor,
                                       float wrapWidth, float tabSize, int fontSize, int fontStyle)
    : m_WrapWidth(wrapWidth), m_Anchor(anchor), m_TabSize(tabSize), m_Font(fontInstanceID), m_FontSize(fontSize),
      m_FontStyle(fontStyle), m_Text(text, text + (text != nullptr ? length : 0))
{
}

bool TextMeshGenerator2::Matches(const uint16_t* text, int32_t length, int32_t fontInstanceID, int anchor,
                                 float wrapWidth, float tabSize, int fontSize, int fontStyle) const
{
    if (m_Font != fontInstanceID || m_WrapWidth != wrapWidth || m_TabSize != tabSize || m_FontSize != fontSize ||
        m_FontStyle != fontStyle || (anchor != kAnyAnchor && anchor != m_Anchor))
        return false;
    if (static_cast<int32_t>(m_Text.size()) != length)
        return false;
    // With length 0 the text may be null, and memcmp must not be given a null pointer.
    return length == 0 || std::memcmp(m_Text.data(), text, size_t(length) * sizeof(uint16_t)) == 0;
}

Font* TextMeshGenerator2::GetFont() const
{
    return PPtr<Font>::FromInstanceID(m_Font);
}

int TextMeshGenerator2::LineHeight(Font* font) const
{
    return font != nullptr ? static_cast<int>(Round(font->GetLineSpacing(m_FontSize))) : 0;
}

// Gives a character without a glyph a quad of no area. It gets no indices, but its place keeps
// slot i at vertex 4 * i.
void TextMeshGenerator2::SetQuad(int slot, const Vector3f& position)
{
    for (int corner = 0; corner < 4; ++corner)
        m_Vertices[size_t(slot) * 4 + size_t(corner)] = {position, Vector2f(0.0f, 0.0f)};
}

// Moves first to last, both included, together with their cursors, so look-ups stay on the glyphs.
// An empty range, last below first, moves nothing.
void TextMeshGenerator2::MoveCharacters(int first, int last, const Vector2f& offset)
{
    for (int i = first; i <= last; ++i)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            Vector3f& position = m_Vertices[size_t(i) * 4 + size_t(corner)].position;
            position.x += offset.x;
            position.y += offset.y;
        }
        m_Cursors[size_t(i)] += offset;
    }
}

void TextMeshGenerator2::AlignCharacters(int first, int last, float width)
{
    switch (m_Anchor % 3)
    {
    case 1:
        MoveCharacters(first, last, Vector2f(std::floor(0.5f - width / 2.0f), 0.0f));
        break;
    case 2:
        MoveCharacters(first, last, Vector2f(-width, 0.0f));
        break;
    default:
        break;
    }
}

void TextMeshGenerator2::Build()
{
    Font* font = GetFont();
    if (font == nullptr)
        font = DefaultFont();
    const int32_t length = static_cast<int32_t>(m_Text.size());
    // Glyphs of a dynamic font must be in its texture before their places are read below.
    if (font != nullptr && length > 0)
        font->CacheFontForText(m_Text.data(), length);

    int slots = length + 1;
    int characters = length;
    // 16383 slots of four vertices make 65532, which 16-bit indices can reach. Longer text is laid
    // out for its first 16382 units and the rest is left out.
    if (slots > kMaxSlots)
    {
        slots = kMaxSlots;
        characters = kMaxSlots - 1;
    }
    m_Vertices.assign(size_t(slots) * 4, TextVertex{});
    m_Cursors.assign(size_t(slots), Vector2f(0.0f, 0.0f));
    m_Indices.clear();
    m_Indices.reserve(size_t(characters) * 6);

    const float lineHeight = static_cast<float>(LineHeight(font));
    const bool wrapping = m_WrapWidth != 0.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    int lineStart = 0;
    int wordStart = 0;
    // Width of the spaces since the last glyph. It joins lineWidth when another glyph follows on
    // the line, so trailing spaces do not count towards alignment.
    float pending = 0.0f;
    // Pen position where the current run of spaces began: the width of the line if it breaks
    // there.
    float runStartX = 0.0f;
    // Pen position where the current word began, which a break subtracts to bring the word to x 0.
    float breakX = 0.0f;
    float wordWidth = 0.0f;
    float lineWidth = 0.0f;
    float maxWidth = 0.0f;
    const bool kerning = font != nullptr && !font->GetKerningValues().empty();

    // Runs one round past the text with a made-up newline that closes the last line. An empty text
    // thus gets one cursor and one line of height.
    for (int i = 0; i <= characters; ++i)
    {
        m_Cursors[size_t(i)] = Vector2f(penX, penY);
        const uint16_t c = i < characters ? m_Text[size_t(i)] : uint16_t('\n');
        if (c == ' ')
        {
            SetQuad(i, Vector3f(penX, penY, 0.0f));
            wordStart = i + 1;
            if (pending == 0.0f)
                runStartX = penX;
            const float advance = font != nullptr ? font->GetCharacterWidth(' ', m_FontSize, m_FontStyle) : 0.0f;
            penX += advance;
            pending += advance;
            breakX = penX;
            wordWidth = 0.0f;
        }
        else if (c == '\t')
        {
            if (pending == 0.0f)
                runStartX = penX;
            // Goes to the next stop beyond the pen: with tabs of 16, both 16 and 20 go to 32. A
            // size of 0 or less leaves the pen where it is.
            const float stop = m_TabSize > 0.0f ? m_TabSize * (std::floor(penX / m_TabSize) + 1.0f) : penX;
            // A stop beyond the wrap width closes the line and puts the pen at the first stop of
            // the next; a stop exactly at the width still fits.
            if (wrapping && stop > m_WrapWidth)
            {
                AlignCharacters(lineStart, i - 1, lineWidth);
                maxWidth = std::max(maxWidth, lineWidth);
                penY += lineHeight;
                SetQuad(i, Vector3f(0.0f, penY, 0.0f));
                penX = m_TabSize;
                lineWidth = m_TabSize;
                lineStart = wordStart = i + 1;
            }
            else
            {
                penX = stop;
                SetQuad(i, Vector3f(stop, penY, 0.0f));
                lineWidth = stop;
                breakX = stop;
                wordWidth = 0.0f;
                wordStart = i + 1;
            }
            pending = 0.0f;
        }
        else if (c == '\n')
        {
            SetQuad(i, Vector3f(penX, penY, 0.0f));
            AlignCharacters(lineStart, i, lineWidth);
            penX = 0.0f;
            penY += lineHeight;
            maxWidth = std::max(maxWidth, lineWidth);
            lineWidth = 0.0f;
            pending = 0.0f;
            lineStart = wordStart = i + 1;
        }
        else
        {
            Rectf vert;
            Rectf uv;
            bool flipped = false;
            float advance = 0.0f;
            if (font != nullptr)
            {
                font->GetCharacterRenderInfo(c, m_FontSize, m_FontStyle, vert, uv, flipped);
                advance = Round(font->GetCharacterWidth(c, m_FontSize, m_FontStyle));
                if (kerning && i > 0)
                {
                    const auto found =
                        font->GetKerningValues().find(std::make_pair(KerningKey(m_Text[size_t(i) - 1]), KerningKey(c)));
                    if (found != font->GetKerningValues().end())
                        penX += found->second;
                }
            }
            const float x = Round(vert.x);
            const float y = Round(vert.y);
            const float w = Round(vert.width);
            const float h = Round(vert.height);
            // The font's y axis runs against the layout's, hence the subtraction. The corners go
            // round the quad, so 0 and 2 face each other.
            TextVertex* quad = &m_Vertices[size_t(i) * 4];
            quad[0] = {Vector3f(penX + x, penY - y, 0.0f), Vector2f(uv.x, uv.y + uv.height)};
            quad[1] = {Vector3f(penX + x + w, penY - y, 0.0f), Vector2f(uv.x + uv.width, uv.y + uv.height)};
            quad[2] = {Vector3f(penX + x + w, penY - (y + h), 0.0f), Vector2f(uv.x + uv.width, uv.y)};
            quad[3] = {Vector3f(penX + x, penY - (y + h), 0.0f), Vector2f(uv.x, uv.y)};
            // Exchanging two opposite corners transposes the texture coordinates, so the glyph's
            // width runs along the texture's height.
            if (flipped)
                std::swap(quad[0].uv, quad[2].uv);

            // Take "AB CD" in 35 pixels: D would end at 28 + 8 = 36. The line keeps "AB", 16 wide,
            // and breakX is 20, so C and D move left by 20 and down a line; the pen goes from 28
            // to 8.
            if (wrapping && penX + advance > m_WrapWidth)
            {
                // A line of one word breaks before the glyph that overflows.
                if (wordStart == lineStart)
                {
                    // With no space or tab on the line, the glyph itself becomes the word: "ABC"
                    // in 20 pixels keeps "AB" and takes C down. A glyph breaks the line at most
                    // once, so one wider than the line is still placed.
                    wordStart = i;
                    wordWidth = 0.0f;
                    runStartX = breakX = penX;
                }
                AlignCharacters(lineStart, wordStart - 1, runStartX);
                // The overflowing glyph moves along with its word, so its quad has to be written
                // before this.
                MoveCharacters(wordStart, i, Vector2f(-breakX, lineHeight));
                penY += lineHeight;
                penX -= breakX;
                pending = 0.0f;
                lineStart = wordStart;
                maxWidth = std::max(maxWidth, lineWidth);
                lineWidth = wordWidth;
                breakX = 0.0f;
            }
            penX += advance;
            lineWidth += pending + advance;
            wordWidth += advance;
            pending = 0.0f;
            const uint16_t base = static_cast<uint16_t>(i * 4);
            const uint16_t indices[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                                         uint16_t(base + 2), uint16_t(base + 3), base};
            m_Indices.insert(m_Indices.end(), indices, indices + 6);
        }
    }

    m_Rect.y = 0.0f;
    m_Rect.height = penY;
    m_Rect.width = Round(maxWidth);
    switch (m_Anchor % 3)
    {
    case 1:
        m_Rect.x = -std::floor(maxWidth / 2.0f + 0.5f);
        break;
    case 2:
        m_Rect.x = -Round(maxWidth);
        break;
    default:
        m_Rect.x = 0.0f;
        break;
    }
}

// The x is that of the anchor, since the lines were shifted when built; the y is the top of the
// block. For anchor 8, a 16 x 12 block in a 40 x 40 rectangle at the origin gives (40, 28).
Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& rect) const
{
    const float h = m_Rect.height;
    float x = std::floor(rect.x + 0.5f);
    if (m_Anchor % 3 == 1)
        x = std::floor(rect.x + rect.width / 2.0f + 0.5f);
    else if (m_Anchor % 3 == 2)
        x = std::floor(rect.x + rect.width + 0.5f);
    float y = std::floor(rect.y + 0.5f);
    if (m_Anchor / 3 == 1)
        y = std::floor(0.5f + (2.0f * rect.y + rect.height - h) / 2.0f);
    else if (m_Anchor / 3 == 2)
        y = std::floor(rect.y + rect.height - h + 0.5f);
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    const int last = static_cast<int>(m_Cursors.size()) - 1;
    index = std::clamp(index, 0, std::max(last, 0));
    const Vector2f cursor = m_Cursors.empty() ? Vector2f(0.0f, 0.0f) : m_Cursors[size_t(index)];
    return cursor + GetTextOffset(rect);
}

// Order for the binary search: -1 when the point lies after this cursor, 1 when before it, 0 on a
// hit. Lines are compared first, then the midpoints to the neighbours on the same line.
int TextMeshGenerator2::CompareCursor(int last, int index, const Vector2f& point, float lineHeight) const
{
    const Vector2f& c = m_Cursors[size_t(index)];
    if (c.y <= point.y - lineHeight)
        return -1;
    if (point.y < c.y)
        return 1;
    const Vector2f& next = m_Cursors[size_t(index == last ? index : index + 1)];
    const Vector2f& previous = m_Cursors[size_t(index == 0 ? 0 : index - 1)];
    // A neighbour on another line is replaced by a far x, so a point well left or right of a line
    // still finds its first or last cursor.
    const float nextX = next.y == c.y ? next.x : 10000.0f;
    const float previousX = previous.y == c.y ? previous.x : -10000.0f;
    if (point.x > (nextX + c.x) / 2.0f)
        return -1;
    if (point.x < (previousX + c.x) / 2.0f)
        return 1;
    return 0;
}

int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    if (m_Cursors.empty())
        return 0;
    const Vector2f local = point - GetTextOffset(rect);
    Font* font = GetFont();
    const float lineHeight = static_cast<float>(LineHeight(font));
    const int last = static_cast<int>(m_Cursors.size()) - 1;
    int low = 0;
    int high = last;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const int order = CompareCursor(last, middle, local, lineHeight);
        if (order == 0)
            return middle;
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // Without a hit, high is the cursor before the point. A point above the text brings it to -1,
    // which becomes 0.
    return std::max(high, 0);
}

void TextMeshGenerator2::Render(const VertexChannelBindings& channels)
{
    // Drawing counts as a use, so a layout that is still drawn is not purged.
    m_LastUsedFrame = CurrentRenderFrame();
    if (m_Indices.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indices = nullptr;
    const int vertexCount = static_cast<int>(m_Vertices.size());
    const int indexCount = static_cast<int>(m_Indices.size());
    if (!vbo.GetChunk(kTextVertexChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexData, &indices))
        return;
    // The chunk is filled and released before it is drawn. No shader or texture is set here, so
    // the caller has to do that beforehand.
    std::memcpy(vertexData, m_Vertices.data(), m_Vertices.size() * sizeof(TextVertex));
    std::memcpy(indices, m_Indices.data(), m_Indices.size() * sizeof(uint16_t));
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}
