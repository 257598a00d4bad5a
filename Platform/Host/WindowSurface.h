// The windowed screen: an SDL2 window with an OpenGL ES 1.1 context (made through EGL) that
// draws into the window's own framebuffer and shows it by swapping buffers.
#pragma once

#include "Platform/Host/HostSurface.h"

#include <memory>

struct SDL_Window;

class WindowSurface final : public HostSurface
{
public:
    // Null (with the reason reported) when there is no display or no OpenGL ES 1.x context.
    static std::unique_ptr<WindowSurface> Create(const char* title, int width, int height,
                                                 HostMessageCallback callback);
    ~WindowSurface() override;

    bool MakeCurrent() override;

private:
    explicit WindowSurface(HostMessageCallback callback) : HostSurface(callback) {}

    bool Init(const char* title, int width, int height);
    bool SwapScreen() override;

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
};
