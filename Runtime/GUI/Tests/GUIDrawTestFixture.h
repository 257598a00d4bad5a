// Set-up of the GUI drawing tests: one published device on a headless 64 x 64 surface for the
// whole run (the GUI materials and the clip texture live as long as the process), a screen of
// that size, a small test font and helpers for textures, events and pixels.
#pragma once

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct GUIPixel
{
    int r = 0;
    int g = 0;
    int b = 0;
};

std::ostream& operator<<(std::ostream& out, const GUIPixel& pixel);
// Every channel within tolerance (the screen is RGB565).
::testing::AssertionResult PixelIs(const GUIPixel& actual, const GUIPixel& expected, int tolerance = 12);

class GUIDrawTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    void ClearScreen();
    // GUI coordinates: y grows downward from the top of the screen.
    GUIPixel ReadPixel(int x, int y) const;
    // A repaint event with the mouse at the point.
    static InputEvent RepaintEvent(float mouseX = 0.0f, float mouseY = 0.0f);
    // 16 x 16 RGBA texture: a 4-texel red ring around a green centre.
    Texture2D* BorderTexture();
    // A character-rect font whose glyphs 'A' to 'Z' are solid 8 x 10 boxes advancing 8 pixels,
    // the space advancing 4, line spacing 12.
    Font* TestFont();

    GfxDevice* gfx = nullptr;
    TestLogRecorder log;
};
