// The OpenGL ES device's cache of fixed-function GL state, its shared state objects, the
// immediate-mode buffer and the cached matrices. Sentinels (-1, -1.0, -1000.0) in a cache
// never equal a real request, so the first use after an invalidation always reaches GL.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct TextureUnitState
{
    // -1 (as unsigned) when unknown.
    unsigned texID = ~0u;
    uint32_t colorCombiner = ~0u;
    uint32_t alphaCombiner = ~0u;
    int texGen = -1;
    Matrix4x4f matrix;
    float bias = 1000000.0f;
    bool identityMatrix = true;
    // What GL holds as the unit's texture matrix, when it was loaded from matrix alone (no
    // texture generation folded in); a draw that wants the same one loads nothing.
    Matrix4x4f loadedMatrix;
    bool loadedMatrixValid = false;
    // GL_TEXTURE_2D is enabled on the unit.
    bool enabled = false;

    // The enabled unit generates its coordinates from the object or the eye (not a sphere
    // map, which the device emulates apart, from the normals).
    bool GeneratesTexCoords() const { return enabled && (texGen == kTexGenObject || texGen == kTexGenEyeLinear); }
    bool MapsSphere() const { return enabled && texGen == kTexGenSphereMap; }

    void Invalidate();
};

// One client array's pointer as GL holds it; the array buffer bound when it was set is part of
// it (the pointer is an offset into that buffer, or a client address with buffer 0).
struct ClientArrayPointer
{
    int components = -1;
    unsigned type = 0;
    int stride = -1;
    const void* pointer = nullptr;
    unsigned buffer = ~0u;
};

// The GL_TEXTURE_ENV parameters the texture combiners set, cached per unit.
enum TexEnvParameterIndex
{
    kTexEnvMode,
    kTexEnvCombineRGB,
    kTexEnvCombineAlpha,
    kTexEnvSource0RGB,
    kTexEnvSource1RGB,
    kTexEnvSource2RGB,
    kTexEnvSource0Alpha,
    kTexEnvSource1Alpha,
    kTexEnvSource2Alpha,
    kTexEnvOperand0RGB,
    kTexEnvOperand1RGB,
    kTexEnvOperand2RGB,
    kTexEnvOperand0Alpha,
    kTexEnvOperand1Alpha,
    kTexEnvOperand2Alpha,
    kTexEnvScaleRGB,
    kTexEnvScaleAlpha,
    kTexEnvParameterCount
};

struct VertexLightState
{
    int enabled = -1;
    float attenQuad = -1.0f;
    float spotAngle = -1000.0f;
    // The view the light's position and direction were given under: GL keeps them in eye space.
    Matrix4x4f placedUnderView;
};

// One immediate-mode vertex record (92 bytes, no padding).
struct ImmediateVertexGLES
{
    float vertex[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[kMaxSupportedTextureUnits][2];
};
static_assert(sizeof(ImmediateVertexGLES) == 92, "immediate-mode vertices are 92-byte records");

struct ImmediateModeGLES
{
    enum
    {
        kQuadCount = 256,
        // Vertices beyond this flush the buffer at the next primitive boundary.
        kFlushThreshold = 251
    };

    ImmediateModeGLES();

    std::vector<ImmediateVertexGLES> vertices;
    ImmediateVertexGLES current;
    GfxPrimitiveType mode = kPrimitiveTriangles;
    uint16_t quadIndices[kQuadCount * 6];
};

// Vertex inputs with a client array of their own: position, colour, normal and one texture
// coordinate array per unit.
constexpr int kVertexTargetCount =
    static_cast<int>(kVertexTargetTexCoord0) + static_cast<int>(kMaxSupportedTextureUnits);

struct GfxDeviceState
{
    GfxDeviceState();

    // Writes the sentinels into every cache and puts GL into the matching known state.
    void Invalidate();
    // Clockwise front faces when an even number of the three winding flags is set.
    void ApplyFrontFace();

