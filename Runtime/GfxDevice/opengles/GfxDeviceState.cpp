// The OpenGL ES device's state cache: construction and invalidation.
#include "Runtime/GfxDevice/opengles/GfxDeviceState.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <GLES/gl.h>

#include <algorithm>
#include <iterator>

namespace
{
const ColorRGBAf kInvalidColor(-1.0f, -1.0f, -1.0f, -1.0f);
}

// Unlike the sentinels, enabled = false is a statement about GL. It holds because
// GfxDeviceState::Invalidate disables GL_TEXTURE_2D on the device's units before calling this; the
// caller also has to clear the unit bits.
void TextureUnitState::Invalidate()
{
    texID = ~0u;
    colorCombiner = ~0u;
    alphaCombiner = ~0u;
    texGen = -1;
    matrix.SetIdentity();
    bias = 1000000.0f;
    identityMatrix = true;
    loadedMatrixValid = false;
    enabled = false;
}

// Value-initialising current zeroes it, so vertices sent before any ImmediateColor call have
// colour and alpha 0.
ImmediateModeGLES::ImmediateModeGLES() : current()
{
    // Room for a full buffer up front: the threshold keeps it from ever growing.
    vertices.reserve(kFlushThreshold + 1);
    for (int quad = 0; quad < kQuadCount; ++quad)
    {
        // Two triangles share the diagonal from first to first + 2 and keep the same winding. Quad
        // 1 starts at vertex 4 and gives 5, 6, 4 and 6, 7, 4. The highest index, 256 * 4 - 1 =
        // 1023, fits in 16 bits.
        const uint16_t first = static_cast<uint16_t>(quad * 4);
        uint16_t* indices = quadIndices + quad * 6;
        indices[0] = first + 1;
        indices[1] = first + 2;
        indices[2] = first;
        indices[3] = first + 2;
        indices[4] = first + 3;
        indices[5] = first;
    }
}

// Makes no GL calls; it only fills the matrices and combiner cache, which have no initialisers in
// the struct.
GfxDeviceState::GfxDeviceState()
{
    for (TextureUnitState& unit : textures)
        unit.matrix.SetIdentity();
    viewMatrix.SetIdentity();
    worldMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    for (auto& unit : texEnv)
        std::fill(std::begin(unit), std::end(unit), -1.0f);
}

// Needs a current GL context and filled graphics caps, because it both forgets cached values and
// issues GL calls.
void GfxDeviceState::Invalidate()
{
    depthFunc = depthWrite = -1;
    blending = srcBlend = destBlend = srcBlendAlpha = destBlendAlpha = -1;
    alphaFunc = -1;
    alphaValue = -1.0f;
    culling = -1;
    normalization = scissor = lighting = -1;
    matDiffuse = matAmbient = matSpecular = matEmissive = ambient = kInvalidColor;
    matShininess = -1.0f;
    colorMaterial = -1;
    offsetFactor = offsetUnits = -1000.0f;
    colorWriteMask = -1;
    color = kInvalidColor;
    loadedModelviewValid = false;
    matrixMode = -1;
    clientActiveTextureUnit = -1;
    arrayBuffer = ~0u;
    for (ClientArrayPointer& array : arrayPointers)
        array = ClientArrayPointer();
    for (auto& unit : texEnv)
        std::fill(std::begin(unit), std::end(unit), -1.0f);
    currentBlend = nullptr;
    currentDepth = nullptr;
    currentRaster = nullptr;

    const int unitCount = GetGraphicsCaps().maxTexUnits;
    for (int unit = 0; unit < kMaxSupportedTextureUnits; ++unit)
    {
        // Selecting a unit the device lacks is a GL error, so GL is told only about existing
        // units, while every cache entry is reset.
        if (unit < unitCount)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
        }
        textures[unit].Invalidate();
    }
    // All units have just been marked disabled, so zero is what RefreshUnitBits would compute for
    // each.
    enabledUnits = 0;
    texGenUnits = 0;
    glActiveTexture(GL_TEXTURE0);
    for (int light = 0; light < kMaxSupportedVertexLights; ++light)
    {
        glDisable(GL_LIGHT0 + light);
        lights[light] = VertexLightState();
    }
    // The lights were reset to enabled = -1, which counts as not off, so every light's bit must be
    // set even though GL has them disabled.
    lightsNotOff = (1u << kMaxSupportedVertexLights) - 1u;
    glDisable(GL_LIGHTING);
    activeTextureUnit = -1;
    glHint(GL_FOG_HINT, GL_NICEST);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);

    // The flags must be cleared before ApplyFrontFace reads them; with none set it selects GL_CW.
    appliedMirror = userBackfaceMode = invertProjectionMatrix = false;
    ApplyFrontFace();

    dynamicVBO.reset();
    viewMatrix.SetIdentity();
    worldMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    for (int i = 0; i < 4; ++i)
        viewport[i] = scissorRect[i] = 0;
}

