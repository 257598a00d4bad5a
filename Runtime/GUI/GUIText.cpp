// Laying out, placing and drawing GUI texts.
#include "Runtime/GUI/GUIText.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Lays out a text as glyph quads around an anchor point, draws them through the dynamic vertex
// buffer and reports the screen rectangle they cover. TextLayout is built fresh for each Render
// and GetScreenRect call: it converts the text to UTF-16, measures it, and Generate then writes
// the vertices. Pixel-correct texts are placed in camera pixels and the others in viewport units.
// Render and GetScreenRect work out that placement separately, so a change to one must be repeated
// in the other.
constexpr uint32_t kTextChannels = kShaderChannelsVertex | kShaderChannelsTexCoord0;
// The share of the viewport that one layout unit covers at scale 1. An advance of 20 font units,
// reduced to 2 by the character size of 0.1, covers a tenth of the viewport.
constexpr float kViewportTextScale = 0.05f;

// The order of the members must match kTextChannels, since Generate writes these records straight
// into the buffer chunk.
struct TextVertex
{
    Vector3f position;
    Vector2f uv;
};
static_assert(sizeof(TextVertex) == 20, "text vertices are position and uv without padding");

// The built-in font and its material, looked up once for the whole run.
Font* GetDefaultFont()
{
    // The first result is kept, a failed lookup included.
    static Font* font = GetBuiltinFont("Arial.ttf");
    return font;
}

// Goes from an instance ID to the material through a reference; the result is null when nothing
// resolves, and callers test for that.
Vorix::Material* ResolveMaterial(int32_t instanceID)
{
    PPtr<Vorix::Material> material;
    material.SetInstanceID(instanceID);
    return material;
}

// The text block laid out with y up, the anchor point at the origin: the request a GUI text
// makes of the text layout.
class TextLayout
{
public:
    TextLayout(const GUIText& text, Font& font) : m_Font(font)
    {
        ConvertUTF8ToUTF16(text.GetText(), m_Text);
        m_Alignment = text.GetAlignment();
        m_Anchor = text.GetAnchor();
        // Viewport-placed text is laid out at a tenth of its font size, unless the font is a grid
        // font, which keeps size 1.
        m_CharacterSize = (!text.GetPixelCorrect() && !font.IsGridFont()) ? 0.1f : 1.0f;
        m_LineSpacing = text.GetLineSpacing();
        m_TabWidth = text.GetTabSize() * font.GetTabUnitWidth();
        // Snapping makes sense only where a layout unit stands for a pixel, so it follows the
        // pixel-correct flag.
        m_Snap = text.GetPixelCorrect() && !font.IsGridFont();
        m_FontSize = text.GetFontSize();
        m_FontStyle = text.GetFontStyle();
        // Has to come before Measure and Generate, which read character widths and glyph
        // rectangles from the font.
        m_Font.CacheFontForText(m_Text.data(), static_cast<int>(m_Text.size()));
        Measure();
    }

    // Counts UTF-16 code units, not characters: a character outside the basic plane counts as 2.
    // Render sizes its buffers from this.
    size_t GetLength() const { return m_Text.size(); }
    // The block's centre and extents.
    Vector3f GetCenter() const { return Vector3f(m_X0 + m_MaxWidth * 0.5f, m_Y0 - m_Height * 0.5f, 0.0f); }
    // Half the width and half the height, so the full size is twice these.
    Vector3f GetExtents() const { return Vector3f(m_MaxWidth * 0.5f, m_Height * 0.5f, 0.0f); }

    // Room for 4 vertices and 6 indices per code unit; returns the index count.
    int Generate(TextVertex* vertices, uint16_t* indices) const;

private:
    float LineHeight() const { return m_LineSpacing * m_Font.GetLineSpacing(m_FontSize) * m_CharacterSize; }
    // The advance in font units; callers multiply by the character size themselves.
    float Advance(uint16_t c) const { return m_Font.GetCharacterWidth(c, m_FontSize, m_FontStyle); }
    float NextTabStop(float x) const
    {
        // Without a positive tab width a tab does not move the pen, and the division below is
        // avoided.
        if (m_TabWidth <= 0.0f)
            return x;
        // Goes to the next stop even from a stop: with tab width 16, x 20 gives 32 and x 32 gives
        // 48.
        return m_TabWidth * (std::floor(x / m_TabWidth) + 1.0f);
    }
    float Snap(float v) const { return m_Snap ? std::floor(v + 0.5f) : v; }
    // The width of the line from start, trailing white space left out; next is the first
    // code unit of the following line.
    float LineWidth(size_t start, size_t& next) const;
    // Run once by the constructor; fills in the block's size and its upper left corner, which the
    // getters and Generate rely on.
    void Measure();
    float Kerning(size_t index) const;

