// The OpenGL ES 1.1 graphics device: state caching, matrices, fixed-function state, textures,
// render targets, vertex buffers and the frame. Immediate mode and the vertex arrays of a draw
// live in GfxDeviceImmediateGLES.cpp and GfxDeviceVertexArraysGLES.cpp.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Platform/Host/HostSurface.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceState.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Drives fixed-function OpenGL ES through a cache of what GL was last told, so that many setters
// can return without a GL call when nothing changes. Markers such as -1 or a negative colour mean
// that GL's value is unknown and force the next setter to send it; InvalidateState brings that
// condition about. State objects exist once per description and are compared by pointer, so code
// that changes GL behind them clears the current pointer. Bit masks of enabled units and of lights
// not known to be off let loops visit only those that need work.
constexpr int kUnsupportedBlend = -2;

// Indexed by comparison function. The first entry belongs to a disabled test and passes
// everything, so even that one has a valid GL value.
const GLenum kCompareFuncGL[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Indexed by blend factor. OpenGL ES 1.1 does not accept the source colour as a source factor, and
// such entries hold the negative marker, which cannot be mistaken for a GL enumerant.
const int kBlendSourceGL[kBlendFactorCount] = {GL_ZERO,
                                               GL_ONE,
                                               GL_DST_COLOR,
                                               kUnsupportedBlend,
                                               GL_ONE_MINUS_DST_COLOR,
                                               GL_SRC_ALPHA,
                                               kUnsupportedBlend,
                                               GL_DST_ALPHA,
                                               GL_ONE_MINUS_DST_ALPHA,
                                               GL_SRC_ALPHA_SATURATE,
                                               GL_ONE_MINUS_SRC_ALPHA,
                                               kUnsupportedBlend,
                                               kUnsupportedBlend,
                                               kUnsupportedBlend,
                                               kUnsupportedBlend};

// The counterpart for the destination: here the destination colour and the saturated alpha have no
// GL value, while the source colour has one.
const int kBlendDestinationGL[kBlendFactorCount] = {GL_ZERO,
                                                    GL_ONE,
                                                    kUnsupportedBlend,
                                                    GL_SRC_COLOR,
                                                    kUnsupportedBlend,
                                                    GL_SRC_ALPHA,
                                                    GL_ONE_MINUS_SRC_COLOR,
                                                    GL_DST_ALPHA,
                                                    GL_ONE_MINUS_DST_ALPHA,
                                                    kUnsupportedBlend,
                                                    GL_ONE_MINUS_SRC_ALPHA,
                                                    kUnsupportedBlend,
                                                    kUnsupportedBlend,
                                                    kUnsupportedBlend,
                                                    kUnsupportedBlend};

// The entry for disabled fog is not sent, since EnableFog turns that mode away first.
const GLfixed kFogModeGL[kFogModeCount] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};

const GLenum kMipmapMinFilterGL[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};

// Stored in a colour cache to make the next comparison with an ordinary colour fail, so that the
// colour is sent.
const ColorRGBAf kInvalidColor(-1.0f, -1.0f, -1.0f, -1.0f);

GLenum CompareFunctionToGL(int function)
{
    return function >= 0 && function < kFuncCount ? kCompareFuncGL[function] : GL_ALWAYS;
}

int BlendFactorToGL(const int (&table)[kBlendFactorCount], int factor)
{
    // An index outside the table is treated as an unsupported factor, so a bad description ends in
    // the error path of ApplyBlendFactors and not in a read past the table.
    return factor >= 0 && factor < kBlendFactorCount ? table[factor] : kUnsupportedBlend;
}

// Switches a GL capability, skipping the call when the cache knows GL already has it so.
void SwitchCapability(GLenum capability, bool enable, bool knownBefore, bool enabledBefore)
{
    // With knownBefore false the GL call is always made and enabledBefore is ignored.
    if (knownBefore && enable == enabledBefore)
        return;
    if (enable)
        glEnable(capability);
    else
        glDisable(capability);
}

bool ValidUnit(int unit)
{
    return unit >= 0 && unit < kMaxSupportedTextureUnits;
}

bool ValidLight(int light)
{
    return light >= 0 && light < kMaxSupportedVertexLights;
}

// The bits first..end-1 (0 <= first < end <= 31) of a unit or light mask.
uint32_t UnitRange(int first, int end)
{
    // UnitRange(2, 5) is 31 & ~3 = 28, the bits 2, 3 and 4. An end of 0 with first 0 gives an
    // empty mask, which the unit loops rely on when there are no units. An end of 32 would shift
    // by the full width, which is undefined.
    return ((1u << end) - 1u) & ~((1u << first) - 1u);
}

std::unique_ptr<GfxDevice>& GlobalDevice()
{
    static std::unique_ptr<GfxDevice> device;
    return device;
}

void DrainGLErrors()
{
    // The bound ends the loop even when GL keeps reporting an error.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
// Bit-exact equality: a matrix GL already holds needs no load.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Comparing bytes treats 0.0 and -0.0 as different, which costs at most one needless load, and
    // lets a matrix with NaNs match itself.
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}
} // namespace

GfxDevice::GfxDevice(HostSurface& surface) : m_Surface(surface)
{
    m_Stats.SetScreenMemory(64, 64, 4, GfxDeviceStats::ScreenBuffers{4, 4, 0});
    m_Stats.ClearRenderTextureBytes();
    PrintConsole("Creating OpenGLES1.x graphics device\n");
    // The state has to exist before InvalidateState, which dereferences it.
    m_State = std::make_unique<GfxDeviceState>();
    ResetRenderTargetGLES();
    InvalidateState();
    // Comes last, so the first frame's statistics start after the setup.
    m_Stats.ResetFrame();
}

// Defined here because the owned GfxDeviceState must be a complete type where it is deleted.
GfxDevice::~GfxDevice() = default;

void GfxDevice::InvalidateState()
{
    // -1 is neither a mode nor off. It makes the DisableFog call at the end of this method really
    // reach GL, where a remembered off would return early.
    m_FogMode = -1;
    m_FogColor = kInvalidColor;
    m_FogStart = m_FogEnd = m_FogDensity = -1.0f;

    GfxDeviceState& state = *m_State;
    // A new framebuffer name is made on the next render-texture operation; the old one is
    // deleted unless it is bound (then it stays in use rather than being leaked).
    const GLESExtensions& ext = m_Surface.GetExtensions();
    if (state.framebuffer != 0 && ext.hasFramebufferObject)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        // Only an unbound framebuffer is deleted, and its name is then cleared so that
        // EnsureFramebuffer makes another. A bound one keeps its name and is used again.
        if (static_cast<GLuint>(bound) != state.framebuffer)
        {
            ext.glDeleteFramebuffersOES(1, &state.framebuffer);
            state.framebuffer = 0;
        }
    }
    state.Invalidate();
    DisableVertexClientArrays();

    // The keys say which settings were last applied to each unit and light. Once the GL state is
    // unknown they must not match any more, or the settings would be skipped.
    for (AppliedKey& key : m_AppliedTexEnv)
        key.Clear();
    m_AppliedCombiners.Clear();
    for (AppliedKey& key : m_AppliedLights)
        key.Clear();
    // Fog is switched off in GL, not just forgotten, so afterwards the cache and GL agree on it.
    DisableFog();
}

