// Render surfaces on OpenGL ES: the framebuffer-object entry points come from the surface's
// extension table (the GLES library exports only the core functions).
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"

#include "Platform/Host/GLESExtensions.h"
#include "Platform/Host/HostSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Creates colour and depth render surfaces, points a framebuffer object at them, and returns to
// the screen when either surface is missing. Creation yields a heap record of GL names and sizes,
// which a switch attaches and destruction frees. The switches share one record of the current
// pair, the face and the screen's framebuffer, and a request is compared with it before GL is
// touched. Leaving a mipmapped colour surface rebuilds its smaller levels, so that record is
// updated only at the end of a switch.
struct ActiveRenderTarget
{
    RenderTextureGLES* color = nullptr;
    RenderTextureGLES* depth = nullptr;
    // The screen's face, as a switch back to the screen asks for it.
    int face = -1;
    // -1 until the first switch asks GL which framebuffer the screen is.
    int screenFramebuffer = -1;
};

// Returns a reference to one static record, so a change made through it is seen by the later
// switches, queries and destruction.
ActiveRenderTarget& Active()
{
    static ActiveRenderTarget active;
    return active;
}

// Goes through the current device, so a device must exist before this is called.
const GLESExtensions& Extensions()
{
    return GetGfxDevice().GetSurface().GetExtensions();
}

bool HasFramebufferObjects()
{
    // The order matters: the extension table is reached through the device, so IsGfxDevice() has
    // to be tested before Extensions().
    return GetGraphicsCaps().hasRenderToTexture && IsGfxDevice() && Extensions().hasFramebufferObject;
}

bool SizeSupported(bool powerOfTwo)
{
    return powerOfTwo || GetGraphicsCaps().hasNonPowerOfTwoRenderTextures;
}

void BindToUnit0(unsigned textureID)
{
    GetGfxDevice().SetTexture(0, textureID, kTexDim2D);
}

void GenerateMipmaps(const RenderTextureGLES& surface)
{
    // The mipmap call acts on the texture bound to the active unit, so the surface is bound first.
    // The entry point needs no null test here, because mipMaps is set only when it exists.
    BindToUnit0(surface.textureID);
    Extensions().glGenerateMipmapOES(GL_TEXTURE_2D);
}

// Works on whichever framebuffer is bound, so the caller binds the target first. A non-zero
// textureID selects the texture path with level 0; otherwise the renderbuffer name is attached.
void AttachColor(const GLESExtensions& ext, const RenderTextureGLES& color)
{
    if (color.textureID != 0)
        ext.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, color.textureID, 0);
    else
        ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                         color.renderBuffer);
}

// A renderbuffer of 0 detaches the depth attachment (a target without a depth buffer).
void AttachDepth(const GLESExtensions& ext, const RenderTextureGLES& depth)
{
    if (depth.textureID != 0)
        ext.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D, depth.textureID, 0);
    else
        ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                         depth.renderBuffer);
}

// Name 0 clears an attachment point whatever kind of object it held, so one call for each point is
// enough for textures and renderbuffers alike.
void DetachAll(const GLESExtensions& ext)
{
    ext.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
}

// A surface record for the texture with its size; the caller fills in the rest.
std::unique_ptr<RenderTextureGLES> NewSurface(unsigned textureID, int width, int height, bool powerOfTwo, int format)
{
    auto surface = std::make_unique<RenderTextureGLES>();
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->powerOfTwo = powerOfTwo;
    surface->format = format;
    return surface;
}
} // namespace

RenderTextureGLES* CreateRenderTextureColorGLES(unsigned textureID, int width, int height, bool powerOfTwo,
                                                bool cubeMap, bool mipMaps, int format, int& bytes)
{
    // Cleared before the checks, so each refusal below reports 0 bytes.
    bytes = 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!HasFramebufferObjects() || !SizeSupported(powerOfTwo) || cubeMap)
        return nullptr;
    // The range test comes first because format then indexes the capability array.
    if (format < 0 || format >= kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[format])
        return nullptr;

    std::unique_ptr<RenderTextureGLES> surface = NewSurface(textureID, width, height, powerOfTwo, format);
    surface->color = true;
    // A request for mip maps is dropped silently, not refused, when the device or the entry point
    // is lacking; the surface is then created with level 0 alone.
    surface->mipMaps = mipMaps && caps.hasMipmappedRenderTextures && Extensions().glGenerateMipmapOES != nullptr;
    // A depth-only format gets a record but no texture storage, so bytes stays 0.
    if (IsDepthOnlyRenderTextureFormat(format))
        return surface.release();

    BindToUnit0(textureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL's default minification filter expects a full mip chain; a plain filter keeps a texture
    // with only level 0 complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates level 0 without filling it, so its contents are undefined until
    // something is rendered or copied in.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    bytes = width * height * 4;
    if (surface->mipMaps)
    {
        Extensions().glGenerateMipmapOES(GL_TEXTURE_2D);
        // The smaller levels add about a third: 256 x 256 takes 262144 bytes for level 0 and 87381
        // more for the chain.
        bytes += (width * height * 4) / 3;
    }
    return surface.release();
}

