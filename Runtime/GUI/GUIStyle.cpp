// GUI style records: state choice, measuring and drawing.
#include "Runtime/GUI/GUIStyle.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUITextureDrawing.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16String.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a style record, a text and an optional image into sizes, cursor positions and draw calls
// in GUI space. Draw and DrawWithTextSelection fix the size, snap the rectangle to pixels, choose
// a look and paint the background first and the content last. Measuring, drawing and cursor
// placement share the text layout from GetTextMesh, so a cursor index and the drawn glyphs refer
// to the same lines. Tints, the enabled flag and the clip rectangle are process-wide GUI state;
// code that changes the clip rectangle or the device matrices puts them back before it returns.
int PropertyID(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Shared edges therefore land on the
// same pixel whatever their sign.
float Round(float value)
{
    return std::floor(value + 0.5f);
}

// A look counts only when its background resolves to a texture; a look with just a text tint is
// passed over by GetStyleLook.
bool Usable(const GUIStyleLook& look)
{
    return look.background.Dereference() != nullptr;
}

// Intersection of two rectangles; width and height not below 0.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give an empty one: spans 0 to 10 and 20 to 30 yield x 20 and
    // width 0, not -10.
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// While the GUI is disabled the alpha is halved and the colour channels stay, so controls fade
// instead of darkening.
ColorRGBAf Dimmed(ColorRGBAf color)
{
    if (!IsGUIEnabled())
        color.a *= 0.5f;
    return color;
}

// Stretches the white texture over the rectangle without borders, so the colour passed in is the
// colour of the fill. The caret, the selection and the composition underline all come through
// here.
void DrawFilledRect(const Rectf& rect, const ColorRGBAf& color)
{
    DrawGUITexture(rect, GetWhiteTexture(), Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, ColorRGBA32(color),
                   GetGUIClipMaterial());
}

// The alignment factors of alignments 0 to 8; others place at the upper left.
Vector2f AlignmentFactors(int alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    // The column picks the horizontal share of free space and the row the vertical one. Alignment
    // 5 has column 2 and row 1, which gives 1.0 and 0.5: right edge, middle height.
    return Vector2f(0.5f * float(alignment % 3), 0.5f * float(alignment / 3));
}
} // namespace

// Asks whether the reference leads to a font now, not whether one was assigned. Callers use it to
// drop the style's size and font style when a fallback font takes over.
bool GUIStyle::OwnFontResolves() const
{
    return font.Dereference() != nullptr;
}

// Tries the sources in order of preference and may return null, which callers have to expect.
Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = font)
        return own;
    GUIDrawingState& state = GetGUIDrawingState();
    if (Font* fallback = PPtr<Font>::FromInstanceID(state.defaultFontInstanceID))
        return fallback;
    // Only the instance ID is remembered, so a built-in font that no longer resolves falls through
    // to a new lookup instead of leaving a stale pointer.
    if (Font* cached = PPtr<Font>::FromInstanceID(state.builtinFontInstanceID))
        return cached;
    Font* builtin = GetBuiltinFont("Arial.ttf");
    if (builtin == nullptr)
    {
        // A failure is not remembered: the next call tries the lookup again and logs again.
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    state.builtinFontInstanceID = builtin->GetInstanceID();
    return builtin;
}

// Later choices override earlier ones: hover, then keyboard focus, then active. The result refers
// to a member of this style, so it lives only as long as the style does.
const GUIStyleLook& GUIStyle::GetStyleLook(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleLook& hoverLook = on ? hoverOn : hover;
    const GUIStyleLook& focusedLook = on ? focusedOn : focused;
    const GUIStyleLook& activeLook = on ? activeOn : active;
    const GUIStyleLook* chosen = nullptr;
    if (isHover && Usable(hoverLook))
        chosen = &hoverLook;
    // Focus without a usable focused look borrows the hover look, even when the pointer is
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (Usable(focusedLook))
            chosen = &focusedLook;
        else if (Usable(hoverLook))
            chosen = &hoverLook;
    }
    // Active needs hover as well: a control held down while the pointer has left it shows its
    // focused or normal look.
    if (isActive && isHover && Usable(activeLook))
        chosen = &activeLook;
    const bool enabled = IsGUIEnabled();
    // For a control that is off, normal is the end of the chain and is returned even without a
    // background.
    if (!on)
    {
        if (!enabled)
            chosen = &normal;
        return chosen != nullptr && Usable(*chosen) ? *chosen : normal;
    }
    // For a control that is on, normalOn replaces a missing choice and also stands for the
    // disabled state. If normalOn has no background either, the plain normal look is used.
    if (!enabled || chosen == nullptr || !Usable(*chosen))
        chosen = &normalOn;
    return Usable(*chosen) ? *chosen : normal;
}

