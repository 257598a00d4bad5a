// Set-up of the shader runtime's drawing tests: the device tests' headless surface with the
// device published as the process-wide one, small textures and a screen-filling quad.
#pragma once

#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

#include <array>
#include <cstdint>

class ShaderDrawTest : public GfxDeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The base's helpers use its own device pointer, which was handed over to the process.
    void ClearScreen(const ColorRGBAf& color);
    // A 1 x 1 texture of the colour, nearest filtering.
    unsigned MakeTexture(std::array<uint8_t, 4> rgba);
    // Draws the 64 x 64 screen with the current state; texture coordinates (0.25, 0.5), the
    // given vertex colour.
    void DrawQuad(const ColorRGBAf& vertexColor = ColorRGBAf(1, 1, 1, 1));
    int GetTexEnvi(int unit, GLenum name);
    float GetTexEnvf(int unit, GLenum name);

    GfxDevice* gfx = nullptr;
};