// Matrices

const Matrix4x4f& GfxDevice::GetViewMatrix() const
{
    return m_State->viewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix() const
{
    return m_State->worldMatrix;
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix() const
{
    return m_State->projectionMatrix;
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDeviceState& state = *m_State;
    // The argument may be the cached view itself (that is how callers reset the world matrix).
    const Matrix4x4f view = matrix;
    LoadModelview(view);
    // A new view drops the object matrix, so a world matrix has to be set after the view, not
    // before it.
    state.worldMatrix.SetIdentity();
    state.viewMatrix = view;
}

// Loads the modelview matrix unless GL already holds exactly that one.
void GfxDevice::LoadModelview(const Matrix4x4f& modelview)
{
    GfxDeviceState& state = *m_State;
    // The valid flag covers the time when GL's matrix is unknown; the stored copy alone could then
    // match by chance and skip a load that is needed.
    if (state.loadedModelviewValid && SameMatrix(state.loadedModelview, modelview))
        return;
    state.SetMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelview.GetPtr());
    state.loadedModelview = modelview;
    state.loadedModelviewValid = true;
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDeviceState& state = *m_State;
    state.worldMatrix = matrix;
    Matrix4x4f modelview;
    // GL has one matrix for both, so view times world is loaded, while the two parts stay cached
    // for texture generation and for placing lights.
    MultiplyMatrices4x4(state.viewMatrix, state.worldMatrix, modelview);
    LoadModelview(modelview);
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDeviceState& state = *m_State;
    // The matrix is stored as given, so GetProjectionMatrix returns it without any turn of the
    // screen.
    state.projectionMatrix = matrix;
    state.SetMatrixMode(GL_PROJECTION);
    if (!state.invertProjectionMatrix)
    {
        // The screen's orientation turns what GL sees, never the stored matrix; a render
        // texture is drawn unturned.
        const bool toScreen = GetActiveRenderTextureColor() == nullptr && GetActiveRenderTextureDepth() == nullptr;
        float angle = 0.0f;
        if (toScreen && m_ScreenOrientation == 4)
            angle = 90.0f;
        else if (toScreen && m_ScreenOrientation == 3)
            angle = -90.0f;
        else if (toScreen && m_ScreenOrientation == 2)
            angle = 180.0f;
        if (angle == 0.0f)
        {
            glLoadMatrixf(matrix.GetPtr());
        }
        else
        {
            // GL multiplies on the right, so this builds rotation times projection: points are
            // projected first and the finished image is turned about the screen's z axis.
            glLoadIdentity();
            glRotatef(angle, 0.0f, 0.0f, 1.0f);
            glMultMatrixf(matrix.GetPtr());
        }
    }
    // Modelview is the mode left behind here and in ApplyTextureMatrices.
    state.SetMatrixMode(GL_MODELVIEW);
}

void GfxDevice::GetGLModelviewMatrix(Matrix4x4f& out) const
{
    // Asks GL itself and not the cache.
    glGetFloatv(GL_MODELVIEW_MATRIX, out.GetPtr());
}

void GfxDevice::SetNormalizationMirror(NormalizationMode mode, bool mirror)
{
    GfxDeviceState& state = *m_State;
    if (mode != state.normalization)
    {
        // The two capabilities are switched separately, each against its own former state. Going
        // from full to scale disables GL_NORMALIZE and enables GL_RESCALE_NORMAL; going from
        // neither to full makes just one call.
        const bool known = state.normalization >= 0;
        SwitchCapability(GL_NORMALIZE, mode == kNormalizationFull, known, state.normalization == kNormalizationFull);
        SwitchCapability(GL_RESCALE_NORMAL, mode == kNormalizationScale, known,
                         state.normalization == kNormalizationScale);
        state.normalization = mode;
    }
    if (mirror != state.appliedMirror)
    {
        // The mirror flag, the user's backface flag and the render-to-texture flag each end in
        // ApplyFrontFace. The new value is stored first, so that the call sees it.
        state.appliedMirror = mirror;
        state.ApplyFrontFace();
    }
}

void GfxDevice::SetRevertBackfacing(bool revert)
{
    GfxDeviceState& state = *m_State;
    if (revert == state.userBackfaceMode)
        return;
    state.userBackfaceMode = revert;
    state.ApplyFrontFace();
}

void GfxDevice::SetRenderingToTexture(bool flip)
{
    GfxDeviceState& state = *m_State;
    if (flip == state.invertProjectionMatrix)
        return;
    // SetProjectionMatrix reads this flag too, but changing it loads no projection.
    state.invertProjectionMatrix = flip;
    state.ApplyFrontFace();
}

bool GfxDevice::IsRenderingToTexture() const
{
    return m_State->invertProjectionMatrix;
}

// Viewport, scissor, clear

void GfxDevice::SetViewport(int x, int y, int width, int height)
{
    int* viewport = m_State->viewport;
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    // Sent on every call, without a comparison; the stored copy serves GetViewport.
    glViewport(x, y, width, height);
}

void GfxDevice::GetViewport(int out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_State->viewport[i];
}

void GfxDevice::EnableScissor(bool enable)
{
    GfxDeviceState& state = *m_State;
    if (state.scissor == int(enable))
        return;
    // The test above has already ruled out a redundant switch, so the state is passed as unknown
    // to force the call.
    SwitchCapability(GL_SCISSOR_TEST, enable, false, false);
    state.scissor = enable;
}

void GfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    int* rect = m_State->scissorRect;
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
    glScissor(x, y, width, height);
}

// Colour writes are refused only while a depth-only render texture is the target; on this
// device the screen is the only target so far.
bool GfxDevice::ColorWritesAllowed() const
{
    return IsActiveRenderTargetColor();
}

