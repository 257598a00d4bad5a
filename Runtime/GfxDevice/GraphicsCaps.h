// The one record of graphics capabilities, filled from the OpenGL ES context before the
// device is made and read by textures, render textures, the shader build and cameras.
#pragma once

#include <string>

#include "Runtime/Graphics/TextureFormat.h"

enum
{
    kTexFormatCount = 35,
    kRenderTextureFormatCount = 4,
};

struct GraphicsCaps
{
    GraphicsCaps();

    // The driver's extension list, copied: the pointer GL hands out is not ours to keep.
    std::string glExtensions;

    std::string deviceName;
    std::string vendorName;
    std::string rendererName;
    std::string versionString;
    int vendorID = 0;
    int deviceID = 0;
    int shaderLevel = 6;
    float videoMemoryMB = 24.0f;

    int maxLights = 8;
    int maxAnisotropy = 1;
    int maxTexUnits = 2;
    int maxTextureSize = 1024;
    int maxRenderBufferSize = 1024;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    // When clear, a pass needs both a vertex and a fragment program.
    bool fixedFunctionPassesCanRun = true;
    bool hasVertexPrograms = false;
    bool supportsShadows = false;
    bool hasMultiSample = false;
    bool hasBlendConstantColor = false;
    bool hasSrcDstColorBlend = true;
    bool hasSeparateAlphaBlend = false;
    // Handed to the image decoders when the target texture has a DXT format.
    bool decompressDXTOnLoad = false;
    bool allowsLightCookies = true;
    bool hasMipmappedRenderTextures = false;

    bool supportsTextureFormat[kTexFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];

    bool hasCubeMaps = false;
    bool has3DTextures = false;
    int imageEffectsLevel = 1;
    bool hasRenderToTexture = true;
    // Render textures whose sides are not powers of two.
    bool hasNonPowerOfTwoRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeDepthTextureWithColor = false;
    bool hasNativeShadowMap = false;
    bool supportsRGBM = true;
    bool vertexColorsBGRA = false;
    bool vetoRenderToCubemap = false;
    bool vetoDepthTextureWithColor = false;
};

// The process-wide capabilities record; inline, since draws read it many times each.
inline GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

// Fills the record from the current OpenGL ES context.
void InitGLESCaps(GraphicsCaps& caps);

// Whole-word search of the extension list copied into the process-wide record.
bool HasGLExtension(const char* name);
