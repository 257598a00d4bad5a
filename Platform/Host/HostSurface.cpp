// The screen framebuffer, its multisample companion and frame presentation, shared by both backends.
#include "Platform/Host/HostSurface.h"

#include <cstdio>
#include <cstring>

namespace
{
std::string HexCode(GLenum value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "0x%04X", value);
    return buffer;
}

// "OpenGL ES-CM 1.1" (common profile) or "OpenGL ES-CL 1.x" (common-lite profile).
bool IsOpenGLES1(const char* version)
{
    if (version == nullptr)
        return false;
    // Fifteen characters reach just past "1.", so any minor version is accepted while the profile
    // and major version must match.
    return std::strncmp(version, "OpenGL ES-CM 1.", 15) == 0 || std::strncmp(version, "OpenGL ES-CL 1.", 15) == 0;
}

// Deletes the object when it exists and forgets its name.
void DeleteRenderbuffer(const GLESExtensions& ext, GLuint& name)
{
    // A zero name makes no GL call, so releasing twice, or releasing a half-built set, does no
    // harm.
    if (name != 0)
        ext.glDeleteRenderbuffersOES(1, &name);
    name = 0;
}

void DeleteFramebuffer(const GLESExtensions& ext, GLuint& name)
{
    if (name != 0)
        ext.glDeleteFramebuffersOES(1, &name);
    name = 0;
}
} // namespace

void HostSurface::Report(HostMessageType type, const std::string& message) const
{
    if (m_Callback != nullptr)
        m_Callback(type, message);
}

bool HostSurface::ReportGLError(const char* where) const
{
    // glGetError also clears the error it returns, so the same one is not reported again by the
    // next check.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    Report(HostMessageType::kError, "OpenGLES error " + HexCode(error) + " in " + where);
    return true;
}

bool HostSurface::InitContext(const char* where)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString gives null when no context is current, which fails here like a wrong version
    // does.
    if (!IsOpenGLES1(version))
    {
        Report(HostMessageType::kError, std::string(where) + ": the context is not OpenGL ES 1.x (" +
                                            (version != nullptr ? version : "no version") + ")");
        return false;
    }
    // Loaded only once the version is accepted; CreateScreenFramebuffer and the multisample
    // methods rely on these flags and functions, so InitContext has to come first.
    m_Extensions.Load();
    return true;
}

namespace
{
// The engine names its textures from a counter that starts at 1, without asking GL for names,
// so the screen's texture takes one far above any the counter reaches.
constexpr GLuint kScreenTextureName = 0x7FFFFF00u;

// The smallest power of two at or above the value.
int PowerOfTwoAtLeast(int value)
{
    // Doubling from 1 gives 512 for 320 and leaves 256 as it is; zero or less gives 1.
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}
} // namespace

void HostSurface::SetShownOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4 || orientation == m_ShownOrientation)
        return;
    // Stored before the hook runs, so a backend's override can already read the new value from
    // GetShownOrientation. Repeated and out-of-range values never reach the hook.
    m_ShownOrientation = orientation;
    ShownOrientationChanged();
}