void GfxDevice::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GfxDeviceState& state = *m_State;
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) != 0 && ColorWritesAllowed())
    {
        // glClear obeys the colour mask, so a channel that is masked off would keep its old
        // contents. Forgetting the current blend state makes the next SetBlendState restore its
        // mask, even when it is given the same object.
        if (state.colorWriteMask != kColorWriteAll)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            state.colorWriteMask = kColorWriteAll;
            state.currentBlend = nullptr;
        }
        glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        // The depth mask limits glClear in the same way: with depth writes off the depth buffer
        // would stay as it was.
        if (state.depthWrite != 1)
        {
            glDepthMask(GL_TRUE);
            state.depthWrite = 1;
        }
        // Lets the next SetDepthState bring back its own write setting instead of returning early
        // on an equal pointer.
        state.currentDepth = nullptr;
        glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // The chosen buffers are cleared in one call; with no bits left, such as a colour clear on a
    // target without colour, GL is not called.
    if (bits != 0)
        glClear(bits);
}

// State objects

const BlendState* GfxDevice::CreateBlendState(const BlendStateDesc& desc)
{
    // The lookup adds an empty entry for a new description, which is filled below. Equal
    // descriptions return the same pointer, and SetBlendState depends on that when it compares
    // pointers. The device owns the object, so callers must not delete it.
    std::unique_ptr<BlendState>& state = m_State->blendStates[desc];
    if (state == nullptr)
    {
        state = std::make_unique<BlendState>();
        state->desc = desc;
        state->glAlphaFunc = static_cast<int>(CompareFunctionToGL(desc.alphaTest));
    }
    return state.get();
}

const DepthState* GfxDevice::CreateDepthState(const DepthStateDesc& desc)
{
    std::unique_ptr<DepthState>& state = m_State->depthStates[desc];
    if (state == nullptr)
    {
        state = std::make_unique<DepthState>();
        state->desc = desc;
        // The GL function is worked out once here and used as it is by SetDepthState.
        state->glDepthFunc = static_cast<int>(CompareFunctionToGL(desc.depthFunc));
    }
    return state.get();
}

const RasterState* GfxDevice::CreateRasterState(const RasterStateDesc& desc)
{
    // Shared by description like the blend and depth states, but SetRasterState compares the
    // fields and not the pointer.
    std::unique_ptr<RasterState>& state = m_State->rasterStates[desc];
    if (state == nullptr)
    {
        state = std::make_unique<RasterState>();
        state->desc = desc;
    }
    return state.get();
}

void GfxDevice::SetBlendState(const BlendState* blend, float alphaReference)
{
    GfxDeviceState& state = *m_State;
    // The reference value is not part of the state object, so the same object with another
    // reference still has to go through.
    if (blend == state.currentBlend && alphaReference == state.alphaValue)
        return;
    state.currentBlend = blend;
    // A null state changes nothing in GL. It only forgets the current object, so the next one is
    // applied in full.
    if (blend == nullptr)
        return;
    // A target without colour gets mask 0 whatever the object asks for. SetActiveRenderTexture
    // clears the current blend state for this reason, so the mask is worked out again for a new
    // target.
    SetColorMask(ColorWritesAllowed() ? blend->desc.renderTargetWriteMask : 0);
    ApplyBlendFactors(*blend);
    ApplyAlphaTest(*blend, alphaReference);
}

void GfxDevice::SetColorMask(int mask)
{
    GfxDeviceState& state = *m_State;
    if (mask == state.colorWriteMask)
        return;
    glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                (mask & kColorWriteA) != 0);
    state.colorWriteMask = mask;
}

void GfxDevice::SetBlending(bool enable)
{
    GfxDeviceState& state = *m_State;
    if (state.blending == int(enable))
        return;
    SwitchCapability(GL_BLEND, enable, false, false);
    state.blending = enable;
}

void GfxDevice::ApplyBlendFactors(const BlendState& blend)
{
    GfxDeviceState& state = *m_State;
    const BlendStateDesc& desc = blend.desc;
    const int source = BlendFactorToGL(kBlendSourceGL, desc.srcBlend);
    const int destination = BlendFactorToGL(kBlendDestinationGL, desc.dstBlend);
    // One factor without a GL value is enough to give up: the error is reported and the geometry
    // is drawn without blending.
    if (source == kUnsupportedBlend || destination == kUnsupportedBlend)
    {
        // The factors after kBlendOneMinusSrcAlpha are the constant colour and alpha ones, which
        // are reported with a message of their own.
        if (desc.srcBlend > kBlendOneMinusSrcAlpha || desc.dstBlend > kBlendOneMinusSrcAlpha)
            ErrorString("Blend mode with constant color/alpha are not supported by OpenGLES!");
        else if (destination == kUnsupportedBlend)
            ErrorString("Blend mode not supported by OpenGLES! Check destination factor");
        else
            ErrorString("Blend mode not supported by OpenGLES! Check source factor");
        SetBlending(false);
        return;
    }
    // Source times one plus destination times zero is just the source, so blending can be off with
    // the same result and without reading the target. The cached factors are left alone, since
    // GL's did not change.
    if (desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
        desc.dstBlendAlpha == kBlendZero)
    {
        SetBlending(false);
        return;
    }
    // OpenGL ES 1.1 has one blend function; the alpha factors are only cached.
    const int sourceAlpha = BlendFactorToGL(kBlendSourceGL, desc.srcBlendAlpha);
    // An alpha factor without a GL value is not refused, as neither alpha factor is passed to
    // glBlendFunc.
    const int destinationAlpha = BlendFactorToGL(kBlendDestinationGL, desc.dstBlendAlpha);
    if (source != state.srcBlend || destination != state.destBlend || sourceAlpha != state.srcBlendAlpha ||
        destinationAlpha != state.destBlendAlpha)
    {
        glBlendFunc(source, destination);
        state.srcBlend = source;
        state.destBlend = destination;
        state.srcBlendAlpha = sourceAlpha;
        state.destBlendAlpha = destinationAlpha;
    }
    SetBlending(true);
}

void GfxDevice::ApplyAlphaTest(const BlendState& blend, float alphaReference)
{
    GfxDeviceState& state = *m_State;
    int function = blend.desc.alphaTest;
    // A greater-than test with so low a reference rejects next to nothing, so it is dropped: 0.005
    // turns the test off, 0.5 keeps it.
    if (function == kFuncGreater && alphaReference <= 0.01f)
        function = kFuncDisabled;
    if (function == state.alphaFunc && alphaReference == state.alphaValue)
        return;
    const bool known = state.alphaFunc >= 0;
    const bool wasEnabled = state.alphaFunc > 0;
    // While the test is off the reference is recorded but not sent. Turning the test on changes
    // the function, so both are sent then and GL cannot keep an old reference.
    if (function != kFuncDisabled)
        glAlphaFunc(CompareFunctionToGL(function), alphaReference);
    SwitchCapability(GL_ALPHA_TEST, function != kFuncDisabled, known, wasEnabled);
    // The reduced function is stored, not the one in the description, so the comparison above sees
    // what GL really has.
    state.alphaFunc = function;
    state.alphaValue = alphaReference;
}