// A forced size of 0 means not forced. Only the size changes, the upper left corner stays: a 100
// by 20 rectangle with a forced width of 50 becomes 50 by 20.
Rectf GUIStyle::ApplyFixedSize(const Rectf& rect) const
{
    Rectf result = rect;
    if (forcedWidth != 0.0f)
        result.width = forcedWidth;
    if (forcedHeight != 0.0f)
        result.height = forcedHeight;
    return result;
}

// The layout every measuring, drawing and cursor method works from. Null comes back only for a
// style that both wraps and shows just the image; a style without wrapping gets a layout in any
// placement.
TextMeshGenerator2* GUIStyle::GetTextMesh(const Rectf& rect, const UTF16String& text, Texture* image) const
{
    Font* current = GetCurrentFont();
    // A wrap width of 0 asks for unwrapped text, so neither the rectangle nor the image matters on
    // this path.
    if (!wrapWords)
        return &TextMeshGenerator2::Get(text.text, text.length, current, alignment, 0.0f, kTabSize, fontSize,
                                        fontStyle);
    if (imagePlacement == kImageOnly)
        return nullptr;
    // Lines break inside the padding, so callers pass the full rectangle and must not remove the
    // padding first.
    const Rectf content = padding.Remove(rect);
    float wrapWidth = content.width;
    if (imagePlacement == kImageLeft && image != nullptr)
    {
        const float iw = float(image->GetDataWidth());
        const float ih = float(image->GetDataHeight());
        if (iw > 0.0f && ih > 0.0f)
        {
            // The image at the left is shrunk to fit but not enlarged, and takes its width from
            // the lines. Content of 200 by 20 with a 40 by 40 image gives scale 0.5, so 20 pixels
            // go to the image and 180 remain for wrapping.
            const float scale = std::clamp(std::min(wrapWidth / iw, content.height / ih), 0.0f, 1.0f);
            wrapWidth -= Round(scale * iw);
        }
    }
    // No room at all (a rectangle narrower than the padding, as when measuring in an empty
    // rectangle) lays the text out unwrapped instead of one glyph per line.
    wrapWidth = std::max(wrapWidth, 0.0f);
    // The style's size and font style belong to its own font; with a fallback font the wrapped
    // layout is requested with 0 for both.
    const bool own = OwnFontResolves();
    return &TextMeshGenerator2::Get(text.text, text.length, current, alignment, wrapWidth, kTabSize, own ? fontSize : 0,
                                    own ? fontStyle : 0);
}

// Without a font the height is 0, which DrawComposition has to guard against when it steps from
// line to line.
float GUIStyle::GetLineHeight() const
{
    Font* current = GetCurrentFont();
    return current != nullptr ? current->GetLineSpacing(fontSize) : 0.0f;
}