bool HostSurface::CreateScreenFramebuffer(int width, int height, bool colorTexture)
{
    const GLESExtensions& ext = m_Extensions;
    if (!ext.hasFramebufferObject)
    {
        Report(HostMessageType::kError, "CreateWindowSurface: GL_OES_framebuffer_object is not available");
        return false;
    }
    GLint maxSize = 0;
    // Starting from 0 means that a failed query refuses every size instead of letting one through.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    {
        Report(HostMessageType::kError, "CreateWindowSurface: a screen of " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels cannot be made (largest " +
                                            std::to_string(maxSize) + ")");
        return false;
    }

    if (colorTexture)
    {
        // Textures of other sizes than powers of two need an extension in OpenGL ES 1.1.
        const bool anySize = GLESExtensions::IsInList(ext.GetList().c_str(), "GL_OES_texture_npot");
        // Without the extension a 320 x 480 screen gets a 512 x 512 texture, and the picture fills
        // only part of it. Whoever draws the texture has to scale its coordinates by the screen
        // size over the texture size.
        m_TextureWidth = anySize ? width : PowerOfTwoAtLeast(width);
        m_TextureHeight = anySize ? height : PowerOfTwoAtLeast(height);
        // OpenGL ES 1.1 creates a texture when an unused name is first bound, so the name need not
        // come from glGenTextures.
        m_ColorTexture = kScreenTextureName;
        glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
        // GL's default minifying filter expects mipmaps; this texture has only level 0 and would
        // be incomplete with it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Eight bits a channel: a window shows as many colour bits as its visual has.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_TextureWidth, m_TextureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    else
    {
        ext.glGenRenderbuffersOES(1, &m_ColorRenderbuffer);
        ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_ColorRenderbuffer);
        ext.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, m_ColorFormat, width, height);
    }
    ext.glGenRenderbuffersOES(1, &m_DepthRenderbuffer);
    ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_DepthRenderbuffer);
    ext.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, m_DepthFormat, width, height);
    ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);

    ext.glGenFramebuffersOES(1, &m_ScreenFramebuffer);
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_ScreenFramebuffer);
    if (colorTexture)
        ext.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_ColorTexture, 0);
    else
        ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                         m_ColorRenderbuffer);
    ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                     m_DepthRenderbuffer);
    // The status alone decides success. A GL error is only reported, which also clears it before
    // the first frame.
    const GLenum status = ext.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    ReportGLError("CreateWindowSurface");
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        Report(HostMessageType::kError, "CreateWindowSurface: framebuffer incomplete (" + HexCode(status) + ")");
        // Removes whatever was made up to this point, leaving every name zero again.
        ReleaseGLObjects();
        return false;
    }
    // The size is recorded only on success and must be set before the viewport, which is taken
    // from it. The multisample buffers are sized from it later as well.
    m_Width = width;
    m_Height = height;
    SetViewportToScreen();
    return true;
}

void HostSurface::SetViewportToScreen()
{
    glViewport(0, 0, m_Width, m_Height);
}

void HostSurface::ReleaseGLObjects()
{
    DestroyMultisampleBuffers();
    const GLESExtensions& ext = m_Extensions;
    if (!ext.hasFramebufferObject)
        return;
    // Unbound first, so that no deleted framebuffer is the current one; the framebuffer then goes
    // before the buffers attached to it.
    if (m_ScreenFramebuffer != 0)
        ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    DeleteFramebuffer(ext, m_ScreenFramebuffer);
    DeleteRenderbuffer(ext, m_DepthRenderbuffer);
    DeleteRenderbuffer(ext, m_ColorRenderbuffer);
    if (m_ColorTexture != 0)
        glDeleteTextures(1, &m_ColorTexture);
    m_ColorTexture = 0;
}

bool HostSurface::Present()
{
    // Every GL call below acts on whichever context is current, so nothing may run before this
    // succeeds.
    if (!MakeCurrent())
        return false;
    // Catches errors left over from drawing the frame, before the resolve and the swap can add
    // their own. They do not stop the frame from being shown.
    ReportGLError("PresentSurface");
    // The backend shows the screen framebuffer, so the samples have to be resolved into it before
    // the swap.
    if (m_Multisampling)
        ResolveMultisample();
    const bool shown = SwapScreen();
    if (!shown)
        Report(HostMessageType::kError, "Failed to swap renderbuffer. Called from PresentSurface");
    else
        ++m_PresentedFrames;
    // The resolve leaves the screen framebuffer bound, and a backend may bind another while
    // showing it. Binding the render target again, even after a failed swap, makes the next frame
    // draw into the right one.
    if (m_Extensions.hasFramebufferObject)
        m_Extensions.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GetRenderFramebuffer());
    return shown;
}