void GfxDevice::SetDepthState(const DepthState* depth)
{
    GfxDeviceState& state = *m_State;
    if (depth == state.currentDepth)
        return;
    state.currentDepth = depth;
    if (depth == nullptr)
        return;
    const int function = depth->desc.depthFunc;
    if (function != state.depthFunc)
    {
        // A disabled test needs no function. When the test comes back the cached value differs, so
        // the function is sent again.
        if (function != kFuncDisabled)
            glDepthFunc(depth->glDepthFunc);
        SwitchCapability(GL_DEPTH_TEST, function != kFuncDisabled, state.depthFunc >= 0, state.depthFunc > 0);
        state.depthFunc = function;
    }
    const int write = depth->desc.depthWrite ? 1 : 0;
    if (write != state.depthWrite)
    {
        glDepthMask(write != 0);
        state.depthWrite = write;
    }
}

void GfxDevice::ApplyCullMode(CullMode mode)
{
    GfxDeviceState& state = *m_State;
    const bool known = state.culling >= 0;
    // Tells whether GL_CULL_FACE is on from the old mode. Going from front to back then sends only
    // glCullFace and skips the enable.
    const bool wasEnabled = state.culling == kCullFront || state.culling == kCullBack;
    if (mode == kCullOff)
    {
        SwitchCapability(GL_CULL_FACE, false, known, wasEnabled);
    }
    else if (mode == kCullFront || mode == kCullBack)
    {
        glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
        SwitchCapability(GL_CULL_FACE, true, known, wasEnabled);
    }
}

void GfxDevice::SetRasterState(const RasterState* raster)
{
    GfxDeviceState& state = *m_State;
    state.currentRaster = raster;
    if (raster == nullptr)
        return;
    const RasterStateDesc& desc = raster->desc;
    if (desc.cullMode != state.culling)
    {
        ApplyCullMode(desc.cullMode);
        // Updated after the call because ApplyCullMode reads the old mode from the cache.
        state.culling = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias);
    if (factor != state.offsetFactor || units != state.offsetUnits)
    {
        // -1000 marks an unknown offset, in which case wasEnabled means nothing and the capability
        // is switched regardless. A factor of 0 with 2 units turns the offset on; it goes off only
        // when both are 0.
        const bool known = state.offsetFactor != -1000.0f;
        const bool wasEnabled = state.offsetFactor != 0.0f || state.offsetUnits != 0.0f;
        glPolygonOffset(factor, units);
        SwitchCapability(GL_POLYGON_OFFSET_FILL, factor != 0.0f || units != 0.0f, known, wasEnabled);
        state.offsetFactor = factor;
        state.offsetUnits = units;
    }
}

// Lighting, material, colour, fog

void GfxDevice::SetLighting(bool on, bool /*separateSpecular*/, ColorMaterialMode colorMaterial)
{
    GfxDeviceState& state = *m_State;
    if (state.lighting != int(on))
    {
        SwitchCapability(GL_LIGHTING, on, false, false);
        state.lighting = on;
    }
    if (colorMaterial == state.colorMaterial)
        return;
    // Another mode is reported but still enabled below, and GL then tracks ambient and diffuse.
    if (colorMaterial != kColorMatDisabled && colorMaterial != kColorMatAmbientAndDiffuse)
        ErrorString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
    SwitchCapability(GL_COLOR_MATERIAL, colorMaterial != kColorMatDisabled, state.colorMaterial >= 0,
                     state.colorMaterial > 0);
    if (colorMaterial == kColorMatDisabled)
        state.matAmbient = state.matDiffuse = kInvalidColor;
    state.colorMaterial = colorMaterial;
}

void GfxDevice::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                            const ColorRGBAf& emissive, float shininess)
{
    GfxDeviceState& state = *m_State;
    // Ties each GL parameter to its new value and to a reference to its cache, so one loop
    // compares, sends and records all four.
    const struct
    {
        GLenum name;
        const ColorRGBAf& value;
        ColorRGBAf& cache;
    } colors[] = {{GL_AMBIENT, ambient, state.matAmbient},
                  {GL_DIFFUSE, diffuse, state.matDiffuse},
                  {GL_SPECULAR, specular, state.matSpecular},
                  {GL_EMISSION, emissive, state.matEmissive}};
    for (const auto& color : colors)
    {
        if (color.value != color.cache)
        {
            glMaterialfv(GL_FRONT_AND_BACK, color.name, color.value.GetPtr());
            color.cache = color.value;
        }
    }
    if (shininess != state.matShininess)
    {
        // Maps 0 to 1 onto GL's range of 0 to 128: 0.5 becomes 64, and 2.0 is cut to 1 and becomes
        // 128. The cache keeps the value before clamping, so the same input compares equal next
        // time.
        const float clamped = shininess < 0.0f ? 0.0f : (shininess > 1.0f ? 1.0f : shininess);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, clamped * 128.0f);
        state.matShininess = shininess;
    }
    // GL's colour material may overwrite values behind the cache. OpenGL ES's colour material
    // tracks ambient and diffuse whatever mode was asked for, so while it is on those two are
    // not trusted after a material; the emission mode forgets emission as well. While it is off
    // GL keeps what was sent (switching it off forgets ambient and diffuse in SetLighting).
    if (state.colorMaterial != kColorMatDisabled)
        state.matAmbient = state.matDiffuse = kInvalidColor;
    if (state.colorMaterial == kColorMatEmission)
        state.matEmissive = kInvalidColor;
}

void GfxDevice::SetColor(const ColorRGBAf& color)
{
    GfxDeviceState& state = *m_State;
    if (color != state.color)
    {
        glColor4f(color.r, color.g, color.b, color.a);
        state.color = color;
    }
    // Called even when GL already has the colour, since the early-out above concerns only GL's
    // current colour.
    ImmediateColor(color.r, color.g, color.b, color.a);
}

void GfxDevice::SetAmbient(const ColorRGBAf& color)
{
    GfxDeviceState& state = *m_State;
    if (color == state.ambient)
        return;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color.GetPtr());
    state.ambient = color;
}

void GfxDevice::EnableFog(const GfxFogParams& fog)
{
    // Fog is switched off only through DisableFog: a mode of 0 here (or one without a GL
    // mode) would otherwise leave GL fogging while the cache says it is off.
    if (fog.mode <= kFogDisabled || fog.mode >= kFogModeCount)
    {
        DisableFog();
        return;
    }
    if (fog.mode != m_FogMode)
    {
        glFogx(GL_FOG_MODE, kFogModeGL[fog.mode]);
        // A change from one fog mode to another skips the enable, because the old cached mode is
        // above 0. The cache is therefore updated only after this call.
        SwitchCapability(GL_FOG, true, m_FogMode >= 0, m_FogMode > 0);
        m_FogMode = fog.mode;
    }
    if (fog.start != m_FogStart)
    {
        glFogf(GL_FOG_START, fog.start);
        m_FogStart = fog.start;
    }
    if (fog.end != m_FogEnd)
    {
        glFogf(GL_FOG_END, fog.end);
        m_FogEnd = fog.end;
    }
    if (fog.density != m_FogDensity)
    {
        glFogf(GL_FOG_DENSITY, fog.density);
        m_FogDensity = fog.density;
    }
    if (fog.color != m_FogColor)
    {
        glFogfv(GL_FOG_COLOR, fog.color.GetPtr());
        m_FogColor = fog.color;
    }
}