void GUIStyle::Draw(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    const Rectf sized = ApplyFixedSize(rect);
    // The edges are rounded, not the size, so rectangles that touch still touch afterwards. An x
    // of 10.4 with width 20.3 has edges 10.4 and 30.7, which become 10 and 31: width 21.
    const float x0 = Round(sized.x);
    const float y0 = Round(sized.y);
    const float x1 = Round(sized.x + sized.width);
    const float y1 = Round(sized.y + sized.height);
    const Rectf snapped(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleLook& look = GetStyleLook(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(snapped, look);
    DrawContent(snapped, text, image, look);
}

void GUIStyle::DrawWithTextSelection(const Rectf& rect, const UTF16String& text, Texture* image, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int firstIndex, int lastIndex, const ColorRGBAf& caretColor,
                                     const ColorRGBAf& selectionTint) const
{
    const Rectf sized = ApplyFixedSize(rect);
    // Position and size are each rounded by themselves here, so x 10.4 with width 20.3 becomes 10
    // and 20.
    const Rectf rounded(Round(sized.x), Round(sized.y), Round(sized.width), Round(sized.height));
    const GUIStyleLook& look = GetStyleLook(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(rounded, look);
    // Caret, selection and underline appear only with keyboard focus. They are painted between
    // background and content, so the glyphs stay on top of the selection fill.
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawComposition(rounded, text, image, look, firstIndex, lastIndex);
            // The range has been underlined; collapsing it to its end makes the next call draw a
            // caret there instead of a selection.
            firstIndex = lastIndex;
        }
        DrawCursorOrSelection(rounded, text, image, firstIndex, lastIndex, caretColor, selectionTint);
    }
    DrawContent(rounded, text, image, look);
}

// Draws the caret alone, and nothing while the GUI is disabled. The rectangle is used as given,
// without the forced size or the rounding that the Draw methods apply.
void GUIStyle::DrawCursor(const Rectf& rect, const UTF16String& text, Texture* image, int index,
                          const ColorRGBAf& caretColor) const
{
    if (!IsGUIEnabled())
        return;
    // GetCursorPixelPosition adds clipShift; taking it off again leaves the position moved by
    // contentShift alone, which is where DrawContent puts the text.
    const Vector2f p = GetCursorPixelPosition(rect, text, image, index) - clipShift;
    DrawFilledRect(Rectf(p.x, p.y, 1.0f, GetLineHeight()), caretColor * GetGUIDrawingState().tintColor);
}

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleLook& look) const
{
    Texture2D* background = look.background;
    if (background == nullptr)
        return;
    const GUIDrawingState& state = GetGUIDrawingState();
    // The background ignores contentTint, and the content ignores backgroundTint; tintColor
    // applies to both.
    const ColorRGBAf color = Dimmed(state.tintColor * state.backgroundTint);
    // The overflow lets the background reach beyond the control's rectangle without moving the
    // content, which is laid out from the rectangle itself.
    DrawClippedTexture(overflow.Add(rect), background, float(border.left), float(border.right), float(border.top),
                       float(border.bottom), color);
}

