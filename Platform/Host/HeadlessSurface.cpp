// The headless screen on EGL's surfaceless platform.
#include "Platform/Host/HeadlessSurface.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <string>

namespace
{
std::string EGLErrorText(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}
} // namespace

std::unique_ptr<HeadlessSurface> HeadlessSurface::Create(int width, int height, HostMessageCallback callback)
{
    std::unique_ptr<HeadlessSurface> surface(new HeadlessSurface(callback));
    if (!surface->Init(width, height))
        return nullptr;
    return surface;
}

void HeadlessSurface::ContextDeleter::operator()(EGLContext context) const
{
    if (eglGetCurrentContext() == context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
}

void HeadlessSurface::SurfaceDeleter::operator()(EGLSurface surface) const
{
    eglDestroySurface(display, surface);
}

HeadlessSurface::~HeadlessSurface()
{
    if (m_Context != nullptr && MakeCurrent())
        ReleaseGLObjects();
}

bool HeadlessSurface::Init(int width, int height)
{
    if (!OpenDisplay() || !CreateContext() || !MakeCurrent())
        return false;
    return InitContext("CreateMainWindow") && CreateScreenFramebuffer(width, height);
}

// The surfaceless platform needs no window system; when the client library does not name
// it, the default display is used, which follows EGL_PLATFORM from the environment.
bool HeadlessSurface::OpenDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (GLESExtensions::IsInList(clientExtensions, "EGL_MESA_platform_surfaceless"))
        m_Display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    else
        m_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
    {
        Report(HostMessageType::kError, EGLErrorText("eglInitialize"));
        m_Display = EGL_NO_DISPLAY;
        return false;
    }
    return true;
}

bool HeadlessSurface::CreateContext()
{
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(m_Display, configAttributes, &config, 1, &configCount) ||
        configCount == 0)
    {
        Report(HostMessageType::kError, EGLErrorText("eglChooseConfig for OpenGL ES 1.x"));
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    m_Context = {eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes), ContextDeleter{m_Display}};
    if (m_Context == nullptr)
    {
        Report(HostMessageType::kError, EGLErrorText("eglCreateContext"));
        return false;
    }
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    m_Pbuffer = {eglCreatePbufferSurface(m_Display, config, pbufferAttributes), SurfaceDeleter{m_Display}};
    if (m_Pbuffer == nullptr)
    {
        Report(HostMessageType::kError, EGLErrorText("eglCreatePbufferSurface"));
        return false;
    }
    return true;
}

bool HeadlessSurface::MakeCurrent()
{
    // The context is only ever made current with its own pbuffer, so the context alone tells;
    // each query costs the dispatch layer a process-id check, and this runs every frame.
    if (eglGetCurrentContext() == m_Context.get())
        return true;
    if (!eglMakeCurrent(m_Display, m_Pbuffer.get(), m_Pbuffer.get(), m_Context.get()))
    {
        Report(HostMessageType::kError, EGLErrorText("eglMakeCurrent"));
        return false;
    }
    return true;
}

// Nothing shows the picture; the frame's commands are handed to the driver so that timing
// and read-backs behave as after a real present.
bool HeadlessSurface::SwapScreen()
{
    glFlush();
    return true;
}