void GfxDevice::DisableFog()
{
    if (m_FogMode == kFogDisabled)
        return;
    glFogf(GL_FOG_DENSITY, 0.0f);
    glDisable(GL_FOG);
    m_FogMode = kFogDisabled;
    // Matches the density of 0 just sent, so a later EnableFog with a real density sends it again.
    m_FogDensity = 0.0f;
}

void GfxDevice::EnableLight(int light)
{
    if (!ValidLight(light))
        return;
    VertexLightState& cache = m_State->lights[light];
    if (cache.enabled == 1)
    {
        m_Stats.AddRedundantChange(GfxDeviceStats::kStateLight);
        return;
    }
    glEnable(GL_LIGHT0 + light);
    cache.enabled = 1;
    // The bit lets DisableLights find this light without looking at the others.
    m_State->lightsNotOff |= 1u << light;
    // Forgets the last applied settings, so the light's data is not taken as already sent.
    m_AppliedLights[light].Clear();
    m_Stats.AddChange(GfxDeviceStats::kStateLight);
}

void GfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    if (!ValidLight(light))
        return;
    GfxDeviceState& state = *m_State;
    VertexLightState& cache = state.lights[light];
    const GLenum name = GL_LIGHT0 + light;
    m_AppliedLights[light].Clear();

    // GL places the position and direction through the modelview matrix it holds: the view
    // alone. Whatever object matrix was loaded is loaded again for the draws that follow.
    Matrix4x4f modelview;
    // The matrix GL holds is saved as it is; if it is unknown it is rebuilt from view and world,
    // so there is something to put back.
    if (state.loadedModelviewValid)
        modelview = state.loadedModelview;
    else
        MultiplyMatrices4x4(state.viewMatrix, state.worldMatrix, modelview);
    LoadModelview(state.viewMatrix);
    // A directional light shines along its direction: GL wants the direction towards it.
    const Vector4f& p = data.position;
    // A w of 0 marks a directional light: one shining straight down, (0, -1, 0, 0), is sent as (0,
    // 1, 0, 0). Other positions are passed on unchanged.
    const Vector4f position = p.w != 0.0f ? p : Vector4f(-p.x, -p.y, -p.z, 0.0f);
    glLightfv(name, GL_POSITION, position.GetPtr());
    // An angle of -1 means no spot light, so it has no direction to send. The direction has to go
    // while the view is loaded, as the modelview matrix transforms it too.
    if (data.spotAngle != -1.0f)
        glLightfv(name, GL_SPOT_DIRECTION, data.spotDirection.GetPtr());
    // Lets IsLightPlacedUnderView tell later whether the view has changed and the light must be
    // placed again.
    cache.placedUnderView = state.viewMatrix;
    LoadModelview(modelview);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    glLightfv(name, GL_DIFFUSE, data.color.GetPtr());
    glLightfv(name, GL_SPECULAR, data.color.GetPtr());
    glLightfv(name, GL_AMBIENT, black.GetPtr());

    if (data.quadAtten != cache.attenQuad)
    {
        glLightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
        // With the constant term at 1 the light falls off as 1 / (1 + q * d * d): q = 0.25 at
        // distance 2 halves it.
        glLightf(name, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        cache.attenQuad = data.quadAtten;
    }
    if (data.spotAngle != cache.spotAngle)
    {
        if (data.spotAngle == -1.0f)
        {
            // In GL a cutoff of 180 means light in all directions.
            glLightf(name, GL_SPOT_CUTOFF, 180.0f);
        }
        else
        {
            // The angle is that of the full cone and GL takes half of it: 60 degrees gives a
            // cutoff of 30 and an exponent of 18 - 6 = 12. Wider cones get a lower exponent and so
            // a softer fall-off towards the rim.
            glLightf(name, GL_SPOT_CUTOFF, data.spotAngle * 0.5f);
            glLightf(name, GL_SPOT_EXPONENT, 18.0f - data.spotAngle * 0.1f);
        }
        cache.spotAngle = data.spotAngle;
    }
}

void GfxDevice::DisableLights(int firstLight)
{
    const int maxLights = GetGraphicsCaps().maxLights;
    // The smaller of the hardware's and the cache's limit, so neither GL nor the lights array is
    // addressed out of range.
    const int end = maxLights < kMaxSupportedVertexLights ? maxLights : kMaxSupportedVertexLights;
    const int first = firstLight < 0 ? 0 : firstLight;
    if (first >= end)
        return;
    // Lights already off are only counted; the others are switched off lowest first.
    const uint32_t range = UnitRange(first, end);
    int skipped = end - first;
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    // Each round takes the lowest set bit and then clears it: with bits 1 and 3 set the lights 1
    // and 3 are handled and the loop ends.
    for (uint32_t switching = m_State->lightsNotOff & range; switching != 0; switching &= switching - 1)
    {
        const int light = __builtin_ctz(switching);
        glLightfv(GL_LIGHT0 + light, GL_DIFFUSE, black.GetPtr());
        glDisable(GL_LIGHT0 + light);
        m_State->lights[light].enabled = 0;
        m_AppliedLights[light].Clear();
        m_Stats.AddChange(GfxDeviceStats::kStateLight);
        --skipped;
    }
    m_State->lightsNotOff &= ~range;
    // If 2 of 8 lights had to be switched off, 2 changes and 6 redundant ones are counted.
    m_Stats.AddRedundantChange(GfxDeviceStats::kStateLight, skipped);
}

AppliedKey& GfxDevice::GetAppliedTexEnvKey(int unit)
{
    // A unit outside the range yields the key of unit 0, so the returned reference is valid, but
    // writing through it changes unit 0. The two combiner getters below do the same.
    return m_AppliedTexEnv[ValidUnit(unit) ? unit : 0];
}

uint32_t& GfxDevice::GetUnitColorCombiner(int unit)
{
    return m_State->textures[ValidUnit(unit) ? unit : 0].colorCombiner;
}

uint32_t& GfxDevice::GetUnitAlphaCombiner(int unit)
{
    return m_State->textures[ValidUnit(unit) ? unit : 0].alphaCombiner;
}

