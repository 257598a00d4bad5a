// The windowed screen: an SDL2 window with an OpenGL ES 1.1 context (made through EGL). The
// engine draws into a framebuffer object whose colour is a texture; presenting draws that
// texture into the window, turned for the shown orientation, with a second context of its own
// (sharing the texture) so that the engine's context keeps its state, then swaps buffers. The
// window takes the shown picture's size: it turns when the screen does.
#pragma once

#include "Platform/Host/HostSurface.h"

#include <memory>
#include <string>

struct SDL_Window;

class WindowSurface final : public HostSurface
{
public:
    // Null (with the reason reported) when there is no display or no OpenGL ES 1.x context.
    static std::unique_ptr<WindowSurface> Create(const char* title, int width, int height,
                                                 HostMessageCallback callback);
    ~WindowSurface() override;

    bool MakeCurrent() override;
    // The window's size in points.
    void GetWindowSize(int& width, int& height) const;
    // The window's top-left corner on the desktop, in points.
    void GetWindowPosition(int& x, int& y) const;
    // Shows the typed text of an open keyboard in the window's title; empty for the plain title.
    void SetTitleNote(const std::string& note);

private:
    explicit WindowSurface(HostMessageCallback callback) : HostSurface(callback) {}

    bool Init(const char* title, int width, int height);
    bool SwapScreen() override;
    void ShownOrientationChanged() override;
    bool CreatePresenter();
    void DrawShownPicture();

    // Keeps SDL's video subsystem up for as long as the window lives.
    struct VideoSubsystem
    {
        bool started = false;
        ~VideoSubsystem();
    };
    struct WindowDeleter
    {
        void operator()(SDL_Window* window) const;
    };
    struct ContextDeleter
    {
        void operator()(void* context) const;
    };

    VideoSubsystem m_Video;
    std::unique_ptr<SDL_Window, WindowDeleter> m_Window;
    std::unique_ptr<void, ContextDeleter> m_Context;
    std::unique_ptr<void, ContextDeleter> m_Presenter;
    std::string m_Title;
    bool m_WindowShown = false;
};