// Works in a fixed order: measure the text, fit the image into what is left, add both up to one
// block, align the block, place the two parts, then clip and draw. Each step reads the sizes left
// by the one before.
void GUIStyle::DrawContent(const Rectf& rect, const UTF16String& text, Texture* image, const GUIStyleLook& look) const
{
    const Rectf content = padding.Remove(rect);
    const float cw = content.width;
    const float ch = content.height;

    TextMeshGenerator2* generator = nullptr;
    float tw = 0.0f;
    float th = 0.0f;
    if (imagePlacement != kImageOnly && text.length > 0)
    {
        generator = GetTextMesh(rect, text, image);
        if (generator != nullptr)
        {
            tw = generator->GetTextWidth();
            th = generator->GetTextHeight();
        }
    }
    float iw = 0.0f;
    float ih = 0.0f;
    if (image != nullptr && imagePlacement != kTextOnly)
    {
        iw = float(image->GetDataWidth());
        ih = float(image->GetDataHeight());
    }

    float totalW = 0.0f;
    float totalH = 0.0f;
    float scale = 1.0f;
    // An image without width or height is not scaled, which keeps the divisions below away from 0.
    const bool scales = iw > 0.0f && ih > 0.0f;
    switch (imagePlacement)
    {
    case kImageLeft:
        // The image gets the width the text leaves over. Content 100 by 20, text 60 wide and an
        // image of 80 by 40 give scale 0.5, so the image becomes 40 by 20. Text wider than the
        // content brings the scale to 0 and the image disappears.
        if (scales)
            scale = std::clamp(std::min((cw - tw) / iw, ch / ih), 0.0f, 1.0f);
        break;
    case kImageAbove:
        // Stacked placement shares the height instead: the image may use the full width but only
        // the height left above the text.
        if (scales)
            scale = std::clamp(std::min(cw / iw, (ch - th) / ih), 0.0f, 1.0f);
        break;
    case kImageOnly:
        if (scales)
            scale = std::min(std::min(cw / iw, ch / ih), 1.0f);
        break;
    default:
        break;
    }
    if (scales)
    {
        // Whole pixel sizes must be settled before the totals, or the alignment below would work
        // with a block of another size than the one drawn.
        iw = Round(scale * iw);
        ih = Round(scale * ih);
    }
    switch (imagePlacement)
    {
    case kImageLeft:
        totalW = iw + tw;
        totalH = std::max(ih, th);
        break;
    case kImageAbove:
        totalW = std::max(iw, tw);
        totalH = ih + th;
        break;
    case kImageOnly:
        totalW = iw;
        totalH = ih;
        break;
    case kTextOnly:
        totalW = tw;
        totalH = th;
        break;
    default:
        break;
    }

    const Vector2f factors = AlignmentFactors(alignment);
    // The free space may be negative. With width 100 and factor 0.5, a block of 40 starts 30
    // pixels in, and a block of 120 starts 10 pixels before the content, overhanging both sides
    // equally.
    const float x = std::floor(content.x + (cw - totalW) * factors.x + contentShift.x + 0.5f);
    const float y = std::floor(content.y + (ch - totalH) * factors.y + contentShift.y + 0.5f);

    const GUIDrawingState& state = GetGUIDrawingState();
    // Only the text takes the look's own tint; the image keeps its colours apart from the shared
    // tints.
    const ColorRGBAf textColor = Dimmed(look.textTint * state.tintColor * state.contentTint);
    const ColorRGBAf imageColor = Dimmed(state.tintColor * state.contentTint);

    Rectf imageRect;
    Rectf textRect;
    switch (imagePlacement)
    {
    case kImageLeft:
        imageRect = Rectf(x, y + (totalH - ih) * 0.5f, iw, ih);
        // Beside an image the text starts one pixel further right; without one it starts at the
        // block's edge. The shorter of the two parts is centred on the height of the taller.
        textRect = Rectf(iw > 0.0f ? x + iw + 1.0f : x, y + (totalH - th) * 0.5f, tw, th);
        break;
    case kImageAbove:
        imageRect = Rectf(std::floor(x + (totalW - iw) * 0.5f + 0.5f), y, iw, ih);
        textRect = Rectf(std::floor(x + (totalW - tw) * 0.5f + 0.5f), y + ih, tw, th);
        break;
    case kImageOnly:
        imageRect = Rectf(std::floor(x + (totalW - iw) * 0.5f + 0.5f), y, iw, ih);
        break;
    case kTextOnly:
        textRect = Rectf(x, y, tw, th);
        break;
    default:
        break;
    }

    // The clip rectangle is touched only when the style asks for clipping and the block is larger
    // than the content area.
    const bool clips = clipping != 0 && (totalW > cw || totalH > ch);
    const Rectf savedClip = GetGUIClipRect();
    if (clips)
    {
        const Rectf shifted(content.x + contentShift.x + clipShift.x, content.y + contentShift.y + clipShift.y, cw, ch);
        // Intersecting with the current clip means the style can narrow an enclosing clip but not
        // widen it.
        SetGUIClipRect(Intersect(shifted, savedClip));
    }
    if (generator != nullptr && textRect.width > 0.0f)
        DrawText(textRect, *generator, textColor);
    if (image != nullptr && imageRect.width > 0.0f)
        DrawClippedTexture(imageRect, image, 0.0f, 0.0f, 0.0f, 0.0f, imageColor);
    // The clip rectangle is shared by all GUI drawing, so leaving the narrowed one in place would
    // cut off later controls.
    if (clips)
        SetGUIClipRect(savedClip);
}

