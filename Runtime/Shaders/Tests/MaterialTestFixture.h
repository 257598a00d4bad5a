// Set-up of the shader asset and material tests: the engine's classes with the texture and
// shader classes, one published device on a headless 64 x 64 surface for the whole run, logged
// errors, and helpers that make shaders, materials and textures destroyed at tear-down.
#pragma once

#include "Platform/Host/HostSurface.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ScreenColor
{
    int r = 0;
    int g = 0;
    int b = 0;
};

class MaterialTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // A shader asset given the text, as scripts create one.
    Shader* NewShader(const std::string& text);
    // Takes the object into the tear-down list.
    template <class T> T* Track(T* object)
    {
        created.push_back(object);
        return object;
    }
    // A 1 x 1 texture of the colour, uploaded.
    Texture2D* NewTexture(std::array<uint8_t, 4> rgba);
    // A script mapper, published as the global manager, that finds each shader under the name
    // its text gives.
    void PublishShaders(const std::vector<Shader*>& shaders);

    void ClearScreen(const ColorRGBAf& color);
    // Draws the whole screen with the current state, texture coordinates (0.5, 0.5).
    void DrawQuad();
    ScreenColor ReadPixel(int x, int y);

    GfxDevice* gfx = nullptr;
    TestLogRecorder log;
    std::vector<Object*> created;
};

::testing::AssertionResult ColorNear(const ScreenColor& actual, const ScreenColor& expected, int tolerance = 8);

// The id of a property name.
int PropertyID(const char* name);
