// Immediate-mode drawing: vertices collected one by one into fixed-layout records and drawn
// from client arrays when the primitive ends, or earlier once the buffer holds 252 vertices.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceState.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>

namespace
{
// Clamping comes first because converting a float outside 0 to 255 to uint8_t is undefined. The
// cast truncates rather than rounds, so 0.5 becomes 127 and 2.0 becomes 255.
uint8_t ColorByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint8_t>(clamped * 255.0f);
}

// Tells whether the buffer can be cut at this count. Multiples of three keep triangles whole;
// multiples of four keep quads whole, and line pairs too.
bool AtPrimitiveBoundary(GfxPrimitiveType mode, size_t count)
{
    return mode == kPrimitiveTriangles ? count % 3 == 0 : count % 4 == 0;
}
} // namespace

// Only the mode and the collected vertices are reset. The current colour and texture coordinates
// survive, so they may be set before the primitive begins.
void GfxDevice::ImmediateBegin(GfxPrimitiveType type)
{
    ImmediateModeGLES& immediate = m_State->immediate;
    immediate.mode = type;
    immediate.vertices.clear();
}

// Each vertex is a copy of the whole current record, so its colour and texture coordinates must be
// set before this call and carry over to later vertices until changed.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeGLES& immediate = m_State->immediate;
    const size_t count = immediate.vertices.size();
    // Tested before the append. The first count above 251 is 252, which divides by both 3 (84
    // triangles) and 4 (63 quads), so the 253rd vertex triggers the flush in every mode and the
    // buffer never passes 252.
    if (count > ImmediateModeGLES::kFlushThreshold && AtPrimitiveBoundary(immediate.mode, count))
    {
        const GfxPrimitiveType mode = immediate.mode;
        // The flush leaves the current record alone, so the vertex that caused it keeps its colour
        // and texture coordinates.
        ImmediateEnd();
        ImmediateBegin(mode);
    }
    immediate.current.vertex[0] = x;
    immediate.current.vertex[1] = y;
    immediate.current.vertex[2] = z;
    immediate.vertices.push_back(immediate.current);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    uint8_t* color = m_State->immediate.current.color;
    color[0] = ColorByte(r);
    color[1] = ColorByte(g);
    color[2] = ColorByte(b);
    color[3] = ColorByte(a);
}

void GfxDevice::ImmediateTexCoordAll(float s, float t)
{
    for (float* texCoord : m_State->immediate.current.texCoords)
    {
        texCoord[0] = s;
        texCoord[1] = t;
    }
}

void GfxDevice::ImmediateTexCoord(int unit, float s, float t)
{
    // The bound is the size of the record's array, not the device's unit count: coordinates for a
    // unit the device lacks are stored but not sent to GL. A rejected unit leaves the record
    // unchanged.
    if (unit < 0 || unit >= kMaxSupportedTextureUnits)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* texCoord = m_State->immediate.current.texCoords[unit];
    texCoord[0] = s;
    texCoord[1] = t;
}

void GfxDevice::ImmediateEnd()
{
    ImmediateModeGLES& immediate = m_State->immediate;
    // Without this return, DrawImmediateBuffer would form field addresses from the data pointer of
    // an empty vector.
    if (immediate.vertices.empty())
        return;
    DrawImmediateBuffer();
    // The draw enables its arrays directly, without recording them in enabledClientArrays. Turning
    // them off and zeroing that mask keeps the next BindVertexChannelArrays, which switches only
    // differences, in step with GL.
    DisableVertexClientArrays();
    immediate.vertices.clear();
}

void GfxDevice::DrawImmediateBuffer()
{
    ImmediateModeGLES& immediate = m_State->immediate;
    // The arrays point straight into the vector's storage, so it must not be changed or cleared
    // until the draw call has read it. Each pointer is a field of the first record, and the stride
    // steps to the same field of the next.
    const ImmediateVertexGLES* first = immediate.vertices.data();
    const GLsizei stride = sizeof(ImmediateVertexGLES);
    GfxDeviceState& state = *m_State;
    glEnableClientState(GL_VERTEX_ARRAY);
    state.SetArrayPointer(kVertexTargetPosition, 3, GL_FLOAT, stride, first->vertex);
    glEnableClientState(GL_NORMAL_ARRAY);
    state.SetArrayPointer(kVertexTargetNormal, 3, GL_FLOAT, stride, first->normal);
    glEnableClientState(GL_COLOR_ARRAY);
    state.SetArrayPointer(kVertexTargetColor, 4, GL_UNSIGNED_BYTE, stride, first->color);
    const int unitCount = GetGraphicsCaps().maxTexUnits;
    for (int unit = 0; unit < unitCount; ++unit)
    {
        state.SetClientActiveUnit(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        state.SetArrayPointer(kVertexTargetTexCoord0 + unit, 2, GL_FLOAT, stride, first->texCoords[unit]);
    }
    ApplyTextureMatrices();

    const int count = static_cast<int>(immediate.vertices.size());
    int triangles = 0;
    switch (immediate.mode)
    {
    case kPrimitiveTriangles:
        glDrawArrays(GL_TRIANGLES, 0, count);
        // An incomplete triangle at the end is neither drawn nor counted: 7 vertices give 2.
        triangles = count / 3;
        break;
    case kPrimitiveTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        // Each vertex after the second adds a triangle, so 5 vertices give 3; the test keeps 0 or
        // 1 vertices from giving a negative count.
        triangles = count > 2 ? count - 2 : 0;
        break;
    case kPrimitiveQuads:
        // Whole quads only: the indices of a partial quad would reach past the last vertex.
        glDrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, immediate.quadIndices);
        triangles = count / 4 * 2;
        break;
    case kPrimitiveLines:
        glDrawArrays(GL_LINES, 0, count);
        // Lines are entered in the triangle statistic, one per vertex pair.
        triangles = count / 2;
        break;
    default:
        return;
    }
    m_Stats.AddDrawCall(triangles, count, 0, -1);
}