    // Held by reference, so the font must outlive the layout.
    Font& m_Font;
    std::vector<uint16_t> m_Text;
    int m_Alignment = 0;
    int m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabWidth = 0.0f;
    bool m_Snap = false;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    float m_MaxWidth = 0.0f;
    float m_Height = 0.0f;
    // The upper left corner of the block relative to the anchor point, with y up.
    float m_X0 = 0.0f;
    float m_Y0 = 0.0f;
};

float TextLayout::LineWidth(size_t start, size_t& next) const
{
    float width = 0.0f;
    // White space is held back here and added only when a visible character follows. With advances
    // of 10 and size 1, "ab " measures 20 and "a b" measures 30.
    float pending = 0.0f;
    size_t i = start;
    for (; i < m_Text.size() && m_Text[i] != '\n'; ++i)
    {
        const uint16_t c = m_Text[i];
        if (c == ' ')
            pending += Advance(c);
        else if (c == '\t')
            pending = NextTabStop(width + pending) - width;
        else
        {
            width += (Advance(c) + pending) * m_CharacterSize;
            pending = 0.0f;
        }
    }
    // Steps over the line feed. When the line ended with the text, this is one past the size,
    // which tells Measure to stop: "ab" gives 3 for a size of 2.
    next = i + 1;
    return width;
}

void TextLayout::Measure()
{
    // An empty text has no lines; a trailing line feed starts one more, empty line.
    int lines = 0;
    for (size_t start = 0; !m_Text.empty();)
    {
        size_t next = 0;
        m_MaxWidth = std::max(m_MaxWidth, LineWidth(start, next));
        ++lines;
        // After "ab" and a line feed, next is 3 and so is the size, so the loop goes round once
        // more and counts the empty second line.
        if (next > m_Text.size())
            break;
        start = next;
    }
    m_Height = LineHeight() * lines;
    // The anchor splits into column and row. Anchor 4 is column 1 and row 1, so a block of 100 by
    // 40 starts at -50 and 20, centred on the origin; row 2 puts the whole block above the origin.
    const int column = m_Anchor % 3;
    const int row = m_Anchor / 3;
    m_X0 = column == 0 ? 0.0f : (column == 1 ? -m_MaxWidth * 0.5f : -m_MaxWidth);
    m_Y0 = row == 0 ? 0.0f : (row == 1 ? m_Height * 0.5f : m_Height);
}

// The adjustment between a character and the one before it, scaled to layout units. The first
// character, and pairs without an entry, get 0.
float TextLayout::Kerning(size_t index) const
{
    Font::KerningValues& kerning = m_Font.GetKerningValues();
    if (kerning.empty() || index == 0)
        return 0.0f;
    // Only the low byte of each code unit enters the key, with its sign extended: 0x0041 stays as
    // it is and 0x00E9 becomes 0xFFE9.
    const auto low = [](uint16_t c) { return static_cast<uint16_t>(static_cast<int8_t>(c & 0xFF)); };
    const auto found = kerning.find({low(m_Text[index - 1]), low(m_Text[index])});
    return found != kerning.end() ? m_CharacterSize * found->second : 0.0f;
}

