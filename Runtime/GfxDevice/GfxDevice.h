// The one graphics device, the only object that talks to OpenGL ES 1.1. It caches all
// fixed-function state and skips every GL call whose value is already in force, counts what
// it did in its frame statistics, and draws vertex buffers and immediate-mode geometry.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <memory>

class DynamicVBO;
class HostSurface;
struct RenderTextureGLES;
class VBO;
struct GfxDeviceState;
class VertexChannelBindings;

enum
{
    kMaxSupportedTextureUnits = 8,
    kMaxSupportedVertexLights = 8,
};

// The renderer kind handed to the shader-language parser.
enum
{
    kGfxRendererOpenGLES = 7
};

// Texture-environment vectors of shader properties: each entry receives the scale and offset
// of the texture bound to its property when a pass sets up its texture stages. The device starts
// with an empty table.
struct TexEnvVectorEntry
{
    int propertyID = -1;
    float value[4] = {};
};

struct TexEnvVectorTable
{
    static constexpr int kCapacity = 8;
    TexEnvVectorEntry entries[kCapacity];
    int count = 0;
};

class GfxDevice
{
public:
    // Needs the surface's context current; the capabilities must have been filled.
    explicit GfxDevice(HostSurface& surface);
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Forgets every cached value, so the next request of each kind reaches GL.
    void InvalidateState();
    bool IsValidState() const { return true; }

    // Matrices. The GL modelview matrix is always view x world; setting the view resets the
    // world to identity.
    const Matrix4x4f& GetViewMatrix() const;
    const Matrix4x4f& GetWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetViewMatrix(const Matrix4x4f& matrix);
    void SetWorldMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void GetGLModelviewMatrix(Matrix4x4f& out) const;
    void SetNormalizationMirror(NormalizationMode mode, bool mirror);
    void SetRevertBackfacing(bool revert);
    void SetRenderingToTexture(bool flip);
    bool IsRenderingToTexture() const;
    // The screen orientation (1 and 2 portrait, 3 and 4 landscape) by which the projection
    // that GL sees is turned; the stored projection stays unturned.
    void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    int GetScreenOrientation() const { return m_ScreenOrientation; }

