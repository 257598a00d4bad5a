// The windowed screen on SDL2.
#include "Platform/Host/WindowSurface.h"

#include <SDL2/SDL.h>

#include <string>

void WindowSurface::WindowDeleter::operator()(SDL_Window* window) const
{
    SDL_DestroyWindow(window);
}

void WindowSurface::ContextDeleter::operator()(void* context) const
{
    if (SDL_GL_GetCurrentContext() == context)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
}

WindowSurface::VideoSubsystem::~VideoSubsystem()
{
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<WindowSurface> WindowSurface::Create(const char* title, int width, int height,
                                                     HostMessageCallback callback)
{
    std::unique_ptr<WindowSurface> surface(new WindowSurface(callback));
    if (!surface->Init(title, width, height))
        return nullptr;
    return surface;
}

WindowSurface::~WindowSurface()
{
    if (m_Context != nullptr && MakeCurrent())
        ReleaseGLObjects();
}

bool WindowSurface::Init(const char* title, int width, int height)
{
    // The extension entry points come from eglGetProcAddress, so the context must be an EGL one
    // on X11 as well (SDL would otherwise pick GLX there).
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Report(HostMessageType::kError, std::string("CreateMainWindow: no video: ") + SDL_GetError());
        return false;
    }
    m_Video.started = true;

    // The device's screen was 16-bit colour with a 16-bit depth buffer; the window system
    // gives the closest visual it has.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    m_Window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN));
    if (m_Window == nullptr)
    {
        Report(HostMessageType::kError, std::string("CreateMainWindow: ") + SDL_GetError());
        return false;
    }
    m_Context.reset(SDL_GL_CreateContext(m_Window.get()));
    if (m_Context == nullptr || !MakeCurrent())
    {
        Report(HostMessageType::kError, std::string("CreateMainWindow: no OpenGL ES 1.x context: ") + SDL_GetError());
        return false;
    }
    if (!InitContext("CreateMainWindow"))
        return false;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_Window.get(), &drawableWidth, &drawableHeight);
    UseDefaultFramebuffer(drawableWidth, drawableHeight);
    ReportGLError("CreateWindowSurface");
    return true;
}

bool WindowSurface::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() == m_Context.get())
        return true;
    if (SDL_GL_MakeCurrent(m_Window.get(), m_Context.get()) != 0)
    {
        Report(HostMessageType::kError, std::string("SDL_GL_MakeCurrent: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool WindowSurface::SwapScreen()
{
    SDL_GL_SwapWindow(m_Window.get());
    return true;
}