namespace
{
// The cache index of a GL_TEXTURE_ENV parameter the combiners set; -1 for any other.
int TexEnvIndex(unsigned name)
{
    switch (name)
    {
    case GL_TEXTURE_ENV_MODE:
        return kTexEnvMode;
    case GL_COMBINE_RGB:
        return kTexEnvCombineRGB;
    case GL_COMBINE_ALPHA:
        return kTexEnvCombineAlpha;
    case GL_SRC0_RGB:
        return kTexEnvSource0RGB;
    case GL_SRC1_RGB:
        return kTexEnvSource1RGB;
    case GL_SRC2_RGB:
        return kTexEnvSource2RGB;
    case GL_SRC0_ALPHA:
        return kTexEnvSource0Alpha;
    case GL_SRC1_ALPHA:
        return kTexEnvSource1Alpha;
    case GL_SRC2_ALPHA:
        return kTexEnvSource2Alpha;
    case GL_OPERAND0_RGB:
        return kTexEnvOperand0RGB;
    case GL_OPERAND1_RGB:
        return kTexEnvOperand1RGB;
    case GL_OPERAND2_RGB:
        return kTexEnvOperand2RGB;
    case GL_OPERAND0_ALPHA:
        return kTexEnvOperand0Alpha;
    case GL_OPERAND1_ALPHA:
        return kTexEnvOperand1Alpha;
    case GL_OPERAND2_ALPHA:
        return kTexEnvOperand2Alpha;
    case GL_RGB_SCALE:
        return kTexEnvScaleRGB;
    case GL_ALPHA_SCALE:
        return kTexEnvScaleAlpha;
    // ChangeTexEnv takes this to mean that the parameter is not cached, and it is then sent on
    // every call.
    default:
        return -1;
    }
}

// Records the parameter's new value; false when GL already holds it. The cache keeps floats:
// every enumerant the combiners use is exact in one.
bool ChangeTexEnv(GfxDeviceState& state, int unit, unsigned name, float value)
{
    const int index = TexEnvIndex(name);
    if (index < 0)
        return true;
    float& held = state.texEnv[unit][index];
    if (held == value)
        return false;
    // Recorded before the GL call is made, so a caller that gets true has to send the value or the
    // cache would be wrong.
    held = value;
    return true;
}
} // namespace

void GfxDevice::SetTexEnvi(int unit, unsigned name, int value)
{
    // The unit is tested first because ChangeTexEnv uses it as an array index.
    if (!ValidUnit(unit) || !ChangeTexEnv(*m_State, unit, name, static_cast<float>(value)))
        return;
    // glTexEnv acts on the active unit, so the unit has to be selected before the call.
    ActivateTextureUnit(unit);
    glTexEnvi(GL_TEXTURE_ENV, name, value);
}

void GfxDevice::SetTexEnvf(int unit, unsigned name, float value)
{
    if (!ValidUnit(unit) || !ChangeTexEnv(*m_State, unit, name, value))
        return;
    ActivateTextureUnit(unit);
    glTexEnvf(GL_TEXTURE_ENV, name, value);
}

AppliedKey& GfxDevice::GetAppliedLightKey(int light)
{
    return m_AppliedLights[ValidLight(light) ? light : 0];
}

bool GfxDevice::IsLightPlacedUnderView(int light) const
{
    // A light whose stored view is no longer the current one still sits where the old view put it
    // and needs SetLight again.
    return ValidLight(light) && SameMatrix(m_State->lights[light].placedUnderView, m_State->viewMatrix);
}

// Textures

int GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, so one is added to get the new one. The step is atomic, so
    // two threads cannot receive the same number. No GL call is needed: OpenGL ES 1.1 accepts an
    // unused name at its first bind.
    return m_State->textureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::SetTexture(int unit, unsigned textureID, TextureDimension /*dimension*/)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitState& cache = m_State->textures[unit];
    // The same texture on a disabled unit is not redundant: the unit still has to be enabled.
    if (cache.enabled && cache.texID == textureID)
    {
        m_Stats.AddRedundantChange(GfxDeviceStats::kStateTexture);
        return;
    }
    ActivateTextureUnit(unit);
    if (!cache.enabled)
        glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureID);
    m_Stats.AddChange(GfxDeviceStats::kStateTexture);
    cache.enabled = true;
    cache.texID = textureID;
    // The bit masks follow from the cached fields, so they are refreshed after the change;
    // ApplyTextureMatrices would otherwise miss the unit.
    m_State->RefreshUnitBits(unit);
}

void GfxDevice::ActivateTextureUnit(int unit)
{
    GfxDeviceState& state = *m_State;
    if (unit == state.activeTextureUnit)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    state.activeTextureUnit = unit;
}

void GfxDevice::DisableTextureUnit(int unit)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitState& cache = m_State->textures[unit];
    if (!cache.enabled)
    {
        m_Stats.AddRedundantChange(GfxDeviceStats::kStateTexture);
        return;
    }
    ActivateTextureUnit(unit);
    glDisable(GL_TEXTURE_2D);
    // The unit's environment counts as not applied once it is off, so it is set up again when the
    // unit is next used.
    m_AppliedTexEnv[unit].Clear();
    m_Stats.AddChange(GfxDeviceStats::kStateTexture);
    cache.enabled = false;
    m_State->RefreshUnitBits(unit);
}

void GfxDevice::DisableTextureUnits(int first, int end)
{
    first = first < 0 ? 0 : first;
    end = end < kMaxSupportedTextureUnits ? end : kMaxSupportedTextureUnits;
    if (first >= end)
        return;
    // Units already disabled are only counted; the others are disabled lowest first.
    int skipped = end - first;
    // The loop runs over its own copy of the mask, so DisableTextureUnit can change enabledUnits
    // meanwhile.
    for (uint32_t enabled = m_State->enabledUnits & UnitRange(first, end); enabled != 0; enabled &= enabled - 1)
    {
        DisableTextureUnit(__builtin_ctz(enabled));
        --skipped;
    }
    m_Stats.AddRedundantChange(GfxDeviceStats::kStateTexture, skipped);
}

void GfxDevice::DeleteTexture(unsigned textureID)
{
    glDeleteTextures(1, &textureID);
    for (int unit = 0; unit < kMaxSupportedTextureUnits; ++unit)
    {
        // GL unbinds a deleted texture, and its number may be used again. A unit that still
        // remembered it would take a new texture of that number as already bound.
        if (m_State->textures[unit].texID != textureID)
            continue;
        m_State->textures[unit].Invalidate();
        m_State->RefreshUnitBits(unit);
    }
}

