// The windowed screen under a display (a private X server in ctest): context, clear, present,
// and the window turning with the shown orientation.
#include "Platform/Host/WindowSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace
{
std::string& LastMessage()
{
    static std::string message;
    return message;
}

void Keep(HostMessageType, const std::string& message)
{
    LastMessage() = message;
}

bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}
} // namespace

TEST(WindowSurface, DrawsIntoTheWindowAndPresents)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    std::unique_ptr<WindowSurface> surface = WindowSurface::Create("Vorix test", 64, 48, Keep);
    ASSERT_NE(surface, nullptr) << LastMessage();
    EXPECT_EQ(surface->GetWidth(), 64);
    EXPECT_EQ(surface->GetHeight(), 48);
    // The engine draws into a framebuffer object whose colour the presenter shows.
    EXPECT_NE(surface->GetScreenFramebuffer(), 0u);
    EXPECT_NE(surface->GetScreenTexture(), 0u);
    EXPECT_TRUE(surface->GetExtensions().hasFramebufferObject);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES-CM 1.", 0), 0u) << version;

    glClearColor(0.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(63, 47, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{0, 255, 255, 255}));
    EXPECT_TRUE(surface->Present());
    EXPECT_EQ(surface->GetPresentedFrameCount(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int width = 0;
    int height = 0;
    surface->GetWindowSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);

    // Turned to landscape the window exchanges its sides about its centre; the buffer stays as
    // it is, and the engine's context is current again after each present.
    int x = 0;
    int y = 0;
    surface->GetWindowPosition(x, y);
    surface->SetShownOrientation(3);
    surface->GetWindowSize(width, height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 64);
    int turnedX = 0;
    int turnedY = 0;
    surface->GetWindowPosition(turnedX, turnedY);
    EXPECT_EQ(turnedX, x + 8);
    EXPECT_EQ(turnedY, y - 8);
    EXPECT_TRUE(surface->Present());
    EXPECT_EQ(surface->GetWidth(), 64);
    glReadPixels(63, 47, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{0, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
