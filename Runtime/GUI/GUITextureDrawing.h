// Immediate drawing of a texture as a GUI quad (a nine-slice when borders are given) through a
// material, the pass set-up the GUI's drawing shares, and the vertex record and nine-slice grid
// the GUI texture component draws with too.
#pragma once

#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class PropertySheet;
class Texture;
class VertexChannelBindings;

namespace Vorix
{
class Material;
}

// Binds the texture as "_MainTex" of the sheet, scaling the texture coordinates of a 2D
// texture that was padded to a power-of-two size on the device.
void BindGUITexture(PropertySheet& sheet, Texture& texture);

// Draws the texture over screenRect (the current projection's units, GUI space with y down),
// sampling sourceRect (texture coordinates); borders in pixels stay unstretched. A null
// material means the shared GUI texture material. A null texture is reported and not drawn.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Vorix::Material* material);

// The interleaved layout of the channels position, colour and first texture coordinate.
struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(GUIVertex) == 24, "GUI vertices are position, colour and uv without padding");

constexpr uint32_t kGUIVertexChannels = kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;
constexpr int kNineSliceVertices = 16;
constexpr int kNineSliceIndices = 54;

// A screen coordinate on the nearest pixel edge, so that textures map texel to pixel.
float SnapToPixel(float value);

// The nine-slice grid: 4 x 4 vertices at the edges xs (columns) and ys (rows) with the texture
// coordinates us and vs, and the kNineSliceIndices indices of its nine cells.
void FillNineSliceGrid(GUIVertex* vertices, uint16_t* indices, const float (&xs)[4], const float (&ys)[4],
                       const float (&us)[4], const float (&vs)[4], ColorRGBA32 color);