void GfxDevice::UploadTextureCube(unsigned, const uint8_t*, int, int, int, int)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDevice::UploadTexture3D(unsigned, const uint8_t*, int, int, int, int, int, bool)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDevice::IsTexture(unsigned textureID) const
{
    return glIsTexture(textureID) == GL_TRUE;
}

void GfxDevice::SetTextureParams(unsigned textureID, TextureDimension dimension, TextureFilterMode filter,
                                 TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    SetTexture(0, textureID, dimension);
    if (caps.hasAnisoFilter)
    {
        // Cut to the device's limit: 16 on a device that allows 4 is sent as 4.
        const int aniso = anisoLevel < caps.maxAnisotropy ? anisoLevel : caps.maxAnisotropy;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
    }

    GLint glWrap = GL_CLAMP_TO_EDGE;
    if (wrap == kTexWrapRepeat)
        glWrap = GL_REPEAT;
    else if (wrap != kTexWrapClamp)
        ErrorString("Wrap mode not supported by OpenGLES!");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);

    GLint magFilter = GL_LINEAR;
    GLint minFilter = GL_LINEAR;
    // Trilinear filtering without mipmaps has no levels to blend, so it keeps the plain linear
    // filters set above.
    if (hasMipMap || filter != kTexFilterTrilinear)
    {
        const bool point = filter == kTexFilterNearest;
        magFilter = point ? GL_NEAREST : GL_LINEAR;
        // A mipmap filter goes only to a texture that has mipmaps, since GL treats one with
        // missing levels as incomplete and does not sample it. A filter value out of range uses
        // the trilinear entry.
        if (hasMipMap)
            minFilter = kMipmapMinFilterGL[filter >= kTexFilterNearest && filter <= kTexFilterTrilinear ? filter : 2];
        else
            minFilter = point ? GL_NEAREST : GL_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

void GfxDevice::SetTextureLodBias(int unit, float bias)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitState& cache = m_State->textures[unit];
    if (bias == cache.bias)
        return;
    if (GetGraphicsCaps().hasMipLevelBias)
    {
        // The bias is texture-environment state of the active unit.
        ActivateTextureUnit(unit);
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    }
    // Recorded even where the device has no bias, so the same value returns early next time.
    cache.bias = bias;
}

void GfxDevice::SetTextureMatrix(int unit, TextureDimension /*dimension*/, TexGenMode texGen, bool identity,
                                 const Matrix4x4f& matrix)
{
    if (!ValidUnit(unit))
        return;
    TextureUnitState& cache = m_State->textures[unit];
    // Nothing is sent here. The matrix and mode wait for ApplyTextureMatrices, which runs before a
    // draw and loads them if the unit is enabled.
    cache.texGen = texGen;
    m_State->RefreshUnitBits(unit);
    cache.identityMatrix = identity;
    if (identity)
        cache.matrix.SetIdentity();
    else
        cache.matrix = matrix;
}

bool GfxDevice::UnitHasTexGen(int unit) const
{
    return ValidUnit(unit) && m_State->textures[unit].GeneratesTexCoords();
}

bool GfxDevice::AnyUnitHasTexGen() const
{
    // Uses the smaller of the two limits, and the lower bound of 0 below keeps a negative count
    // out of the shift in UnitRange.
    const int unitCount = std::min<int>(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnits);
    return (m_State->texGenUnits & UnitRange(0, std::max(unitCount, 0))) != 0;
}

bool GfxDevice::UnitHasSphereMap(int unit) const
{
    return ValidUnit(unit) && m_State->textures[unit].MapsSphere();
}

void GfxDevice::ApplyTextureMatrices()
{
    const int unitCount = std::min<int>(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnits);
    bool loadedAny = false;
    // Only enabled units load a matrix: the others are not visited.
    for (uint32_t enabled = m_State->enabledUnits & UnitRange(0, std::max(unitCount, 0)); enabled != 0;
         enabled &= enabled - 1)
    {
        const int unit = __builtin_ctz(enabled);
        const TextureUnitState& cache = m_State->textures[unit];
        // These two modes depend on the unit's matrix alone, so a load can be skipped when it is
        // unchanged. The others also depend on view and world, which may differ for each draw, and
        // are loaded every time.
        const bool untransformed = cache.texGen == kTexGenDisabled || cache.texGen == kTexGenObject;
        if (untransformed && cache.loadedMatrixValid && SameMatrix(cache.loadedMatrix, cache.matrix))
            continue;
        if (cache.texGen < 0 || cache.texGen >= kTexGenModeCount)
            continue;
        ActivateTextureUnit(unit);
        m_State->SetMatrixMode(GL_TEXTURE);
        loadedAny = true;
        ApplyTextureMatrix(unit);
    }
    // The mode is put back once after the loop, and only if some unit changed it.
    if (loadedAny)
        m_State->SetMatrixMode(GL_MODELVIEW);
}

// Loads the texture matrix of the active unit; GL_TEXTURE is the current matrix mode.
void GfxDevice::ApplyTextureMatrix(int unit)
{
    GfxDeviceState& state = *m_State;
    TextureUnitState& cache = state.textures[unit];
    switch (cache.texGen)
    {
    case kTexGenDisabled:
    case kTexGenObject:
        if (cache.identityMatrix)
            glLoadIdentity();
        else
            glLoadMatrixf(cache.matrix.GetPtr());
        cache.loadedMatrix = cache.matrix;
        cache.loadedMatrixValid = true;
        return;
    case kTexGenEyeLinear: {
        // The texture coordinates are object-space positions: this gives eye-space ones.
        Matrix4x4f modelview;
        MultiplyMatrices4x4(state.viewMatrix, state.worldMatrix, modelview);
        // The modelview acts on the position first and the unit's matrix on the eye-space result;
        // the other order would apply the unit's matrix in object space.
        const Matrix4x4f texture = cache.matrix * modelview;
        glLoadMatrixf(texture.GetPtr());
        break;
    }
    case kTexGenSphereMap: {
        // The texture coordinates are object-space normals: turn them into eye space and map
        // x and y from -1..1 to 0..1.
        Matrix4x4f modelview;
        MultiplyMatrices4x4(state.viewMatrix, state.worldMatrix, modelview);
        // A normal is a direction, so the translation must not move it.
        modelview.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        const float length =
            std::sqrt(modelview[0] * modelview[0] + modelview[1] * modelview[1] + modelview[2] * modelview[2]);
        // The first axis gives the object's scale, which is divided out for a uniformly scaled
        // object. At scale 2 the factor is 0.25, so a normal pointing along x gives 2 * 0.25 + 0.5
        // = 1 and the opposite one gives 0.
        const float scale = 0.5f / length;
        Matrix4x4f sphere;
        sphere.SetScaleMatrix(Vector3f(scale, scale, 0.0f));
        sphere.SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
        const Matrix4x4f texture = cache.matrix * sphere * modelview;
        glLoadMatrixf(texture.GetPtr());
        break;
    }
    default:
        glLoadIdentity();
        ErrorString("TexGen cube modes are not supported by OpenGLES!");
        break;
    }
    // GL now holds a combined matrix. Marking it invalid makes a later plain mode load its own
    // matrix, even if that equals the one remembered from before.
    cache.loadedMatrixValid = false;
}

