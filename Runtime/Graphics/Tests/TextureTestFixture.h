// Shared set-up of the texture and font tests: the engine's classes with the texture and font
// classes, a published device on a headless 64 x 64 surface, and a record of every texture
// image that reaches GL.
#pragma once

#include "Platform/Host/HostSurface.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Tests/TextureTestCaps.h"
#include "Runtime/Graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct ScreenPixel
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

std::ostream& operator<<(std::ostream& out, const ScreenPixel& pixel);
// One pixel of the current framebuffer, straight from GL.
ScreenPixel ReadScreenPixel(int x, int y);
// Every channel within tolerance (the screen is RGB565).
::testing::AssertionResult PixelNear(const ScreenPixel& actual, const ScreenPixel& expected, int tolerance);

struct TexImageCall
{
    bool compressed = false;
    int level = 0;
    int internalFormat = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    int type = 0;
    // The bytes handed over (at most the first 64).
    std::vector<uint8_t> bytes;
};

// Records glTexImage2D and glCompressedTexImage2D while it lives.
class ScopedTexImageRecording
{
public:
    ScopedTexImageRecording();
    ~ScopedTexImageRecording();
    const std::vector<TexImageCall>& Calls() const;
};

class TextureTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // A texture destroyed at tear-down, its image initialised (contents zero).
    Texture2D* NewTexture(int width, int height, TextureFormat format, bool mipMaps);
    Texture2D* NewEmptyTexture();
    // Draws the bound texture on unit 0 over the whole screen.
    void DrawFullScreenQuad(const Texture& texture);

    void ClearScreen(const ColorRGBAf& color);

    std::unique_ptr<HostSurface> surface;
    GfxDevice* gfx = nullptr;
    std::vector<Object*> created;
    TestLogRecorder errors;
};
