// GUI quads through the device's dynamic vertex buffer.
#include "Runtime/GUI/GUITextureDrawing.h"

#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdint>

namespace
{
// Draws a texture into a screen rectangle through the dynamic vertex buffer, as one quad when all
// borders are zero and as a 3 by 3 grid otherwise. DrawGUITexture snaps the edges, fills and
// releases a chunk, binds the texture to the material and then draws the chunk once per usable
// pass. It leaves the device matrices alone, so the caller must have set a projection that suits
// the rectangle. The snapping, grid and binding helpers also serve GUITexture, which supplies its
// own matrices and property sheet.
int MainTexID()
{
    static const int id = [] {
        FastPropertyName name;
        name.Init("_MainTex");
        return name.index;
    }();
    return id;
}

// Here y1 is the bottom edge and takes the source's lower v, while y0 is the top. Vertices 0 and 1
// form the bottom row and 2 and 3 the top, which gives both triangles the same winding as a cell
// of the nine-slice grid.
int FillSingleQuad(GUIVertex* vertices, uint16_t* indices, float x0, float y0, float x1, float y1, const Rectf& source,
                   ColorRGBA32 color)
{
    const float sx = source.x;
    const float sy = source.y;
    const float ex = source.x + source.width;
    const float ey = source.y + source.height;
    vertices[0] = {Vector3f(x0, y1, 0.0f), color, Vector2f(sx, sy)};
    vertices[1] = {Vector3f(x1, y1, 0.0f), color, Vector2f(ex, sy)};
    vertices[2] = {Vector3f(x0, y0, 0.0f), color, Vector2f(sx, ey)};
    vertices[3] = {Vector3f(x1, y0, 0.0f), color, Vector2f(ex, ey)};
    const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = quad[i];
    return 6;
}

// Rows run from the bottom edge (y1, texture v = source bottom) up to the top edge (y0).
int FillNineSlice(GUIVertex* vertices, uint16_t* indices, float x0, float y0, float x1, float y1, const Rectf& source,
                  const Texture& texture, int left, int right, int top, int bottom, ColorRGBA32 color)
{
    const float tw = static_cast<float>(texture.GetDataWidth());
    const float th = static_cast<float>(texture.GetDataHeight());
    // Borders are pixels on screen and texels in the source, hence the division by the texture
    // size for us and vs only. With y0 = 20, y1 = 120, bottom = 10 and top = 5, ys is 120, 110,
    // 25, 20.
    const float xs[4] = {x0, x0 + left, x1 - right, x1};
    const float us[4] = {source.x, source.x + left / tw, source.x + source.width - right / tw, source.x + source.width};
    const float ys[4] = {y1, y1 - bottom, y0 + top, y0};
    const float vs[4] = {source.y, source.y + bottom / th, source.y + source.height - top / th,
                         source.y + source.height};
    FillNineSliceGrid(vertices, indices, xs, ys, us, vs, color);
    return kNineSliceIndices;
}
} // namespace

// Halves round upward, also below zero: 2.5 gives 3 and -2.5 gives -2. Callers snap both edges
// instead of the width, so rectangles that share an edge still meet after snapping.
float SnapToPixel(float value)
{
    return std::floor(value + 0.5f);
}

// Writes 16 vertices and 54 indices, so both buffers must have that room. The row order of ys
// decides which way the grid runs, and vs must follow the same order. A zero border gives cells
// without area but leaves the counts unchanged.
void FillNineSliceGrid(GUIVertex* vertices, uint16_t* indices, const float (&xs)[4], const float (&ys)[4],
                       const float (&us)[4], const float (&vs)[4], ColorRGBA32 color)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = {Vector3f(xs[column], ys[row], 0.0f), color, Vector2f(us[column], vs[row])};
    }
    int count = 0;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // The cell's first corner; i + 4 is the same column one row on. Row 1, column 2 gives
            // i = 6 and the triangles 6, 10, 7 and 7, 10, 11.
            const uint16_t i = static_cast<uint16_t>(row * 4 + column);
            const uint16_t cell[6] = {
                i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 5)};
            for (uint16_t index : cell)
                indices[count++] = index;
        }
    }
}

void BindGUITexture(PropertySheet& sheet, Texture& texture)
{
    TexEnv& env = sheet.SetTexture(MainTexID(), &texture);
    if (texture.GetDimension() != kTexDim2D)
        return;
    const int dataWidth = texture.GetDataWidth();
    const int dataHeight = texture.GetDataHeight();
    // A power of two shares no bits with the number below it: 64 & 63 is 0, but 100 & 99 is 96.
    // Such textures keep the binding made by SetTexture above.
    const bool powerOfTwo = (dataWidth & (dataWidth - 1)) == 0 && (dataHeight & (dataHeight - 1)) == 0;
    if (powerOfTwo)
        return;
    const int skip = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    const int deviceWidth = texture.GetGLWidth() >> skip;
    const int deviceHeight = texture.GetGLHeight() >> skip;
    // Scales coordinates to the part of the device texture that holds image data, at the mip level
    // in use. A data width of 100 in a device width of 128 with skip 1 gives 50 / 64 = 0.78125. If
    // the shift leaves a device size of 0, the factor falls back to 1.
    const float u = deviceWidth != 0 ? float(dataWidth >> skip) / float(deviceWidth) : 1.0f;
    const float v = deviceHeight != 0 ? float(dataHeight >> skip) / float(deviceHeight) : 1.0f;
    env.SetTextureIDAndUVScale(texture.GetTextureID(), u * texture.GetUVScale().x, v * texture.GetUVScale().y);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Vorix::Material* material)
{
    Vorix::Material* shared = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = shared;
    if (material == nullptr)
        return;

    const float x0 = SnapToPixel(screenRect.x);
    const float x1 = SnapToPixel(screenRect.x + screenRect.width);
    const float y0 = SnapToPixel(screenRect.y);
    const float y1 = SnapToPixel(screenRect.y + screenRect.height);
    const bool singleQuad = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indices = nullptr;
    const int maxVertices = singleQuad ? 4 : kNineSliceVertices;
    const int maxIndices = singleQuad ? 6 : kNineSliceIndices;
    if (!vbo.GetChunk(kGUIVertexChannels, maxVertices, maxIndices, kDrawIndexedTriangles, &vertexData, &indices))
        return;
    auto* vertices = static_cast<GUIVertex*>(vertexData);
    const int indexCount = singleQuad ? FillSingleQuad(vertices, indices, x0, y0, x1, y1, sourceRect, color)
                                      : FillNineSlice(vertices, indices, x0, y0, x1, y1, sourceRect, *texture,
                                                      leftBorder, rightBorder, topBorder, bottomBorder, color);
    // The chunk has to be released before DrawChunk can use it.
    vbo.ReleaseChunk(maxVertices, indexCount);

    // This writes into the material's own properties, so the texture stays bound there after the
    // draw. It must precede SetPass, which applies the material for drawing.
    BindGUITexture(material->GetProperties(), *texture);
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (const VertexChannelBindings* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels);
    }
}