// Moves a pen through the text and writes four vertices for each code unit, visible or not. Render
// relies on that count when it releases the chunk. Indices are written only for visible
// characters, hence the returned count.
int TextLayout::Generate(TextVertex* vertices, uint16_t* indices) const
{
    int vertexCount = 0;
    int indexCount = 0;
    float x = m_X0;
    float y = m_Y0;
    bool lineStart = true;
    // Four vertices on one point keep the vertex count at four per code unit; no index refers to
    // them.
    const auto emitEmpty = [&](float px, float py) {
        for (int k = 0; k < 4; ++k)
            vertices[vertexCount++] = {Vector3f(Snap(px), Snap(py), 0.0f), Vector2f(0.0f, 0.0f)};
    };
    for (size_t i = 0; i < m_Text.size(); ++i)
    {
        const uint16_t c = m_Text[i];
        // Each line is shifted inside the block as its first character is reached. For a block of
        // 100 and a line of 60, centring moves the pen by 20 and right alignment by 40.
        if (lineStart)
        {
            size_t next = 0;
            const float lineWidth = LineWidth(i, next);
            if (m_Alignment == 1)
                x += (m_MaxWidth - lineWidth) * 0.5f;
            else if (m_Alignment == 2)
                x += m_MaxWidth - lineWidth;
            lineStart = false;
        }
        if (c == ' ')
        {
            emitEmpty(x, y);
            x += Advance(c) * m_CharacterSize;
            continue;
        }
        if (c == '\t')
        {
            // Tab stops count from the block's left edge, not from the start of a shifted line.
            x = m_X0 + NextTabStop(x - m_X0);
            emitEmpty(x, y);
            continue;
        }
        if (c == '\n')
        {
            // With y up, the next line lies lower. The pen returns to the block's edge and
            // lineStart makes the next character apply the alignment again.
            y -= LineHeight();
            emitEmpty(m_X0, y);
            x = m_X0;
            lineStart = true;
            continue;
        }
        Rectf vert;
        Rectf uv;
        bool flipped = false;
        m_Font.GetCharacterRenderInfo(c, m_FontSize, m_FontStyle, vert, uv, flipped);
        vert = Rectf(vert.x * m_CharacterSize, vert.y * m_CharacterSize, vert.width * m_CharacterSize,
                     vert.height * m_CharacterSize);
        // Kerning moves the pen before the quad is placed, so it affects this character and
        // everything after it on the line.
        x += Kerning(i);
        const float left = Snap(x + vert.x);
        const float right = Snap(x + vert.x + vert.width);
        const float bottom = Snap(y + vert.y);
        const float top = Snap(y + vert.y + vert.height);
        Vector2f uvA(uv.x, uv.y + uv.height);
        Vector2f uvC(uv.x + uv.width, uv.y);
        // A flipped glyph is stored transposed in the texture. Exchanging these two opposite
        // corners while the other two stay turns it back.
        if (flipped)
            std::swap(uvA, uvC);
        // Taken before the four vertices are added, so the indices below count from this quad's
        // first corner.
        const uint16_t base = static_cast<uint16_t>(vertexCount);
        vertices[vertexCount++] = {Vector3f(left, bottom, 0.0f), uvA};
        vertices[vertexCount++] = {Vector3f(right, bottom, 0.0f), Vector2f(uv.x + uv.width, uv.y + uv.height)};
        vertices[vertexCount++] = {Vector3f(right, top, 0.0f), uvC};
        vertices[vertexCount++] = {Vector3f(left, top, 0.0f), Vector2f(uv.x, uv.y)};
        // Two triangles that share the diagonal from the lower left to the upper right corner.
        const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                                  uint16_t(base + 2), uint16_t(base + 3), base};
        for (uint16_t index : quad)
            indices[indexCount++] = index;
        x += Advance(c) * m_CharacterSize;
        // Rounding the pen after each character keeps the spacing in whole pixels: an advance of
        // 7.4 from 0 continues at 7.
        if (m_Snap)
            x = std::floor(x + 0.5f);
    }
    return indexCount;
}

struct SavedMatrices
{
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
};

// The view first: setting it resets the world matrix.
void RestoreMatrices(GfxDevice& device, const SavedMatrices& saved)
{
    device.SetViewMatrix(saved.view);
    device.SetWorldMatrix(saved.world);
    device.SetProjectionMatrix(saved.projection);
}

Matrix4x4f TranslateScale(const Vector3f& translation, const Vector3f& scale)
{
    Matrix4x4f matrix;
    matrix.SetTranslateMatrix(translation);
    matrix.Scale(scale);
    return matrix;
}
} // namespace

