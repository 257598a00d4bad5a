// Shared set-up of the device tests: a headless 64 x 64 surface, capabilities read from it,
// a device with a pixel-space projection, read-back helpers and a capture of logged errors.
#pragma once

#include "Platform/Host/HostSurface.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct Pixel
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;

    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

// Every channel within tolerance (the screen is RGB565, so colours other than 0 and 1 are rounded).
::testing::AssertionResult PixelNear(const Pixel& actual, const Pixel& expected, int tolerance);

// Reads one pixel of the current framebuffer straight from GL.
Pixel ReadPixelGL(int x, int y);

class GfxDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Makes the device; tests that change the capabilities first call this again afterwards.
    void CreateDevice();
    // Orthographic projection in pixels (x, y from 0 to 64, eye z from 1 to -1), identity view.
    void UsePixelProjection();
    void ClearScreen(const ColorRGBAf& color);

    std::unique_ptr<HostSurface> surface;
    std::unique_ptr<GfxDevice> device;
    GraphicsCaps savedCaps;
    TestLogRecorder errors;
};
