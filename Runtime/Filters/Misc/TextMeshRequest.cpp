// Text layout into glyph quads for the text mesh and the GUI text.
#include "Runtime/Filters/Misc/TextMeshRequest.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a string into textured quads, one per UTF-16 unit, for a font and the layout settings in
// the request. The text is first measured line by line into a block, the anchor places that block
// around the origin, and Generate then walks the units with a pen that starts at the block's top
// left corner. Measuring and generating share the same tab and space rules, which keeps aligned
// lines inside the block. Font, text and settings must be set before measuring or generating.
constexpr uint16_t kSpace = 32;
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;

// The low 8 bits of a code unit as a signed character, as the kerning table stores them.
uint16_t KerningKey(uint16_t unit)
{
    // Values up to 127 stay as they are, and higher ones are sign-extended: 0xE9 becomes -23 and
    // so 0xFFE9. The upper byte of the unit is dropped.
    return static_cast<uint16_t>(static_cast<signed char>(unit & 0xFF));
}

float Snap(float value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so the rounding does not
    // change direction at the origin.
    return std::floor(value + 0.5f);
}
} // namespace

Font* GetDefaultTextFont()
{
    // Kept once found; the built-in resources may load after the first request.
    static Font* font = nullptr;
    if (font == nullptr)
        font = GetBuiltinFont("Arial.ttf");
    return font;
}

// With line spacing 0 the line height is 0 and lines fall on one another, and with tab width 0 a
// tab does not move the pen, so a caller sets both for text that needs them.
void TextMeshRequest::Init()
{
    offsetZ = 0.0f;
    alignment = 0;
    anchor = 0;
    characterSize = 1.0f;
    lineSpacing = 0.0f;
    tabWidth = 0.0f;
    pixelCorrect = false;
    fontSize = 0;
    fontStyle = 0;
    m_Text.clear();
    // The font is the caller's to give (SetFont falls back on the built-in one): looking the
    // built-in font up here would log its absence for every text that brings its own.
    m_Font = nullptr;
}

void TextMeshRequest::SetFont(Font* font)
{
    m_Font = font != nullptr ? font : GetDefaultTextFont();
}

void TextMeshRequest::SetText(const std::string& utf8)
{
    // A character outside the basic plane becomes two units, and each of them gets its own quad
    // and its own room in the caller's arrays.
    ConvertUTF8ToUTF16(utf8, m_Text);
}

float TextMeshRequest::GetLineHeight() const
{
    const float fontSpacing = m_Font != nullptr ? m_Font->GetLineSpacing(fontSize) : 0.0f;
    // Line spacing is a factor on the font's own spacing: 1.0 with a font spacing of 16 and
    // character size 0.1 gives 1.6. Without a font the height is 0.
    return lineSpacing * fontSpacing * characterSize;
}

float TextMeshRequest::NextTabStop(float x) const
{
    // Without a tab width there are no stops; returning x also avoids a division by zero.
    if (tabWidth <= 0.0f)
        return x;
    // With width 4, x 5 gives 1.25, cut to 1, so the next stop is 8; x 4 gives 8 as well. Cutting
    // goes towards zero, so a negative quotient is lowered first: x -1 gives 0.
    float quotient = x / tabWidth;
    if (quotient < 0.0f)
        quotient -= 0.99999994f;
    return tabWidth * (std::trunc(quotient) + 1.0f);
}

float TextMeshRequest::SpaceAdvance() const
{
    return m_Font != nullptr ? m_Font->GetCharacterWidth(kSpace, fontSize, fontStyle) : 0.0f;
}

TextMeshRequest::LineWidth TextMeshRequest::GetLineWidth(int start) const
{
    // The pen walks the line in output units; the width is where the last glyph ended, so
    // trailing spaces and tabs do not count while leading ones do.
    LineWidth result;
    const int length = static_cast<int>(m_Text.size());
    float pen = 0.0f;
    int i = start;
    for (; i < length && m_Text[static_cast<size_t>(i)] != kLineFeed; ++i)
    {
        const uint16_t c = m_Text[static_cast<size_t>(i)];
        if (c == kSpace)
            pen += SpaceAdvance() * characterSize;
        else if (c == kTab)
            pen = NextTabStop(pen);
        else
        {
            const float advance = m_Font != nullptr ? m_Font->GetCharacterWidth(c, fontSize, fontStyle) : 0.0f;
            pen += advance * characterSize;
            result.width = pen;
        }
    }
    // This steps over the line feed. On the last line it lies beyond the text, which ends the loop
    // in MeasureBlock.
    result.next = i + 1;
    return result;
}

TextMeshRequest::Block TextMeshRequest::MeasureBlock() const
{
    Block block;
    const int length = static_cast<int>(m_Text.size());
    int lines = 0;
    for (int start = 0; start < length;)
    {
        // A line feed ends a line but does not open another at the end of the text: "a\n" is one
        // line, while "a\n\nb" is three.
        const LineWidth line = GetLineWidth(start);
        block.maxWidth = std::max(block.maxWidth, line.width);
        ++lines;
        start = line.next;
    }
    block.height = GetLineHeight() * static_cast<float>(lines);
    // Anchors 0 to 8 count left to right, then top to bottom. For a block 10 wide and 4 high,
    // anchor 4 is the centre and gives x0 -5 and y0 2.
    const int column = anchor % 3;
    const int row = anchor / 3;
    block.x0 = column == 1 ? -block.maxWidth / 2.0f : column == 2 ? -block.maxWidth : 0.0f;
    block.y0 = row == 1 ? block.height / 2.0f : row == 2 ? block.height : 0.0f;
    return block;
}