// The tab size of 4 is counted in the font's tab units, since the layout multiplies it by the
// font's tab unit width.
void GUIText::Reset()
{
    GUIElement::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// Falls back to the built-in font when none is assigned or the reference does not resolve; null
// only when that is missing too.
Font* GUIText::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetDefaultFont();
}

void GUIText::SetFont(PPtr<Font> font)
{
    m_Font = font;
    SetDirty();
}

// Just the material assigned to this text, without the fallbacks that rendering uses; null when
// there is none.
Vorix::Material* GUIText::GetMaterialSet() const
{
    return m_Material;
}

void GUIText::SetMaterial(Vorix::Material* material)
{
    m_Material = material;
    SetDirty();
}

// Finds a pair that can be drawn. After false the outputs may be null or only partly filled and
// must not be used.
bool GUIText::GetFontAndMaterial(Font*& font, Vorix::Material*& material) const
{
    font = m_Font;
    material = m_Material;
    // A font without an assigned material beside it brings its own.
    if (material == nullptr && font != nullptr)
        material = ResolveMaterial(font->GetMaterial().GetInstanceID());
    if (font != nullptr && material != nullptr)
        return true;
    Font* builtin = GetDefaultFont();
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    Vorix::Material* builtinMaterial = ResolveMaterial(builtin->GetMaterial().GetInstanceID());
    // Both built-in parts must load even if only one is needed: with a material assigned but no
    // font, a missing built-in material still ends in false.
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    // Only what is missing is filled in, so an assigned material stays in use with the built-in
    // font.
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
    return true;
}

// Gives scripts a material for this text, looking in turn at the assigned one, the font's, the
// built-in font's and finally the built-in font material asset.
Vorix::Material* GUIText::GetScriptMaterial()
{
    Vorix::Material* material = m_Material;
    if (material == nullptr)
    {
        if (Font* font = m_Font)
            material = ResolveMaterial(font->GetMaterial().GetInstanceID());
        else if (Font* builtin = GetDefaultFont())
        {
            material = ResolveMaterial(builtin->GetMaterial().GetInstanceID());
            if (material == nullptr)
                WarningString("Couldn't load default font material!");
        }
        else
            WarningString("Couldn't load default font!");
    }
    if (material == nullptr)
        material = GetBuiltinMaterial("Font.mat");
    Vorix::Material* instance = Vorix::Material::GetInstantiatedMaterial(material, this, false);
    // Keeping the instance makes Render draw with it and lets the next call start from it instead
    // of from the shared material.
    if (instance != material)
        m_Material = instance;
    return instance;
}

// 1 centres the lines and 2 aligns them right within the block; other values leave them at the
// left. The value is kept in 16 bits.
void GUIText::SetAlignment(int alignment)
{
    m_Alignment = static_cast<int16_t>(alignment);
    SetDirty();
}

// Counts 0 to 8 by rows, three columns each, as Measure splits it.
void GUIText::SetAnchor(int anchor)
{
    m_Anchor = static_cast<int16_t>(anchor);
    SetDirty();
}

void GUIText::SetLineSpacing(float spacing)
{
    m_LineSpacing = spacing;
    SetDirty();
}

void GUIText::SetTabSize(float size)
{
    m_TabSize = size;
    SetDirty();
}

// In pixels in both modes; viewport placement divides it by the size of the camera or window
// rectangle.
void GUIText::SetPixelOffset(const Vector2f& offset)
{
    m_PixelOffset = offset;
    SetDirty();
}

void GUIText::SetFontSize(int size)
{
    m_FontSize = size;
    SetDirty();
}

void GUIText::SetFontStyle(int style)
{
    m_FontStyle = style;
    SetDirty();
}

// Changes more than the placement: the layout's character size and snapping depend on this flag
// too.
void GUIText::SetPixelCorrect(bool pixelCorrect)
{
    m_PixelCorrect = pixelCorrect;
    SetDirty();
}