// Renders a finished layout through the shared text material. Without that material it returns
// before any device state has changed.
void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color) const
{
    Font* current = GetCurrentFont();
    Vorix::Material* material = GetGUIClipTextMaterial();
    if (material == nullptr)
        return;
    // The property indices are looked up at the first text drawn and kept for the rest of the run.
    static const int colorID = PropertyID("_Color");
    static const int mainTexID = PropertyID("_MainTex");
    PropertySheet& sheet = material->GetProperties();
    sheet.SetVector(colorID, Vector4f(color.r, color.g, color.b, color.a));
    if (current != nullptr)
    {
        // A font that offers no texture itself falls back to the main texture of its material.
        Texture* fontTexture = current->GetTexture();
        if (fontTexture == nullptr)
        {
            if (auto* fontMaterial =
                    PPtr<Vorix::Material>::FromInstanceID(current->GetMaterial().GetInstanceID()).Dereference())
                fontTexture = fontMaterial->GetTexture(mainTexID);
        }
        sheet.SetTexture(mainTexID, fontTexture);
    }

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Vector2f offset = generator.GetTextOffset(textRect);
    Font* layoutFont = generator.GetFont();
    const float pixelScale = layoutFont != nullptr ? layoutFont->GetPixelScale() : 1.0f;
    // The layout is in font pixels, so it is scaled back to GUI units: a pixel scale of 2 draws at
    // 0.5. A missing font or a scale of 0 counts as 1.
    const float inverse = pixelScale != 0.0f ? 1.0f / pixelScale : 1.0f;
    Matrix4x4f view;
    view.SetScaleMatrix(Vector3f(inverse, inverse, 1.0f));
    view.SetPosition(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        // A pass that yields no channel bindings is skipped, not treated as an error.
        if (const VertexChannelBindings* channels = material->SetPass(pass))
            generator.Render(*channels);
    }
    // The view goes back first, because setting it resets the world matrix.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

bool GUIStyle::BeginSelectionClip(const Rectf& rect, Rectf& edges, Rectf& savedClip) const
{
    edges = padding.Remove(rect);
    // Without clipping, edges stays the plain padded rectangle and savedClip is not written, so
    // callers may restore the clip only when this returned true.
    if (clipping == 0)
        return false;
    savedClip = GetGUIClipRect();
    edges = Intersect(edges, savedClip);
    edges.x += contentShift.x + clipShift.x;
    edges.y += contentShift.y + clipShift.y;
    SetGUIClipRect(edges);
    return true;
}

void GUIStyle::DrawCursorOrSelection(const Rectf& rect, const UTF16String& text, Texture* image, int firstIndex,
                                     int lastIndex, const ColorRGBAf& caretColor, const ColorRGBAf& selectionTint) const
{
    if (!IsGUIEnabled())
        return;
    const ColorRGBAf& tint = GetGUIDrawingState().tintColor;
    const float lineHeight = GetLineHeight();
    // Equal indices mean a caret. It is drawn and done before the selection clip is set, so this
    // return has nothing to restore.
    if (firstIndex == lastIndex)
    {
        Vector2f p = GetCursorPixelPosition(rect, text, image, firstIndex) - clipShift;
        // A cursor after the last character of a text that fills the rectangle stays inside.
        if (firstIndex == text.length && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        DrawFilledRect(Rectf(p.x, p.y, 1.0f, lineHeight), caretColor * tint);
        return;
    }
    Rectf edges;
    Rectf savedClip;
    const bool clipped = BeginSelectionClip(rect, edges, savedClip);
    const ColorRGBAf color = selectionTint * tint;
    // Ordering the indices makes a selection dragged backwards, 7 to 3, look the same as 3 to 7.
    const Vector2f p1 = GetCursorPixelPosition(rect, text, image, std::min(firstIndex, lastIndex)) - clipShift;
    const Vector2f p2 = GetCursorPixelPosition(rect, text, image, std::max(firstIndex, lastIndex)) - clipShift;
    const float left = edges.x;
    const float right = edges.x + edges.width;
    // Both ends at the same height means a single line, filled with one rectangle that is a pixel
    // wider than the distance.
    if (p1.y == p2.y)
        DrawFilledRect(Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight), color);
    else
    {
        DrawFilledRect(Rectf(p1.x, p1.y, right - p1.x, lineHeight), color);
        // The whole lines between the first and the last in one rectangle. With line height 15,
        // p1.y 0 and p2.y 45, it starts at 15 and is 30 high, two lines; for neighbouring lines
        // its height is 0.
        DrawFilledRect(Rectf(left, p1.y + lineHeight, edges.width, p2.y - p1.y - lineHeight), color);
        // A selection ending right at the start of a line paints nothing there, instead of a one
        // pixel sliver.
        if (p2.x != left)
            DrawFilledRect(Rectf(left, p2.y, p2.x - left + 1.0f, lineHeight), color);
    }
    if (clipped)
        SetGUIClipRect(savedClip);
}

// Underlines the range line by line in the text's colour, under the same clip as a selection. It
// does nothing while the GUI is disabled, so the colour needs no dimming.
void GUIStyle::DrawComposition(const Rectf& rect, const UTF16String& text, Texture* image, const GUIStyleLook& look,
                               int firstIndex, int lastIndex) const
{
    if (!IsGUIEnabled())
        return;
    Rectf edges;
    Rectf savedClip;
    const bool clipped = BeginSelectionClip(rect, edges, savedClip);
    const GUIDrawingState& state = GetGUIDrawingState();
    const ColorRGBAf color = look.textTint * state.tintColor * state.contentTint;
    const float lineHeight = GetLineHeight();
    const float thickness = std::max(1.0f, 0.03f * lineHeight);
    // The line sits slightly above the bottom of the text line. At line height 20 the thickness is
    // 1 and the offset 18; from about 34 upwards the thickness grows with the font.
    const float below = 0.95f * lineHeight - thickness;
    const Vector2f p1 = GetCursorPixelPosition(rect, text, image, std::min(firstIndex, lastIndex)) - clipShift;
    const Vector2f p2 = GetCursorPixelPosition(rect, text, image, std::max(firstIndex, lastIndex)) - clipShift;
    const float left = edges.x;
    const float right = edges.x + edges.width;
    float x = p1.x;
    float y = p1.y;
    // Each line up to the right edge, the last one up to the end of the composition; a line
    // height of 0 cannot advance, so the walk stops there.
    while (y < p2.y - 0.01f && lineHeight > 0.0f)
    {
        DrawFilledRect(Rectf(x, y + below, right - x + 1.0f, thickness), color);
        y += std::ceil(lineHeight);
        // Only the first line starts at the composition; those after it start at the left edge.
        x = left;
    }
    // Also the only stroke when the range lies on one line, since x and y are then still those of
    // its start.
    DrawFilledRect(Rectf(x, y + below, p2.x - x + 1.0f, thickness), color);
    if (clipped)
        SetGUIClipRect(savedClip);
}

Vector2f GUIStyle::CalcSize(const UTF16String& text, Texture* image) const
{
    // With both sizes forced the content cannot matter, so no text is laid out.
    if (forcedWidth != 0.0f && forcedHeight != 0.0f)
        return Vector2f(forcedWidth, forcedHeight);
    float tw = 0.0f;
    float th = 0.0f;
    if (text.length > 0 && imagePlacement != kImageOnly)
    {
        // The empty rectangle leaves no wrap width, so even a wrapping style is measured with its
        // text unwrapped.
        if (TextMeshGenerator2* generator = GetTextMesh(Rectf(), text, image))
        {
            tw = generator->GetTextWidth();
            th = generator->GetTextHeight();
        }
    }
    float iw = 0.0f;
    float ih = 0.0f;
    if (image != nullptr && imagePlacement != kTextOnly)
    {
        iw = float(image->GetDataWidth());
        ih = float(image->GetDataHeight());
    }
    Vector2f size(0.0f, 0.0f);
    switch (imagePlacement)
    {
    case kImageLeft:
        size = Vector2f(tw + iw, std::max(th, ih));
        break;
    case kImageAbove:
        size = Vector2f(std::max(tw, iw), th + ih);
        break;
    case kImageOnly:
        size = Vector2f(iw, ih);
        break;
    case kTextOnly:
        size = Vector2f(tw, th);
        break;
    default:
        break;
    }
    // Nothing to show still takes one empty line.
    if (image == nullptr && text.length == 0 && imagePlacement != kImageOnly)
        size.y = GetLineHeight();
    // A forced size replaces the padding too: content 40 with 4 pixels on each side gives 48, but
    // a forced width of 30 gives 30.
    size.x = forcedWidth != 0.0f ? forcedWidth : float(padding.left + padding.right) + size.x;
    size.y = forcedHeight != 0.0f ? forcedHeight : float(padding.top + padding.bottom) + size.y;
    return size;
}

float GUIStyle::CalcHeight(const UTF16String& text, Texture* image, float width) const
{
    if (forcedHeight != 0.0f)
        return forcedHeight;
    float th = 0.0f;
    // The width includes the padding, which GetTextMesh removes. The height of 1000 matters only
    // for an image at the left, whose scale is also limited by the content height.
    if (TextMeshGenerator2* generator = GetTextMesh(Rectf(0.0f, 0.0f, width, 1000.0f), text, image))
        th = generator->GetTextHeight();
    // The image counts with its full height here, whatever scale drawing may give it later.
    const float ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    float height = 0.0f;
    switch (imagePlacement)
    {
    case kImageLeft:
        height = std::max(th, ih);
        break;
    case kImageAbove:
        height = th + ih;
        break;
    case kImageOnly:
        height = ih;
        break;
    case kTextOnly:
        height = th;
        break;
    default:
        break;
    }
    return height + float(padding.top + padding.bottom);
}

// Gives the range a layout may choose a width from. A wrapped text of 100 beside an image of 16,
// with padding 4 and 4, gives 32 + 16 + 8 = 56 as minimum and 124 as maximum.
void GUIStyle::CalcMinMaxWidth(const UTF16String& text, Texture* image, float& minWidth, float& maxWidth) const
{
    if (forcedWidth != 0.0f)
    {
        minWidth = maxWidth = forcedWidth;
        return;
    }
    const bool own = OwnFontResolves();
    const TextMeshGenerator2& generator = TextMeshGenerator2::Get(
        text.text, text.length, GetCurrentFont(), alignment, 0.0f, kTabSize, own ? fontSize : 0, own ? fontStyle : 0);
    const float w = generator.GetTextWidth();
    maxWidth = w;
    // Wrapped text may shrink to 32 pixels but is not widened to it: a text of 20 keeps a minimum
    // of 20.
    minWidth = wrapWords ? std::min(w, kMinWrappedWidth) : w;
    if (image != nullptr)
    {
        const float iw = float(image->GetDataWidth());
        switch (imagePlacement)
        {
        case kImageAbove:
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
            break;
        case kImageOnly:
            minWidth = maxWidth = iw;
            break;
        case kImageLeft:
            minWidth += iw;
            maxWidth += iw;
            break;
        default:
            break;
        }
    }
    const float horizontal = float(padding.left + padding.right);
    minWidth += horizontal;
    maxWidth += horizontal;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const UTF16String& text, Texture* image, int index) const
{
    TextMeshGenerator2* generator = GetTextMesh(rect, text, image);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    // The result carries both shifts. The drawing methods take clipShift off again, and
    // GetCursorStringIndex undoes both, so a change here must be made there too.
    return generator->GetCursorPosition(padding.Remove(rect), index) + contentShift + clipShift;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const UTF16String& text, Texture* image,
                                   const Vector2f& point) const
{
    TextMeshGenerator2* generator = GetTextMesh(rect, text, image);
    if (generator == nullptr)
        return 0;
    // The inverse of GetCursorPixelPosition: the shifts are removed from the point before the
    // layout searches for the nearest index. Without a layout the index is 0.
    return generator->GetCursorIndexAtPosition(padding.Remove(rect), point - contentShift - clipShift);
}
