// Enumerations and small records of the graphics device: compare functions, blend factors,
// cull, fog, texture and texgen modes, and the shared blend, depth and raster state objects.
// The enumerations have an int underlying type: values read from files may lie outside them.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <tuple>

enum CompareFunction : int
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendFactor : int
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    // 11-14: the constant colour and constant alpha factors, which this device cannot do.
    kBlendConstantColor,
    kBlendOneMinusConstantColor,
    kBlendConstantAlpha,
    kBlendOneMinusConstantAlpha,
    kBlendFactorCount
};

enum CullMode : int
{
    kCullOff = 0,
    kCullFront,
    kCullBack
};

enum FogMode : int
{
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
    kFogModeCount
};

enum TexGenMode : int
{
    kTexGenDisabled = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal,
    kTexGenModeCount
};

enum TextureDimension : int
{
    kTexDimNone = 0,
    kTexDim1D,
    kTexDim2D,
    kTexDim3D,
    kTexDimCube,
    kTexDimAny
};

enum TextureFilterMode : int
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear
};

enum TextureWrapMode : int
{
    kTexWrapRepeat = 0,
    kTexWrapClamp
};

enum NormalizationMode : int
{
    kNormalizationDisabled = 0,
    kNormalizationFull,
    kNormalizationScale
};

enum ColorMaterialMode : int
{
    kColorMatDisabled = 0,
    kColorMatEmission,
    kColorMatAmbientAndDiffuse
};

enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Depth buffer formats of render textures.
enum DepthBufferFormat : int
{
    kDepthFormatNone = 0,
    kDepthFormat16,
    kDepthFormat24
};

// Primitive kinds of immediate-mode drawing.
enum GfxPrimitiveType : int
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip,
    kPrimitiveQuads,
    kPrimitiveLines
};

// Colour write mask bits: red is bit 3, alpha bit 0.
enum ColorWriteMask : uint8_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15
};

struct BlendStateDesc
{
    BlendFactor srcBlend = kBlendOne;
    BlendFactor dstBlend = kBlendZero;
    BlendFactor srcBlendAlpha = kBlendOne;
    BlendFactor dstBlendAlpha = kBlendZero;
    uint8_t renderTargetWriteMask = kColorWriteAll;
    CompareFunction alphaTest = kFuncDisabled;

    bool operator<(const BlendStateDesc& o) const
    {
        return std::tie(srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, renderTargetWriteMask, alphaTest) <
               std::tie(o.srcBlend, o.dstBlend, o.srcBlendAlpha, o.dstBlendAlpha, o.renderTargetWriteMask, o.alphaTest);
    }
};

struct DepthStateDesc
{
    bool depthWrite = true;
    CompareFunction depthFunc = kFuncLEqual;

    bool operator<(const DepthStateDesc& o) const
    {
        return std::tie(depthWrite, depthFunc) < std::tie(o.depthWrite, o.depthFunc);
    }
};

struct RasterStateDesc
{
    CullMode cullMode = kCullBack;
    int depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    bool operator<(const RasterStateDesc& o) const
    {
        return std::tie(cullMode, depthBias, slopeScaledDepthBias) <
               std::tie(o.cullMode, o.depthBias, o.slopeScaledDepthBias);
    }
};

// Shared state objects: made once per distinct description and kept while the device lives,
// so that passes compare pointers. The GL translations are filled in when they are made.
struct BlendState
{
    BlendStateDesc desc;
    int glAlphaFunc = 0;
};

struct DepthState
{
    DepthStateDesc desc;
    int glDepthFunc = 0;
};

struct RasterState
{
    RasterStateDesc desc;
};

struct GfxFogParams
{
    FogMode mode = kFogDisabled;
    ColorRGBAf color;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// One vertex light: w = 0 in the position makes it directional; a spot angle of -1 means
// it is not a spot light.
struct GfxVertexLight
{
    Vector4f position;
    Vector4f spotDirection;
    ColorRGBAf color;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
};

// The identity and change count of what was last applied to a texture unit or a light, kept
// by the texture-environment and light code so they can skip re-applying the same thing.
struct AppliedKey
{
    uint32_t identity = 0;
    uint32_t changeCount = 0;

    void Clear() { identity = changeCount = 0; }
};

// The texture-combiner set and property sheet last applied to the units, kept by the texture
// combiners so that a pass applied again unchanged costs two comparisons.
struct AppliedCombiners
{
    const void* combiners = nullptr;
    const void* sheet = nullptr;

    void Clear() { combiners = sheet = nullptr; }
};