AABB TextMeshRequest::GetBounds() const
{
    const Block block = MeasureBlock();
    // y0 is the top edge and lines run downwards, so the lower corner is y0 less the height. The
    // box is flat in z.
    const Vector3f minimum(block.x0, block.y0 - block.height, offsetZ);
    const Vector3f maximum(block.x0 + block.maxWidth, block.y0, offsetZ);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

void TextMeshRequest::Generate(TextMeshVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                               AABB& bounds) const
{
    Font* font = m_Font;
    const int length = static_cast<int>(m_Text.size());
    // The font gets the whole text before any glyph is measured or its texture coordinates are
    // read.
    if (font != nullptr && length > 0)
        font->CacheFontForText(m_Text.data(), length);
    const Block block = MeasureBlock();
    bounds = GetBounds();

    vertexCount = 0;
    indexCount = 0;
    const bool snap = pixelCorrect && font != nullptr && !font->IsGridFont();
    const bool kerning = font != nullptr && !font->GetKerningValues().empty();
    float penX = block.x0;
    float penY = block.y0;
    // Where the current line begins after its alignment offset: tab stops count from there, as
    // the line widths that place the line measure them.
    float lineX = block.x0;
    bool lineStart = true;
    // Spaces, tabs and line feeds get four vertices in one place and no indices. They draw nothing
    // but keep the quad of unit i at vertex 4 * i.
    const auto whitespaceQuad = [&](float x, float y) {
        const Vector3f position = snap ? Vector3f(Snap(x), Snap(y), offsetZ) : Vector3f(x, y, offsetZ);
        for (int k = 0; k < 4; ++k)
            vertices[vertexCount + k].position = position;
    };

    for (int i = 0; i < length; ++i)
    {
        const uint16_t c = m_Text[static_cast<size_t>(i)];
        if (lineStart && alignment != 0)
        {
            const float lineWidth = GetLineWidth(i).width;
            penX += alignment == 1 ? (block.maxWidth - lineWidth) / 2.0f : block.maxWidth - lineWidth;
        }
        if (lineStart)
            lineX = penX;
        if (c == kSpace)
        {
            whitespaceQuad(penX, penY);
            penX += SpaceAdvance() * characterSize;
            lineStart = false;
        }
        else if (c == kTab)
        {
            // With the line starting at -5, the pen at 0 and a tab width of 4, the distance 5 goes
            // on to the stop at 8 and the pen lands at 3.
            penX = lineX + NextTabStop(penX - lineX);
            whitespaceQuad(penX, penY);
            lineStart = false;
        }
        else if (c == kLineFeed)
        {
            penY -= GetLineHeight();
            whitespaceQuad(block.x0, penY);
            penX = block.x0;
            lineStart = true;
        }
        else
        {
            lineStart = false;
            Rectf vert;
            Rectf uv;
            bool flipped = false;
            float advance = 0.0f;
            if (font != nullptr)
            {
                font->GetCharacterRenderInfo(c, fontSize, fontStyle, vert, uv, flipped);
                advance = font->GetCharacterWidth(c, fontSize, fontStyle);
                // The pair is the previous unit and this one, so the first unit has none. The pen
                // moves before the corners are computed, which shifts this glyph and those after
                // it on the line.
                if (kerning && i > 0)
                {
                    const auto found = font->GetKerningValues().find(
                        std::make_pair(KerningKey(m_Text[static_cast<size_t>(i) - 1]), KerningKey(c)));
                    if (found != font->GetKerningValues().end())
                        penX += characterSize * found->second;
                }
            }
            const float x = vert.x * characterSize;
            const float y = vert.y * characterSize;
            const float w = vert.width * characterSize;
            const float h = vert.height * characterSize;
            const Vector3f corners[4] = {
                Vector3f(penX + x, penY + y, offsetZ), Vector3f(penX + x + w, penY + y, offsetZ),
                Vector3f(penX + x + w, penY + y + h, offsetZ), Vector3f(penX + x, penY + y + h, offsetZ)};
            TextMeshVertex* quad = vertices + vertexCount;
            for (int k = 0; k < 4; ++k)
                quad[k].position = snap ? Vector3f(Snap(corners[k].x), Snap(corners[k].y), offsetZ) : corners[k];
            // Texture v runs against y, so the two corners at penY + y take the far v edge. For a
            // flipped glyph, exchanging corners 0 and 2 mirrors the image about the other
            // diagonal.
            quad[0].uv = Vector2f(uv.x, uv.y + uv.height);
            quad[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
            quad[2].uv = Vector2f(uv.x + uv.width, uv.y);
            quad[3].uv = Vector2f(uv.x, uv.y);
            if (flipped)
                std::swap(quad[0].uv, quad[2].uv);
            const uint16_t base = static_cast<uint16_t>(vertexCount);
            // The two triangles share the edge between corners 0 and 2 and have the same winding.
            const uint16_t order[6] = {1, 2, 0, 2, 3, 0};
            for (int k = 0; k < 6; ++k)
                indices[indexCount + k] = static_cast<uint16_t>(base + order[k]);
            indexCount += 6;
            penX += advance * characterSize;
            // Rounding the pen after each glyph starts the next one on a whole unit, so fractions
            // of an advance do not add up along the line.
            if (snap)
                penX = Snap(penX);
        }
        vertexCount += 4;
    }
}