    // Viewport, scissor, clear.
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int out[4]) const;
    void EnableScissor(bool enable);
    void SetScissorRect(int x, int y, int width, int height);
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);

    // Shared state objects, one per distinct description, kept while the device lives.
    const BlendState* CreateBlendState(const BlendStateDesc& desc);
    const DepthState* CreateDepthState(const DepthStateDesc& desc);
    const RasterState* CreateRasterState(const RasterStateDesc& desc);
    void SetBlendState(const BlendState* state, float alphaReference);
    void SetDepthState(const DepthState* state);
    void SetRasterState(const RasterState* state);

    // Fixed-function lighting, material, colour and fog.
    void SetLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial);
    void SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                     const ColorRGBAf& emissive, float shininess);
    void SetColor(const ColorRGBAf& color);
    void SetAmbient(const ColorRGBAf& color);
    void EnableFog(const GfxFogParams& fog);
    void DisableFog();
    void EnableLight(int light);
    void SetLight(int light, const GfxVertexLight& data);
    void DisableLights(int firstLight);

    // What the texture-environment and light code applied last; cleared when the device
    // disables a unit, enables a light or invalidates its state.
    AppliedKey& GetAppliedTexEnvKey(int unit);
    AppliedKey& GetAppliedLightKey(int light);
    // Whether the light was last placed under the view matrix set now; another view (another
    // camera, or the same one moved) needs it placed again.
    bool IsLightPlacedUnderView(int light) const;
    // The combiner words last applied to a unit (~0u when unknown) and the last applied
    // combiner set; the texture combiners keep them, InvalidateState forgets them.
    uint32_t& GetUnitColorCombiner(int unit);
    uint32_t& GetUnitAlphaCombiner(int unit);
    AppliedCombiners& GetAppliedCombiners() { return m_AppliedCombiners; }

    // A GL_TEXTURE_ENV parameter of a unit, sent (on that unit) only when GL holds another value.
    void SetTexEnvi(int unit, unsigned name, int value);
    void SetTexEnvf(int unit, unsigned name, float value);

    TexEnvVectorTable& GetTexEnvVectorTable() { return m_TexEnvVectors; }
    // Every entry of the property among the table's first count entries receives the value;
    // property -1 changes nothing.
    static void SetTexEnvVectorProperty(TexEnvVectorTable& table, int propertyID, const float (&value)[4]);

    // Textures (only 2D textures exist on this device; dimensions are accepted and ignored).
    // May be called from the loading thread.
    int CreateTextureID();
    void SetTexture(int unit, unsigned textureID, TextureDimension dimension);
    void ActivateTextureUnit(int unit);
    void DisableTextureUnit(int unit);
    // DisableTextureUnit on each of the units first..end-1 in turn.
    void DisableTextureUnits(int first, int end);
    void DeleteTexture(unsigned textureID);
    bool IsTexture(unsigned textureID) const;
    void SetTextureParams(unsigned textureID, TextureDimension dimension, TextureFilterMode filter,
                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap);
    void SetTextureLodBias(int unit, float bias);
    // Cube maps and 3D textures cannot live on this device: both only log that.
    void UploadTextureCube(unsigned textureID, const uint8_t* pixels, int bytesPerFace, int size, int format,
                           int mipCount);
    void UploadTexture3D(unsigned textureID, const uint8_t* pixels, int width, int height, int depth, int format,
                         int mipCount, bool force);
    void SetTextureMatrix(int unit, TextureDimension dimension, TexGenMode texGen, bool identity,
                          const Matrix4x4f& matrix);
    bool UnitHasTexGen(int unit) const;
    bool UnitHasSphereMap(int unit) const;
    // Whether any of the device's texture units generates its coordinates (as UnitHasTexGen).
    bool AnyUnitHasTexGen() const;
    // Loads the texture matrices (and the texgen emulation) of the enabled units; run before every draw.
    void ApplyTextureMatrices();

    // Render targets. Surfaces are created and destroyed through the device, which adds their
    // bytes to (and takes them from) the render-texture memory counter.
    unsigned EnsureFramebuffer();
    RenderTextureGLES* CreateRenderTextureColor(unsigned textureID, int width, int height, bool powerOfTwo,
                                                bool cubeMap, bool mipMaps, int format, int& bytes);
    RenderTextureGLES* CreateRenderTextureDepth(unsigned textureID, int width, int height, int depthFormat,
                                                bool powerOfTwo, int& bytes);
    void DestroyRenderTexture(RenderTextureGLES*& surface, int bytes);
    // Both null: the screen. Returns whether the target changed.
    bool SetActiveRenderTexture(RenderTextureGLES* color, RenderTextureGLES* depth, int face);
    RenderTextureGLES* GetActiveRenderTexture() const;
    RenderTextureGLES* GetActiveRenderDepthSurface() const;
    void CopyScreenToRenderTexture(RenderTextureGLES* surface, int x, int y, int width, int height);
    // Reads RGBA bytes of the current target into buffer (width * height * 4 bytes); false,
    // with an error logged, when GL refuses the read.
    bool ReadPixels(int x, int y, int width, int height, void* buffer);

    // Vertex buffers.
    std::unique_ptr<VBO> CreateVBO();
    void DeleteVBO(std::unique_ptr<VBO> vbo);
    DynamicVBO& GetDynamicVBO();
    // The GL_ARRAY_BUFFER binding, bound only when it changes: vertex buffers bind their GL
    // buffers through it, so the device knows what its client array pointers read. GL hands
    // out the names of deleted buffers again; each new name is forgotten first.
    void BindArrayBuffer(unsigned buffer);
    void ForgetArrayBuffer(unsigned buffer);
    // Enables the client arrays a draw needs and points them at the layout's channels.
    void BindVertexChannelArrays(const VertexChannelBindings& bindings, void* const channels[],
                                 const uint16_t strides[], uint32_t missingChannels);
    void DisableVertexClientArrays();

    // Immediate mode: vertices collected one by one and drawn from client arrays.
    void ImmediateBegin(GfxPrimitiveType type);
    void ImmediateVertex(float x, float y, float z);
    void ImmediateColor(float r, float g, float b, float a);
    void ImmediateTexCoordAll(float s, float t);
    void ImmediateTexCoord(int unit, float s, float t);
    void ImmediateEnd();

    // Frame.
    void BeginFrame() {}
    void EndFrame() {}
    void PresentFrame();

    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    HostSurface& GetSurface() { return m_Surface; }

    int GetRenderer() const { return kGfxRendererOpenGLES; }
    // Render textures are not flipped vertically.
    bool UsesOpenGLTextureCoords() const { return true; }
    bool UsesHalfTexelOffset() const { return false; }

    // How many frames the driver may queue ahead: at most 10; -1 (any negative value) leaves
    // it to the driver. Only kept for scripts: GL ES offers no control over it.
    int GetMaxQueuedFrames() const { return m_MaxQueuedFrames; }
    void SetMaxQueuedFrames(int frames) { m_MaxQueuedFrames = frames > 10 ? 10 : (frames < 0 ? -1 : frames); }

private:
    void ApplyBlendFactors(const BlendState& state);
    void ApplyAlphaTest(const BlendState& state, float alphaReference);
    void SetBlending(bool enable);
    void SetColorMask(int mask);
    void ApplyCullMode(CullMode mode);
    void ApplyTextureMatrix(int unit);
    void LoadModelview(const Matrix4x4f& modelview);
    bool ColorWritesAllowed() const;
    void DrawImmediateBuffer();

    HostSurface& m_Surface;
    std::unique_ptr<GfxDeviceState> m_State;

    // Fog cache (-1 values force the next set).
    int m_FogMode = -1;
    ColorRGBAf m_FogColor;
    float m_FogStart = -1.0f;
    float m_FogEnd = -1.0f;
    float m_FogDensity = -1.0f;

    AppliedKey m_AppliedTexEnv[kMaxSupportedTextureUnits];
    AppliedKey m_AppliedLights[kMaxSupportedVertexLights];
    AppliedCombiners m_AppliedCombiners;
    TexEnvVectorTable m_TexEnvVectors;
    GfxDeviceStats m_Stats;
    int m_ScreenOrientation = 1;
    int m_MaxQueuedFrames = -1;
};

// Depth format of a render texture for a bit count: none, 16 bits up to 16, else 24 bits.
inline DepthBufferFormat DepthBitsToFormat(int bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

// Fills the capabilities from the surface's context, then makes the device.
std::unique_ptr<GfxDevice> CreateGfxDevice(HostSurface& surface);

// The process-wide device that start-up publishes; every other part reaches it here.
GfxDevice& GetGfxDevice();
bool IsGfxDevice();
void SetGfxDevice(std::unique_ptr<GfxDevice> device);