void GUIText::Render()
{
    Font* font = nullptr;
    Vorix::Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return;
    const TextLayout layout(*this, *font);
    // Four vertices per code unit is the exact number, six indices the upper limit, as white space
    // needs none.
    const int maxVertices = static_cast<int>(layout.GetLength() * 4);
    const int maxIndices = static_cast<int>(layout.GetLength() * 6);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indices = nullptr;
    // Failing here leaves the device untouched, because the matrices are changed only further
    // down.
    if (!vbo.GetChunk(kTextChannels, maxVertices, maxIndices, kDrawIndexedTriangles, &vertexData, &indices))
        return;
    const int indexCount = layout.Generate(static_cast<TextVertex*>(vertexData), indices);
    vbo.ReleaseChunk(maxVertices, indexCount);

    GfxDevice& device = GetGfxDevice();
    const SavedMatrices saved{device.GetWorldMatrix(), device.GetViewMatrix(), device.GetProjectionMatrix()};
    const Rectf r = GetCurrentCameraPixelRect();
    Transform* transform = GetTransformPtr();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f projection;
    if (m_PixelCorrect)
    {
        // One unit is one pixel of the camera's rectangle, with the origin at the lower left.
        projection.SetOrthoMatrix(0.0f, r.width, 0.0f, r.height, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        // GetFont cannot be null at this point: GetFontAndMaterial has succeeded, and both fall
        // back to the same built-in font.
        const float k = 1.0f / GetFont()->GetPixelScale();
        // The position is a fraction of the camera rectangle, and the origin is rounded to a whole
        // pixel to match the snapped glyphs: 0.5 of a width of 801 gives 401.
        const Vector3f origin(std::floor(m_PixelOffset.x + r.width * p.x + 0.5f),
                              std::floor(m_PixelOffset.y + r.height * p.y + 0.5f), 0.0f);
        device.SetViewMatrix(TranslateScale(origin, Vector3f(k, k, 1.0f)));
    }
    else
    {
        // Here the whole camera rectangle is one unit wide and high, so text scales with the view.
        projection.SetOrthoMatrix(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
        // The pixel offset becomes a fraction of the view: 10 pixels at width 800 are 0.0125.
        const Vector3f origin(p.x + m_PixelOffset.x / r.width, p.y + m_PixelOffset.y / r.height, 0.0f);
        device.SetViewMatrix(
            TranslateScale(origin, Vector3f(kViewportTextScale * s.x, kViewportTextScale * s.y, 1.0f)));
    }
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (const VertexChannelBindings* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels);
    }
    RestoreMatrices(device, saved);
}

// Repeats Render's placement on the block's centre and extents instead of on vertices. An empty
// text or a missing font gives an empty rectangle.
Rectf GUIText::GetScreenRect(Component* camera)
{
    Font* font = GetFont();
    if (m_Text.empty() || font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const TextLayout layout(*this, *font);
    const Vector3f c = layout.GetCenter();
    const Vector3f e = layout.GetExtents();
    const Rectf window = GetWindowRect();
    Transform* transform = GetTransformPtr();
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    if (m_PixelCorrect)
    {
        // The pixel-correct case measures against the window rectangle and does not look at the
        // camera.
        const float k = 1.0f / font->GetPixelScale();
        const float x = std::floor(m_PixelOffset.x + window.width * p.x + 0.5f) + c.x * k;
        const float y = std::floor(m_PixelOffset.y + window.height * p.y + 0.5f) + c.y * k;
        return Rectf(x - e.x * k, y - e.y * k, 2.0f * e.x * k, 2.0f * e.y * k);
    }
    const Rectf r = camera != nullptr ? GetCameraPixelRect(*camera) : window;
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float sx = kViewportTextScale * s.x;
    const float sy = kViewportTextScale * s.y;
    // The centre in viewport units: offset, position and the block's own centre, scaled as Render
    // scales the glyphs.
    const float x = m_PixelOffset.x / r.width + p.x + c.x * sx;
    const float y = m_PixelOffset.y / r.height + p.y + c.y * sy;
    // Turns centre and extents into a corner and a size in window pixels. A centre of 0.5 with a
    // scaled extent of 0.1 in a window 800 wide gives x 320 and width 160.
    return Rectf((x - e.x * sx) * window.width, (y - e.y * sy) * window.height, 2.0f * e.x * sx * window.width,
                 2.0f * e.y * sy * window.height);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(GUIText)
