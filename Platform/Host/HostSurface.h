// The screen the engine draws on: an OpenGL ES 1.1 context made current, a framebuffer of
// known size that rendering draws into, and the presentation of each finished frame. The
// framebuffer is upright as the device is built; the picture is shown turned for the screen
// orientation (ScreenTurn).
// Backends: HeadlessSurface (EGL without a window) and WindowSurface (an SDL2 window).
#pragma once

#include "Platform/Host/GLESExtensions.h"
#include "Platform/Host/HostMessage.h"

#include <GLES/gl.h>

#include <string>

class HostSurface
{
public:
    virtual ~HostSurface() = default;
    HostSurface(const HostSurface&) = delete;
    HostSurface& operator=(const HostSurface&) = delete;

    // Makes the surface's context current on the calling thread; skipped when it already is.
    virtual bool MakeCurrent() = 0;

    // Shows the finished frame (resolving the multisample buffers first when they are on), then
    // binds the framebuffer that rendering draws into. False when the frame could not be shown.
    bool Present();

    // Switches multisampled rendering on (with at most the given number of samples) or off.
    // Needs GL_APPLE_framebuffer_multisample; without it the request is reported and changes nothing.
    void EnableMultisample(bool enable, int samples);
    bool IsMultisampling() const { return m_Multisampling; }
    int GetSampleCount() const { return m_SampleCount; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // The screen orientation the next presented frame is shown in (1 to 4); a window turns
    // with it.
    void SetShownOrientation(int orientation);
    int GetShownOrientation() const { return m_ShownOrientation; }
    GLenum GetColorFormat() const { return m_ColorFormat; }
    GLenum GetDepthFormat() const { return m_DepthFormat; }

    // The framebuffer that holds the shown picture.
    GLuint GetScreenFramebuffer() const { return m_ScreenFramebuffer; }
    // The texture that holds its colour when the backend shows it from one (else 0), and the
    // texture's size (at least the screen's).
    GLuint GetScreenTexture() const { return m_ColorTexture; }
    int GetScreenTextureWidth() const { return m_TextureWidth; }
    int GetScreenTextureHeight() const { return m_TextureHeight; }
    // The framebuffer that rendering draws into: the multisample one while it is on.
    GLuint GetRenderFramebuffer() const { return m_Multisampling ? m_MultisampleFramebuffer : m_ScreenFramebuffer; }

    const GLESExtensions& GetExtensions() const { return m_Extensions; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }

protected:
    explicit HostSurface(HostMessageCallback callback) : m_Callback(callback) {}

    // The backend's presentation of the screen framebuffer.
    virtual bool SwapScreen() = 0;
    // The shown orientation changed.
    virtual void ShownOrientationChanged() {}

    // With the new context current: checks that it is OpenGL ES 1.x and loads its extensions.
    bool InitContext(const char* where);
    // The screen as an RGB565 colour and DEPTH16 depth renderbuffer pair in a framebuffer object;
    // with a colour texture, the colour goes into an RGB888 texture (of at least that size)
    // instead, from which the backend shows it.
    bool CreateScreenFramebuffer(int width, int height, bool colorTexture = false);
    // Deletes every GL object the surface made; the context must still be current.
    void ReleaseGLObjects();

    void Report(HostMessageType type, const std::string& message) const;
    // Reports a pending GL error as "OpenGLES error 0x%04X in <where>"; true when there was one.
    bool ReportGLError(const char* where) const;

private:
    bool CreateMultisampleBuffers(int samples);
    void DestroyMultisampleBuffers();
    void ResolveMultisample();
    void SetViewportToScreen();

    HostMessageCallback m_Callback;
    GLESExtensions m_Extensions;
    int m_Width = 0;
    int m_Height = 0;
    GLenum m_ColorFormat = GL_RGB565_OES;
    GLenum m_DepthFormat = GL_DEPTH_COMPONENT16_OES;
    GLuint m_ScreenFramebuffer = 0;
    GLuint m_ColorRenderbuffer = 0;
    GLuint m_DepthRenderbuffer = 0;
    GLuint m_ColorTexture = 0;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    int m_ShownOrientation = 1;
    bool m_Multisampling = false;
    int m_SampleCount = 1;
    GLuint m_MultisampleFramebuffer = 0;
    GLuint m_MultisampleColorRenderbuffer = 0;
    GLuint m_MultisampleDepthRenderbuffer = 0;
    int m_PresentedFrames = 0;
};