RenderTextureGLES* CreateRenderTextureDepthGLES(unsigned textureID, int width, int height, int depthFormat,
                                                bool powerOfTwo, int& bytes)
{
    bytes = 0;
    if (!HasFramebufferObjects() || !SizeSupported(powerOfTwo))
        return nullptr;

    std::unique_ptr<RenderTextureGLES> surface = NewSurface(textureID, width, height, powerOfTwo, depthFormat);
    if (textureID != 0)
    {
        // A depth texture (only requested where the device reports native depth textures).
        BindToUnit0(textureID);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0, GL_DEPTH_COMPONENT16_OES,
                     GL_UNSIGNED_BYTE, nullptr);
        bytes = width * height * 2;
        return surface.release();
    }
    // With no depth requested the record keeps renderBuffer 0, and attaching it later detaches any
    // earlier depth buffer.
    if (depthFormat == 0)
        return surface.release();

    const GLESExtensions& ext = Extensions();
    // Any non-zero format other than 1 takes the 24-bit path, counted at 4 bytes a pixel: 100 x 50
    // is 10000 bytes at 16 bits and 20000 otherwise.
    const bool depth16 = depthFormat == 1;
    ext.glGenRenderbuffersOES(1, &surface->renderBuffer);
    ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderBuffer);
    ext.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, depth16 ? GL_DEPTH_COMPONENT16_OES : GL_DEPTH_COMPONENT24_OES,
                                 width, height);
    bytes = width * height * (depth16 ? 2 : 4);
    return surface.release();
}

namespace
{
// Steps of a real switch: attach or go back to the screen, then refresh the mip chain of the
// colour surface that stops being the target.
void SwitchRenderTarget(RenderTextureGLES* color, RenderTextureGLES* depth, int face, unsigned framebuffer)
{
    ActiveRenderTarget& active = Active();
    // Must run before the first bind below; afterwards the query would return the render texture's
    // framebuffer and the way back to the screen would be lost.
    if (active.screenFramebuffer < 0)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        active.screenFramebuffer = bound;
    }
    GetGfxDevice().GetFrameStats().AddChange(GfxDeviceStats::kStateRenderTarget);

    const GLESExtensions& ext = Extensions();
    // Both surfaces are required. A target without depth still passes a depth record, one whose
    // names are 0.
    if (color != nullptr && depth != nullptr)
    {
        ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        AttachColor(ext, *color);
        ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        AttachDepth(ext, *depth);
    }
    else
    {
        // Only a render texture's framebuffer is bound here to be emptied; the screen's own
        // (a framebuffer object on a headless surface) keeps its attachments.
        if (active.color != nullptr || active.depth != nullptr)
            DetachAll(ext);
        ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(active.screenFramebuffer));
    }

    // The mip chain of the surface just left follows what was rendered into it.
    RenderTextureGLES* previous = active.color;
    // Uses the old colour surface, so it has to run before active.color is overwritten below.
    if (previous != nullptr && previous->powerOfTwo && previous->mipMaps)
        GenerateMipmaps(*previous);

    active.color = color;
    active.depth = depth;
    active.face = face;
}
} // namespace

bool SetRenderTargetGLES(RenderTextureGLES* color, RenderTextureGLES* depth, int face, unsigned framebuffer)
{
    const ActiveRenderTarget& active = Active();
    // The face counts too: the same pair with another face is a real switch. A match returns
    // before any GL call or statistics change.
    if (color == active.color && depth == active.depth && face == active.face)
        return false;
    SwitchRenderTarget(color, depth, face, framebuffer);
    return true;
}

void CopyScreenToRenderTextureGLES(RenderTextureGLES* surface, int x, int y, int width, int height)
{
    if (surface == nullptr)
        return;
    BindToUnit0(surface->textureID);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Power-of-two surfaces are copied inside GL into storage that already exists; others take the
    // slower way through client memory below.
    if (surface->powerOfTwo)
    {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }
    if (surface->format != 0)
    {
        ErrorString("Unsupported render texture format :" + std::to_string(surface->format));
        return;
    }
    // Rejects negative sizes before the casts to size_t, which would turn them into enormous
    // allocations.
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void DestroyRenderTextureGLES(RenderTextureGLES** surface)
{
    if (surface == nullptr || *surface == nullptr)
        return;
    // Takes ownership, so the record is freed on leaving the function, while the caller's pointer
    // is cleared at once.
    std::unique_ptr<RenderTextureGLES> owned(*surface);
    *surface = nullptr;
    if (owned->textureID != 0)
        GetGfxDevice().DeleteTexture(owned->textureID);

    ActiveRenderTarget& active = Active();
    if (owned.get() == active.color || owned.get() == active.depth)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Forget the surface first: regenerating the mip maps of its deleted texture would bind
        // the name again and bring a new, leaked texture to life.
        if (active.color == owned.get())
            active.color = nullptr;
        if (active.depth == owned.get())
            active.depth = nullptr;
        // With both surfaces null the switch takes its screen branch, which binds the recorded
        // screen framebuffer and ignores the last argument.
        SwitchRenderTarget(nullptr, nullptr, -1, static_cast<unsigned>(active.screenFramebuffer));
    }
    if (owned->renderBuffer != 0)
        Extensions().glDeleteRenderbuffersOES(1, &owned->renderBuffer);
}

RenderTextureGLES* GetActiveRenderTextureColor()
{
    return Active().color;
}

RenderTextureGLES* GetActiveRenderTextureDepth()
{
    return Active().depth;
}

bool IsActiveRenderTargetColor()
{
    const RenderTextureGLES* color = Active().color;
    // No colour surface counts as a colour target, since the screen has one.
    return color == nullptr || !IsDepthOnlyRenderTextureFormat(color->format);
}

int GetScreenFramebufferGLES()
{
    return Active().screenFramebuffer;
}

void ResetRenderTargetGLES()
{
    // Only the record is reset: no GL call is made and no surface is freed, so their owners must
    // still destroy them.
    Active() = ActiveRenderTarget();
}
