// The state every GUI drawing reads: the three tints, the enabled flag, the default font, the
// current clip rectangle, and the clip texture and GUI materials that hide what falls outside
// that rectangle.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

class Font;
class Texture;
class Texture2D;

namespace Vorix
{
class Material;
}

// One for the process, main thread only. The clip texture and the materials are made on first
// use and kept for the whole run.
struct GUIDrawingState
{
    ColorRGBAf tintColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundTint{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentTint{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t inputEnabled = 1;
    int32_t defaultFontInstanceID = 0;
    // The built-in font once a style had to fall back to it.
    int32_t builtinFontInstanceID = 0;
    Rectf clipRect;
    PPtr<Texture2D> clipTexture;
    PPtr<Vorix::Material> clipMaterial;
    PPtr<Vorix::Material> clipTextMaterial;
    PPtr<Vorix::Material> blitMaterial;
    PPtr<Vorix::Material> textureMaterial;
};

GUIDrawingState& GetGUIDrawingState();

void SetGUIColors(const ColorRGBAf& color, const ColorRGBAf& backgroundTint, const ColorRGBAf& contentTint);
void SetGUIEnabled(bool enabled);
bool IsGUIEnabled();
// Null stands for the built-in font ("Arial.ttf"); the default becomes 0 when that is missing.
void SetDefaultGUIFont(Font* font);
// Makes the rectangle (GUI space) the clip rectangle and publishes the clip texture matrix
// that maps it onto the clip texture's opaque texels.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// Creates and publishes the clip texture on the first call; later calls do nothing.
void SetupGUIClipTexture();
Vorix::Material* GetGUIClipMaterial();
Vorix::Material* GetGUIClipTextMaterial();
Vorix::Material* GetGUIBlitMaterial();
// The material DrawGUITexture uses when given none.
Vorix::Material* GetGUITextureMaterial();
// Draws the texture over the rectangle through the clip material, as a nine-slice with the
// borders (truncated to whole pixels).
void DrawClippedTexture(const Rectf& screenRect, Texture* texture, float left, float right, float top, float bottom,
                        const ColorRGBAf& color);
