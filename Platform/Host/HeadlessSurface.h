// The headless screen: an OpenGL ES 1.1 context on EGL's surfaceless platform with a 1 x 1
// pbuffer, drawing into an RGB565 + DEPTH16 framebuffer object that stands in for the window.
#pragma once

#include "Platform/Host/HostSurface.h"

#include <EGL/egl.h>

#include <memory>

class HeadlessSurface final : public HostSurface
{
public:
    // Null (with the reason reported) when no OpenGL ES 1.x context or screen can be made.
    static std::unique_ptr<HeadlessSurface> Create(int width, int height, HostMessageCallback callback);
    ~HeadlessSurface() override;

    bool MakeCurrent() override;

private:
    explicit HeadlessSurface(HostMessageCallback callback) : HostSurface(callback) {}

    bool Init(int width, int height);
    bool OpenDisplay();
    bool CreateContext();
    bool SwapScreen() override;

    // Releases the context from the calling thread when it is current there, then destroys it.
    struct ContextDeleter
    {
        EGLDisplay display;
        void operator()(EGLContext context) const;
    };
    struct SurfaceDeleter
    {
        EGLDisplay display;
        void operator()(EGLSurface surface) const;
    };

    // The display is shared by every surface of the process (EGL hands out one handle per
    // platform), so it is not terminated here: that would pull it from under the others.
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    std::unique_ptr<void, ContextDeleter> m_Context{nullptr, ContextDeleter{EGL_NO_DISPLAY}};
    std::unique_ptr<void, SurfaceDeleter> m_Pbuffer{nullptr, SurfaceDeleter{EGL_NO_DISPLAY}};
};
