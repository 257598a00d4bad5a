// The windowed screen on SDL2.
#include "Platform/Host/WindowSurface.h"

#include <SDL2/SDL.h>

#include <string>

#include "Platform/Host/ScreenTurn.h"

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
    m_Presenter.reset();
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

    // Hidden until the first frame is shown, by when the screen has taken its orientation.
    m_Title = title;
    m_Window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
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
    if (!InitContext("CreateMainWindow") || !CreatePresenter())
        return false;
    if (!CreateScreenFramebuffer(width, height, true))
        return false;
    ReportGLError("CreateWindowSurface");
    return true;
}

// The presenter's state is its own: set once, it never changes.
bool WindowSurface::CreatePresenter()
{
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    m_Presenter.reset(SDL_GL_CreateContext(m_Window.get()));
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (m_Presenter == nullptr)
    {
        Report(HostMessageType::kError, std::string("CreateMainWindow: no presenting context: ") + SDL_GetError());
        return false;
    }
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (SDL_GL_MakeCurrent(m_Window.get(), m_Context.get()) != 0)
    {
        Report(HostMessageType::kError, std::string("SDL_GL_MakeCurrent: ") + SDL_GetError());
        return false;
    }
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

void WindowSurface::GetWindowSize(int& width, int& height) const
{
    SDL_GetWindowSize(m_Window.get(), &width, &height);
}

void WindowSurface::GetWindowPosition(int& x, int& y) const
{
    SDL_GetWindowPosition(m_Window.get(), &x, &y);
}

void WindowSurface::SetTitleNote(const std::string& note)
{
    const std::string title = note.empty() ? m_Title : m_Title + " - " + note;
    SDL_SetWindowTitle(m_Window.get(), title.c_str());
}

void WindowSurface::ShownOrientationChanged()
{
    // The window turns about its centre: made centred for the upright screen, it stays centred
    // when the player starts on its side, and a window the user moved turns where it stands.
    const ScreenTurn turn(GetShownOrientation(), GetWidth(), GetHeight());
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    GetWindowPosition(x, y);
    GetWindowSize(width, height);
    SDL_SetWindowSize(m_Window.get(), turn.GetShownWidth(), turn.GetShownHeight());
    SDL_SetWindowPosition(m_Window.get(), x + (width - turn.GetShownWidth()) / 2,
                          y + (height - turn.GetShownHeight()) / 2);
}

// The whole window shows the screen texture, its corners turned back from the orientation the
// engine drew in.
void WindowSurface::DrawShownPicture()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_Window.get(), &width, &height);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    const ScreenTurn turn(GetShownOrientation(), GetWidth(), GetHeight());
    const float corners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    float positions[8];
    float coordinates[8];
    const float usedX = static_cast<float>(GetWidth()) / static_cast<float>(GetScreenTextureWidth());
    const float usedY = static_cast<float>(GetHeight()) / static_cast<float>(GetScreenTextureHeight());
    for (int corner = 0; corner < 4; ++corner)
    {
        const float x = corners[corner * 2];
        const float y = corners[corner * 2 + 1];
        positions[corner * 2] = x * 2.0f - 1.0f;
        positions[corner * 2 + 1] = y * 2.0f - 1.0f;
        float u = 0.0f;
        float v = 0.0f;
        turn.BufferCoordinates(x, y, u, v);
        coordinates[corner * 2] = u * usedX;
        coordinates[corner * 2 + 1] = v * usedY;
    }
    glBindTexture(GL_TEXTURE_2D, GetScreenTexture());
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool WindowSurface::SwapScreen()
{
    // The frame is finished in the engine's context before the presenter reads its texture.
    glFlush();
    if (SDL_GL_MakeCurrent(m_Window.get(), m_Presenter.get()) != 0)
    {
        Report(HostMessageType::kError, std::string("SDL_GL_MakeCurrent: ") + SDL_GetError());
        return false;
    }
    if (!m_WindowShown)
    {
        SDL_ShowWindow(m_Window.get());
        m_WindowShown = true;
    }
    DrawShownPicture();
    SDL_GL_SwapWindow(m_Window.get());
    return SDL_GL_MakeCurrent(m_Window.get(), m_Context.get()) == 0;
}
