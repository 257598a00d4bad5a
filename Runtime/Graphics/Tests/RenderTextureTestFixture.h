// Shared set-up of the render texture tests: the engine's classes with the texture and render
// texture classes, a published device on a headless 64 x 64 surface with the context's own
// capabilities, the temporary-buffer pool, and a record of the errors logged.
#pragma once

#include "Platform/Host/HostSurface.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct RGBA
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

class RenderTextureTest : public ::testing::Test
{
protected:
    static constexpr int kScreenSize = 64;

    void SetUp() override;
    void TearDown() override;

    // A render texture destroyed at tear-down (unless the test destroyed it).
    RenderTexture* NewRenderTexture(int width, int height, int depthFormat = kRenderTextureDepth24);
    // Fills the current target with a colour through the device.
    void Clear(const ColorRGBAf& color);
    // A quad of that colour over (x0, y0)-(x1, y1) of the current viewport, in pixels of a
    // target of the given size.
    void DrawQuad(int targetSize, float x0, float y0, float x1, float y1, const ColorRGBAf& color);
    // Draws a texture over the whole screen.
    void DrawTextureOnScreen(unsigned textureID);
    RGBA ReadPixel(int x, int y);
    ::testing::AssertionResult PixelNear(const RGBA& actual, const RGBA& expected, int tolerance = 8);

    std::unique_ptr<HostSurface> surface;
    GfxDevice* gfx = nullptr;
    std::vector<int32_t> created;
    GraphicsCaps savedCaps;
    TestLogRecorder log;
};