void GfxDeviceState::ApplyFrontFace()
{
    // Each flag reverses the winding, so two cancel out: mirror alone gives GL_CCW, mirror plus
    // user backface gives GL_CW again.
    const int flags = int(appliedMirror) + int(userBackfaceMode) + int(invertProjectionMatrix);
    glFrontFace(flags % 2 == 0 ? GL_CW : GL_CCW);
}

void GfxDeviceState::SetMatrixMode(unsigned mode)
{
    if (matrixMode == static_cast<int>(mode))
        return;
    glMatrixMode(mode);
    matrixMode = static_cast<int>(mode);
}

// This is the unit that client array calls act on, which GL keeps apart from the one
// glActiveTexture selects. Calling glClientActiveTexture elsewhere would leave the cache stale.
void GfxDeviceState::SetClientActiveUnit(int unit)
{
    if (clientActiveTextureUnit == unit)
        return;
    glClientActiveTexture(GL_TEXTURE0 + unit);
    clientActiveTextureUnit = unit;
}

// Buffer 0 is a real request, meaning client memory, and differs from the unknown value ~0u, so it
// reaches GL after an invalidation.
void GfxDeviceState::BindArrayBuffer(unsigned buffer)
{
    if (arrayBuffer == buffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer = buffer;
}

// GL attaches the buffer bound at this moment to the pointer, so the wanted buffer must be bound
// first. The same offset in another buffer is therefore a different pointer and is sent again.
void GfxDeviceState::SetArrayPointer(int target, int components, unsigned type, int stride, const void* pointer)
{
    if (target < 0 || target >= kVertexTargetCount)
        return;
    ClientArrayPointer& held = arrayPointers[target];
    // An unknown binding (~0u) never matches, as the held buffer of a pointer not yet set.
    if (arrayBuffer != ~0u && held.buffer == arrayBuffer && held.components == components && held.type == type &&
        held.stride == stride && held.pointer == pointer)
        return;
    switch (target)
    {
    case kVertexTargetPosition:
        glVertexPointer(components, type, stride, pointer);
        break;
    case kVertexTargetColor:
        glColorPointer(components, type, stride, pointer);
        break;
    case kVertexTargetNormal:
        // GL takes no component count here, as normals always have three.
        glNormalPointer(type, stride, pointer);
        break;
    default:
        // glTexCoordPointer acts on the client-active unit, so that is selected first. When the
        // cache matches, the function returns earlier and leaves the active unit as it was, so
        // callers can't rely on it being switched.
        SetClientActiveUnit(target - kVertexTargetTexCoord0);
        glTexCoordPointer(components, type, stride, pointer);
        break;
    }
    held = ClientArrayPointer{components, type, stride, pointer, arrayBuffer};
}

// GL may hand out a deleted buffer's name again. Without this, a new buffer with the same name,
// layout and offset would match the cache and its pointer would never be sent.
void GfxDeviceState::ForgetArrayBuffer(unsigned buffer)
{
    if (arrayBuffer == buffer)
        arrayBuffer = ~0u;
    for (ClientArrayPointer& array : arrayPointers)
    {
        if (array.buffer == buffer)
            array = ClientArrayPointer();
    }
}
