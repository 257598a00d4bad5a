// The screen the engine draws on: an OpenGL ES 1.1 context made current, a framebuffer of
// known size that rendering draws into, and the presentation of each finished frame.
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
    GLenum GetColorFormat() const { return m_ColorFormat; }
    GLenum GetDepthFormat() const { return m_DepthFormat; }

    // The framebuffer that holds the shown picture (0 is a window's own framebuffer).
    GLuint GetScreenFramebuffer() const { return m_ScreenFramebuffer; }
    // The framebuffer that rendering draws into: the multisample one while it is on.
    GLuint GetRenderFramebuffer() const { return m_Multisampling ? m_MultisampleFramebuffer : m_ScreenFramebuffer; }

    const GLESExtensions& GetExtensions() const { return m_Extensions; }
    int GetPresentedFrameCount() const { return m_PresentedFrames; }

protected:
    explicit HostSurface(HostMessageCallback callback) : m_Callback(callback) {}

    // The backend's presentation of the screen framebuffer.
    virtual bool SwapScreen() = 0;

    // With the new context current: checks that it is OpenGL ES 1.x and loads its extensions.
    bool InitContext(const char* where);
    // The screen as an RGB565 colour and DEPTH16 depth renderbuffer pair in a framebuffer object.
    bool CreateScreenFramebuffer(int width, int height);
    // A window's own framebuffer as the screen.
    void UseDefaultFramebuffer(int width, int height);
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
    bool m_Multisampling = false;
    int m_SampleCount = 1;
    GLuint m_MultisampleFramebuffer = 0;
    GLuint m_MultisampleColorRenderbuffer = 0;
    GLuint m_MultisampleDepthRenderbuffer = 0;
    int m_PresentedFrames = 0;
};
