// Capabilities read from the OpenGL ES 1.1 context: strings, limits and extensions.
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Platform/Host/GLESExtensions.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace
{
// glGetString returns null on failure, and building a std::string from null is undefined, so
// failure becomes an empty string.
std::string GetGLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Queries a limit, keeping the default when the driver leaves the value alone (an unknown
// query only raises an error, which is taken off the queue here).
int QueryLimit(GLenum name, int fallback)
{
    GLint value = fallback;
    glGetIntegerv(name, &value);
    // The loop empties the whole error queue, so errors left by earlier GL calls are discarded as
    // well.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return value;
}

// Reads the saved extension string, so glExtensions must be filled before any call.
bool Listed(const GraphicsCaps& caps, const char* name)
{
    return GLESExtensions::IsInList(caps.glExtensions.c_str(), name);
}

// hasAnisoFilter must already be decided, because it controls whether the anisotropy limit is
// queried.
void InitLimits(GraphicsCaps& caps)
{
    const int units = QueryLimit(GL_MAX_TEXTURE_UNITS, 2);
    // Keeps the count within 1 to 8: a driver reporting 12 gives 8, and one reporting 0 gives 1.
    // DrawImmediateBuffer indexes the eight texture coordinate pairs of a vertex up to this count
    // with no check of its own, so raising the cap means enlarging that array.
    caps.maxTexUnits = units > 8 ? 8 : (units <= 0 ? 1 : units);
    caps.maxTextureSize = QueryLimit(GL_MAX_TEXTURE_SIZE, 1024);
    caps.maxRenderBufferSize = QueryLimit(GL_MAX_RENDERBUFFER_SIZE_OES, 1024);
    caps.maxLights = 8;
    caps.maxAnisotropy = 1;
    // The query is defined only by the extension; without it the limit stays 1, meaning no
    // anisotropic filtering.
    if (caps.hasAnisoFilter)
    {
        GLfloat maxAnisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        // Fractions are dropped, and anything below 1 is raised to 1.
        caps.maxAnisotropy = maxAnisotropy >= 1.0f ? static_cast<int>(maxAnisotropy) : 1;
    }
}

void InitTextureFormats(GraphicsCaps& caps)
{
    const bool s3tc = Listed(caps, "GL_EXT_texture_compression_s3tc");
    const bool pvrtc = Listed(caps, "GL_IMG_texture_compression_pvrtc");
    caps.supportsTextureFormat[kTexFormatARGB32] = false;
    caps.supportsTextureFormat[8] = false;
    caps.supportsTextureFormat[9] = false;
    // DXT1 has an extension of its own, so a device may support it without DXT3 and DXT5, which
    // need the full S3TC extension.
    caps.supportsTextureFormat[kTexFormatDXT1] = s3tc || Listed(caps, "GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[kTexFormatDXT3] = s3tc;
    caps.supportsTextureFormat[kTexFormatDXT5] = s3tc;
    // Covers every format value between the two ends, so the PVRTC formats must stay consecutive
    // in the enum.
    for (int format = kTexFormatPVRTC_RGB2; format <= kTexFormatPVRTC_RGBA4; ++format)
        caps.supportsTextureFormat[format] = pvrtc;
    caps.supportsTextureFormat[kTexFormatETC_RGB4] = Listed(caps, "GL_OES_compressed_ETC1_RGB8_texture");
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[1] = true;
    caps.supportsRenderTextureFormat[2] = false;
    caps.supportsRenderTextureFormat[3] = false;
}

// The flags that describe what a fixed-function OpenGL ES 1.1 device can and cannot do.
void InitFixedFlags(GraphicsCaps& caps)
{
    // These are constants with no query behind them, and none depends on or overwrites what the
    // other steps fill in.
    caps.shaderLevel = 6;
    caps.videoMemoryMB = 24.0f;
    caps.hasVertexPrograms = false;
    caps.supportsShadows = false;
    caps.hasBlendConstantColor = false;
    caps.hasSrcDstColorBlend = true;
    caps.hasSeparateAlphaBlend = false;
    caps.decompressDXTOnLoad = false;
    caps.allowsLightCookies = true;
    caps.hasMipmappedRenderTextures = false;
    caps.hasCubeMaps = false;
    caps.has3DTextures = false;
    caps.imageEffectsLevel = 1;
    caps.hasRenderToCubemap = false;
    caps.hasNativeDepthTexture = false;
    caps.hasNativeDepthTextureWithColor = false;
    caps.hasNativeShadowMap = false;
    caps.supportsRGBM = false;
    caps.vertexColorsBGRA = false;
    caps.vetoRenderToCubemap = false;
    caps.vetoDepthTextureWithColor = false;
}
} // namespace

// Needs a current GL context, since the strings and limits come from the driver. The order of the
// steps matters: extension string, then the flags derived from it, then the limits.
void InitGLESCaps(GraphicsCaps& caps)
{
    // Comes first because every Listed call below searches this string.
    caps.glExtensions = GetGLString(GL_EXTENSIONS);
    // The device name is the API; vendor, renderer and version are the driver's own.
    caps.deviceName = "OpenGLES";
    caps.vendorName = GetGLString(GL_VENDOR);
    caps.rendererName = GetGLString(GL_RENDERER);
    caps.versionString = GetGLString(GL_VERSION);
    // GL identifies the vendor and renderer by strings only, so the numeric ids stay 0.
    caps.vendorID = 0;
    caps.deviceID = 0;

    // Must be set before InitLimits, which reads it.
    caps.hasAnisoFilter = Listed(caps, "GL_EXT_texture_filter_anisotropic");
    caps.hasMipLevelBias = Listed(caps, "GL_EXT_texture_lod_bias");
    caps.hasRenderToTexture = Listed(caps, "GL_OES_framebuffer_object");
    caps.hasNonPowerOfTwoRenderTextures = Listed(caps, "GL_OES_texture_npot");
    caps.hasMultiSample = Listed(caps, "GL_APPLE_framebuffer_multisample");
    InitLimits(caps);
    InitTextureFormats(caps);
    InitFixedFlags(caps);
}

// Answers from the saved extension string without asking GL again, so the result is meaningful
// only once InitGLESCaps has filled the caps.
bool HasGLExtension(const char* name)
{
    return Listed(GetGraphicsCaps(), name);
}
