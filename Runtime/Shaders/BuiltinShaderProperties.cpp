// Registration of the engine's built-in property names and keywords, in the order that
// gives each its fixed id.
#include "Runtime/Shaders/BuiltinShaderProperties.h"

// Registers the engine's own shader property names and fetches its keywords, once, when
// GetBuiltinShaderProperties is first called. FastPropertyName numbers names in order of first
// registration, so the sequence of Init calls decides the ids: starting from an empty map,
// _WorldToCamera gets 0, _MainTex 7 and _Wind 20. Inserting, removing or moving a name shifts the
// ids of those after it.
BuiltinShaderProperties::BuiltinShaderProperties()
{
    worldToCamera.Init("_WorldToCamera");
    cameraToWorld.Init("_CameraToWorld");
    reflection.Init("_Reflection");
    cameraDepthTexture.Init("_CameraDepthTexture");
    cameraDepthNormalsTexture.Init("_CameraDepthNormalsTexture");
    softParticlesOn = ShaderKeywordFromName("SOFTPARTICLES_ON");
    flareTexture.Init("_FlareTexture");
    guiClipTextureMatrix.Init("_GUIClipTextureMatrix");
    mainTex.Init("_MainTex");
    vertexLightOn = ShaderKeywordFromName("VERTEXLIGHT_ON");
    grabTexture.Init("_GrabTexture");
    projector.Init("_Projector");
    projectorDistance.Init("_ProjectorDistance");
    projectorCull.Init("_ProjectorCull");
    projectorClip.Init("_ProjectorClip");
    lightMatrix0.Init("_LightMatrix0");
    color.Init("_Color");
    lightmap.Init("vorix_Lightmap");
    lightmapInd.Init("vorix_LightmapInd");
    lightmapST.Init("vorix_LightmapST");
    lightmapMatrix.Init("vorix_LightmapMatrix");
    lightmapOff = ShaderKeywordFromName("LIGHTMAP_OFF");
    lightmapOn = ShaderKeywordFromName("LIGHTMAP_ON");
    haloFalloff.Init("_HaloFalloff");
    wind.Init("_Wind");
}

const BuiltinShaderProperties& GetBuiltinShaderProperties()
{
    // Threads that arrive during the first call wait here until the registration is complete.
    static const BuiltinShaderProperties properties;
    return properties;
}