void HostSurface::EnableMultisample(bool enable, int samples)
{
    // While multisampling is on, a request for another sample count is ignored; it has to be
    // switched off first. Enabling with zero or fewer samples does nothing either.
    if (enable && samples > 0 && !m_Multisampling)
    {
        m_SampleCount = 1;
        if (!m_Extensions.hasAppleMultisample || !m_Extensions.hasFramebufferObject)
        {
            Report(HostMessageType::kInfo, "MSAA is not supported on this device");
            return;
        }
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamples);
        Report(HostMessageType::kInfo, "device supports a max MSAA sample size of: " + std::to_string(maxSamples));
        // The request is capped at the device's limit: 8 samples on a device that offers 4 gives
        // 4. On success the new framebuffer stays bound, so drawing goes into it from here on.
        if (CreateMultisampleBuffers(samples < maxSamples ? samples : maxSamples))
            Report(HostMessageType::kInfo, "enabled MSAA " + std::to_string(m_SampleCount) + "x");
        return;
    }
    if (!enable && m_Multisampling)
    {
        Report(HostMessageType::kInfo, "tearing down MSAA buffers");
        DestroyMultisampleBuffers();
        // The framebuffer just deleted may have been the bound one, which would leave GL on
        // framebuffer 0 instead of the screen.
        m_Extensions.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_ScreenFramebuffer);
    }
}

bool HostSurface::CreateMultisampleBuffers(int samples)
{
    const GLESExtensions& ext = m_Extensions;
    m_SampleCount = samples;
    ext.glGenFramebuffersOES(1, &m_MultisampleFramebuffer);
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_MultisampleFramebuffer);
    ext.glGenRenderbuffersOES(1, &m_MultisampleColorRenderbuffer);
    ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_MultisampleColorRenderbuffer);
    // The buffers take the screen's size, because the resolve writes each pixel's samples to the
    // same pixel of the screen framebuffer. This needs CreateScreenFramebuffer to have succeeded
    // before.
    ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, m_ColorFormat, m_Width, m_Height);
    ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                     m_MultisampleColorRenderbuffer);
    if (m_DepthFormat != 0)
    {
        ext.glGenRenderbuffersOES(1, &m_MultisampleDepthRenderbuffer);
        ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_MultisampleDepthRenderbuffer);
        ext.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, m_DepthFormat, m_Width, m_Height);
        ext.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                         m_MultisampleDepthRenderbuffer);
    }
    ext.glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
    if (ext.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        Report(HostMessageType::kError, "EnableMultisampleSurface: the multisample framebuffer is incomplete");
        // Falls back to drawing without multisampling: the partial set is deleted and the screen
        // framebuffer bound again.
        DestroyMultisampleBuffers();
        ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_ScreenFramebuffer);
        return false;
    }
    // Set only once the framebuffer is complete, since GetRenderFramebuffer and Present switch
    // over to it on this flag.
    m_Multisampling = true;
    return true;
}

void HostSurface::DestroyMultisampleBuffers()
{
    const GLESExtensions& ext = m_Extensions;
    // Binds nothing afterwards, so each caller has to choose the framebuffer that drawing
    // continues in.
    DeleteRenderbuffer(ext, m_MultisampleColorRenderbuffer);
    DeleteRenderbuffer(ext, m_MultisampleDepthRenderbuffer);
    DeleteFramebuffer(ext, m_MultisampleFramebuffer);
    m_Multisampling = false;
}

void HostSurface::ResolveMultisample()
{
    const GLESExtensions& ext = m_Extensions;
    // The resolve reads from the READ binding and writes to the DRAW binding, so both have to be
    // set before it.
    ext.glBindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, m_MultisampleFramebuffer);
    ext.glBindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, m_ScreenFramebuffer);
    ext.glResolveMultisampleFramebufferAPPLE();
    if (ext.hasDiscardFramebuffer)
    {
        // Once resolved, the samples are not needed any more, and discarding them spares the GPU
        // from storing them. This has to follow the resolve, while the multisample framebuffer is
        // still bound for reading.
        const GLenum attachments[] = {GL_COLOR_ATTACHMENT0_OES, GL_DEPTH_ATTACHMENT_OES, GL_STENCIL_ATTACHMENT_OES};
        ext.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 3, attachments);
    }
    // Ends the split between the read and draw bindings, so that SwapScreen starts with the
    // resolved picture's framebuffer bound.
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_ScreenFramebuffer);
}