    // Each of these reaches GL only when GL does not already hold the value.
    void SetMatrixMode(unsigned mode);
    void SetClientActiveUnit(int unit);
    void BindArrayBuffer(unsigned buffer);
    // The pointer of a vertex input's client array (target as in VertexChannelTarget), read
    // from the bound array buffer; texture coordinates go to the unit of the target.
    void SetArrayPointer(int target, int components, unsigned type, int stride, const void* pointer);
    // Nothing cached under the buffer name (its binding, arrays set from it) is trusted again.
    void ForgetArrayBuffer(unsigned buffer);
    // Brings the unit's bits of enabledUnits and texGenUnits up to date with its flags.
    void RefreshUnitBits(int unit)
    {
        const uint32_t bit = 1u << unit;
        enabledUnits = textures[unit].enabled ? enabledUnits | bit : enabledUnits & ~bit;
        texGenUnits = textures[unit].GeneratesTexCoords() ? texGenUnits | bit : texGenUnits & ~bit;
    }

    unsigned framebuffer = 0;
    std::atomic<int> textureIDCounter{0};

    int depthFunc = -1;
    int depthWrite = -1;

    int blending = -1;
    int srcBlend = -1;
    int destBlend = -1;
    int srcBlendAlpha = -1;
    int destBlendAlpha = -1;

    int alphaFunc = -1;
    float alphaValue = -1.0f;

    int culling = -1;

    bool appliedMirror = false;
    bool userBackfaceMode = false;
    bool invertProjectionMatrix = false;

    int normalization = -1;
    int scissor = -1;
    int lighting = -1;

    // What GL holds as the modelview matrix, while known: draws of one world matrix after
    // another load nothing.
    Matrix4x4f loadedModelview;
    bool loadedModelviewValid = false;

    ColorRGBAf matDiffuse;
    ColorRGBAf matAmbient;
    ColorRGBAf matSpecular;
    ColorRGBAf matEmissive;
    ColorRGBAf ambient;
    float matShininess = -1.0f;
    int colorMaterial = -1;

    float offsetFactor = -1000.0f;
    float offsetUnits = -1000.0f;

    int colorWriteMask = -1;
    ColorRGBAf color;

    TextureUnitState textures[kMaxSupportedTextureUnits];
    // One bit per unit that is enabled and per unit whose GeneratesTexCoords() holds, so that
    // all units are asked at once; whatever changes a unit's enabled flag or texgen mode
    // refreshes the unit's bits.
    uint32_t enabledUnits = 0;
    uint32_t texGenUnits = 0;
    int activeTextureUnit = -1;
    VertexLightState lights[kMaxSupportedVertexLights];
    // One bit per light whose enabled flag is not 0: on, or unknown (-1) as after an
    // invalidation; kept with the flags.
    uint32_t lightsNotOff = (1u << kMaxSupportedVertexLights) - 1u;

    std::unique_ptr<DynamicGLESVBO> dynamicVBO;

    int viewport[4] = {};
    int scissorRect[4] = {};

    std::map<BlendStateDesc, std::unique_ptr<BlendState>> blendStates;
    std::map<DepthStateDesc, std::unique_ptr<DepthState>> depthStates;
    std::map<RasterStateDesc, std::unique_ptr<RasterState>> rasterStates;
    const BlendState* currentBlend = nullptr;
    const DepthState* currentDepth = nullptr;
    const RasterState* currentRaster = nullptr;

    ImmediateModeGLES immediate;

    Matrix4x4f viewMatrix;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;

    // Vertex inputs (target bits) whose client arrays the last draw left enabled. It lives with
    // the device rather than the process so that each GL context keeps its own.
    uint32_t enabledClientArrays = 0;

    // What GL holds, while known: the matrix mode (-1 unknown), the client-active texture unit
    // (-1 unknown), the GL_ARRAY_BUFFER binding (~0u unknown), each vertex input's array
    // pointer and each unit's combiner parameters (-1.0, which no enumerant or scale is, unknown).
    int matrixMode = -1;
    int clientActiveTextureUnit = -1;
    unsigned arrayBuffer = ~0u;
    ClientArrayPointer arrayPointers[kVertexTargetCount];
    float texEnv[kMaxSupportedTextureUnits][kTexEnvParameterCount];
};