// Render targets

unsigned GfxDevice::EnsureFramebuffer()
{
    GfxDeviceState& state = *m_State;
    const GLESExtensions& ext = m_Surface.GetExtensions();
    // Made at first need. Without framebuffer support the name stays 0, and callers pass that on.
    if (state.framebuffer == 0 && GetGraphicsCaps().hasRenderToTexture && ext.hasFramebufferObject)
        ext.glGenFramebuffersOES(1, &state.framebuffer);
    return state.framebuffer;
}

RenderTextureGLES* GfxDevice::CreateRenderTextureColor(unsigned textureID, int width, int height, bool powerOfTwo,
                                                       bool cubeMap, bool mipMaps, int format, int& bytes)
{
    EnsureFramebuffer();
    RenderTextureGLES* surface =
        CreateRenderTextureColorGLES(textureID, width, height, powerOfTwo, cubeMap, mipMaps, format, bytes);
    if (surface != nullptr)
        m_Stats.AddRenderTextureBytes(bytes);
    return surface;
}

RenderTextureGLES* GfxDevice::CreateRenderTextureDepth(unsigned textureID, int width, int height, int depthFormat,
                                                       bool powerOfTwo, int& bytes)
{
    EnsureFramebuffer();
    RenderTextureGLES* surface = CreateRenderTextureDepthGLES(textureID, width, height, depthFormat, powerOfTwo, bytes);
    if (surface != nullptr)
        m_Stats.AddRenderTextureBytes(bytes);
    return surface;
}

void GfxDevice::DestroyRenderTexture(RenderTextureGLES*& surface, int bytes)
{
    if (surface == nullptr)
        return;
    DestroyRenderTextureGLES(&surface);
    m_Stats.AddRenderTextureBytes(-bytes);
    // Deleting the surface can change GL bindings, so the whole cache is dropped and later setters
    // send their values again.
    InvalidateState();
}

bool GfxDevice::SetActiveRenderTexture(RenderTextureGLES* color, RenderTextureGLES* depth, int face)
{
    const bool changed = SetRenderTargetGLES(color, depth, face, EnsureFramebuffer());
    // The colour mask depends on whether the target holds colour.
    if (changed)
        m_State->currentBlend = nullptr;
    // The light keys are cleared even if the target stayed the same, so light settings are applied
    // again after this call.
    for (AppliedKey& key : m_AppliedLights)
        key.Clear();
    return changed;
}

RenderTextureGLES* GfxDevice::GetActiveRenderTexture() const
{
    return GetActiveRenderTextureColor();
}

RenderTextureGLES* GfxDevice::GetActiveRenderDepthSurface() const
{
    return GetActiveRenderTextureDepth();
}

void GfxDevice::CopyScreenToRenderTexture(RenderTextureGLES* surface, int x, int y, int width, int height)
{
    EnsureFramebuffer();
    CopyScreenToRenderTextureGLES(surface, x, y, width, height);
}

bool GfxDevice::ReadPixels(int x, int y, int width, int height, void* buffer)
{
    if (buffer == nullptr || width <= 0 || height <= 0)
    {
        ErrorString("ReadPixels: nothing to read (" + std::to_string(width) + " x " + std::to_string(height) +
                    (buffer == nullptr ? ", no buffer)" : ")"));
        return false;
    }
    // GL keeps errors until they are read, so an older one would be blamed on this read.
    DrainGLErrors();
    // Four bytes are written per pixel, so the buffer must hold width * height * 4 bytes, for
    // example 16384 for 64 x 64. The first row is the bottom one, as y counts upwards in GL.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%04X", error);
        ErrorString(std::string("ReadPixels failed (OpenGLES error ") + code + ")");
        return false;
    }
    return true;
}

// Vertex buffers

std::unique_ptr<VBO> GfxDevice::CreateVBO()
{
    // The buffer keeps a reference to this device, so it has to be destroyed before the device.
    return std::make_unique<GLESVBO>(*this);
}

void GfxDevice::DeleteVBO(std::unique_ptr<VBO> vbo)
{
    // The buffer was passed by value, so the caller has already given it up and its destructor
    // deletes the GL buffer here.
    vbo.reset();
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    GfxDeviceState& state = *m_State;
    // Created at first use, so its initial memory is taken only if dynamic geometry is drawn. The
    // state owns it, and the same object is returned each time.
    if (state.dynamicVBO == nullptr)
        state.dynamicVBO = std::make_unique<DynamicGLESVBO>(*this);
    return *state.dynamicVBO;
}

// Frame

void GfxDevice::PresentFrame()
{
    m_Surface.Present();
}

// The process-wide device

std::unique_ptr<GfxDevice> CreateGfxDevice(HostSurface& surface)
{
    // The limits are filled in before the device exists, since its methods read them for light and
    // unit ranges and for framebuffer support.
    InitGLESCaps(GetGraphicsCaps());
    return std::make_unique<GfxDevice>(surface);
}

GfxDevice& GetGfxDevice()
{
    // Must not be called before SetGfxDevice has stored a device, as a null pointer would be
    // dereferenced; IsGfxDevice tells whether there is one.
    return *GlobalDevice();
}

bool IsGfxDevice()
{
    return GlobalDevice() != nullptr;
}

namespace
{
// Level loading, in the engine core below this library, drops the device's state cache.
void InvalidateStateOfDevice()
{
    // The hook stays installed when the device is replaced by null, so a level load can happen
    // without one.
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
}
} // namespace

void SetGfxDevice(std::unique_ptr<GfxDevice> device)
{
    // The assignment destroys the former device, so references to it end here. Passing null
    // removes the device.
    GlobalDevice() = std::move(device);
    GetLevelLoadHooks().invalidateDeviceState = &InvalidateStateOfDevice;
}

void GfxDevice::SetTexEnvVectorProperty(TexEnvVectorTable& table, int propertyID, const float (&value)[4])
{
    if (propertyID == -1)
        return;
    // The loop goes on after a match, so each entry with this property gets the value. An ID that
    // is not in the table changes nothing, and the capacity bounds the loop should the count be
    // larger.
    for (int i = 0; i < table.count && i < TexEnvVectorTable::kCapacity; ++i)
    {
        TexEnvVectorEntry& entry = table.entries[i];
        if (entry.propertyID == propertyID)
            std::copy(value, value + 4, entry.value);
    }
}
