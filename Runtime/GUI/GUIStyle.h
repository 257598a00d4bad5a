// The native record of a GUI style: the looks of its eight interaction states, its edge
// offsets, font and content arrangement; the choice of state, the measuring of a content (a
// UTF-16 text and an optional image) and the drawing of background, content, text cursor,
// selection and composition underline in GUI space.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class Font;
class Texture;
class Texture2D;
class TextMeshGenerator2;
struct UTF16String;

// The look of one interaction state.
struct GUIStyleLook
{
    PPtr<Texture2D> background;
    ColorRGBAf textTint{0.0f, 0.0f, 0.0f, 1.0f};
};

// Four edge offsets in pixels: border, padding, margin or overflow.
struct GUIEdgeOffsets
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    // The rectangle grown by the offsets.
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - left, r.y - top, r.width + left + right, r.height + top + bottom);
    }
    // The rectangle shrunk by the offsets; nothing clamps a negative size.
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom);
    }
};

class GUIStyle
{
public:
    enum ImagePlacement : int32_t
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3,
    };
    static constexpr float kTabSize = 16.0f;
    // The narrowest a word-wrapped text is measured.
    static constexpr float kMinWrappedWidth = 32.0f;

    // Measuring; valid outside the repaint.
    Vector2f CalcSize(const UTF16String& text, Texture* image) const;
    float CalcHeight(const UTF16String& text, Texture* image, float width) const;
    void CalcMinMaxWidth(const UTF16String& text, Texture* image, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const UTF16String& text, Texture* image, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image, const Vector2f& point) const;

    // Drawing, during the repaint.
    void Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover, bool isActive,
                               bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int firstIndex,
                               int lastIndex, const ColorRGBAf& caretColor, const ColorRGBAf& selectionTint) const;
    void DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image, int index,
                    const ColorRGBAf& caretColor) const;

    // The style's font, else the default GUI font, else the built-in font; null when none loads.
    Font* GetCurrentFont() const;
    const GUIStyleLook& GetStyleLook(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    Rectf ApplyFixedSize(const Rectf& rect) const;
    // The cached layout of the text for the rectangle; null for image-only styles.
    TextMeshGenerator2* GetTextMesh(const Rectf& rect, const UTF16String& text, Texture* image) const;

    GUIStyleLook normal;
    GUIStyleLook hover;
    GUIStyleLook active;
    GUIStyleLook focused;
    GUIStyleLook normalOn;
    GUIStyleLook hoverOn;
    GUIStyleLook activeOn;
    GUIStyleLook focusedOn;
    GUIEdgeOffsets border;
    GUIEdgeOffsets margin;
    GUIEdgeOffsets padding;
    GUIEdgeOffsets overflow;
    PPtr<Font> font;
    int32_t alignment = 0;
    bool wrapWords = false;
    int32_t clipping = 0;
    int32_t imagePlacement = kImageLeft;
    Vector2f contentShift;
    Vector2f clipShift;
    float forcedWidth = 0.0f;
    float forcedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;

private:
    void DrawBackground(const Rectf& rect, const GUIStyleLook& look) const;
    void DrawContent(const Rectf& rect, const UTF16String& text, Texture* image, const GUIStyleLook& look) const;
    void DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color) const;
    // The padded rectangle, clipped and moved by the shifts when the style clips; makes the
    // clipped one the clip rectangle and returns whether it did.
    bool BeginSelectionClip(const Rectf& rect, Rectf& edges, Rectf& savedClip) const;
    void DrawCursorOrSelection(const Rectf& rect, const UTF16String& text, Texture* image, int firstIndex,
                               int lastIndex, const ColorRGBAf& caretColor, const ColorRGBAf& selectionTint) const;
    void DrawComposition(const Rectf& rect, const UTF16String& text, Texture* image, const GUIStyleLook& look,
                         int firstIndex, int lastIndex) const;
    bool OwnFontResolves() const;
};
