// The shader property names and keyword indices that engine code registers at start-up,
// grouped by the owner that uses them, in the engine's registration order: their ids
// are fixed (0 to 20) because nothing registers a name before them.
#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct BuiltinShaderProperties
{
    BuiltinShaderProperties();
    BuiltinShaderProperties(const BuiltinShaderProperties&) = delete;
    BuiltinShaderProperties& operator=(const BuiltinShaderProperties&) = delete;

    // Camera.
    FastPropertyName worldToCamera;
    FastPropertyName cameraToWorld;
    FastPropertyName reflection;
    FastPropertyName cameraDepthTexture;
    FastPropertyName cameraDepthNormalsTexture;
    ShaderKeyword softParticlesOn;
    // Flares.
    FastPropertyName flareTexture;
    // GUI style drawing.
    FastPropertyName guiClipTextureMatrix;
    // GUI texture and image filters.
    FastPropertyName mainTex;
    // Lights.
    ShaderKeyword vertexLightOn;
    // Grab pass.
    FastPropertyName grabTexture;
    // Projectors.
    FastPropertyName projector;
    FastPropertyName projectorDistance;
    FastPropertyName projectorCull;
    FastPropertyName projectorClip;
    // Shader properties.
    FastPropertyName lightMatrix0;
    // Renderer and lightmaps.
    FastPropertyName color;
    FastPropertyName lightmap;
    FastPropertyName lightmapInd;
    FastPropertyName lightmapST;
    FastPropertyName lightmapMatrix;
    ShaderKeyword lightmapOff;
    ShaderKeyword lightmapOn;
    // Halos.
    FastPropertyName haloFalloff;
    // Trees.
    FastPropertyName wind;
};

// Registers the names on first use.
const BuiltinShaderProperties& GetBuiltinShaderProperties();
