// The GUI's text layout cache: a string laid out in pixels (y down, glyph metrics rounded to
// whole pixels, optional word wrap) with the pen position of every character, kept while its
// inputs match so that the same label costs no layout from frame to frame.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class Font;
class VertexChannelBindings;

class TextMeshGenerator2
{
public:
    // Generators not used for this many rendered frames are dropped by the purge.
    static constexpr int kFramesBeforePurge = 6;
    // An anchor that matches any cached generator.
    static constexpr int kAnyAnchor = 9;

    // The cached layout of the inputs, made when none matches. A null font is the built-in
    // font; size and style overrides count only for dynamic fonts.
    static TextMeshGenerator2& Get(const uint16_t* text, int32_t length, Font* font, int anchor, float wrapWidth,
                                   float tabSize, int fontSize, int fontStyle);
    // Drops every cached generator (fonts changed, level unloaded, quit).
    static void Flush();
    // Once per frame: drops the generators unused for kFramesBeforePurge rendered frames.
    static void PurgeOldTextMeshCaches();
    static size_t GetCacheSize();

    // The laid-out text's rectangle relative to the layout origin.
    const Rectf& GetRect() const { return m_Rect; }
    float GetTextWidth() const { return m_Rect.width; }
    float GetTextHeight() const { return m_Rect.height; }
    // Where the layout origin goes inside rect for the anchor, in whole pixels.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    // The font the layout used (null when there was none).
    Font* GetFont() const;
    const std::vector<Vector2f>& GetCursors() const { return m_Cursors; }
    // Draws the glyph quads with the pass's channels (position and first texture coordinate)
    // and stamps the generator as used.
    void Render(const VertexChannelBindings& channels);

    TextMeshGenerator2(const uint16_t* text, int32_t length, int32_t fontInstanceID, int anchor, float wrapWidth,
                       float tabSize, int fontSize, int fontStyle);

private:
    struct TextVertex
    {
        Vector3f position;
        Vector2f uv;
    };

    bool Matches(const uint16_t* text, int32_t length, int32_t fontInstanceID, int anchor, float wrapWidth,
                 float tabSize, int fontSize, int fontStyle) const;
    void Build();
    void SetQuad(int slot, const Vector3f& position);
    void AlignCharacters(int first, int last, float width);
    void MoveCharacters(int first, int last, const Vector2f& offset);
    int LineHeight(Font* font) const;
    int CompareCursor(int last, int index, const Vector2f& point, float lineHeight) const;

    float m_WrapWidth = 0.0f;
    int m_Anchor = 0;
    float m_TabSize = 16.0f;
    int32_t m_Font = 0;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    Rectf m_Rect;
    std::vector<uint16_t> m_Text;
    std::vector<TextVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<Vector2f> m_Cursors;
    int m_LastUsedFrame = 0;
};
