// Immediate drawing of a texture as a GUI quad (a nine-slice when borders are given) through a
// material, and the pass set-up the GUI's drawing shares.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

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
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Vorix::Material* material);
