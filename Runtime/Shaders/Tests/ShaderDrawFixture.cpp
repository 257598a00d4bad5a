// Set-up of the shader runtime's drawing tests.
#include "Runtime/Shaders/Tests/ShaderDrawFixture.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TextureCombiners.h"

void ShaderDrawTest::SetUp()
{
    GfxDeviceTest::SetUp();
    // Has to be read before the move on the next line, which leaves the base's own pointer empty.
    gfx = device.get();
    SetGfxDevice(std::move(device));
    // The global sheet and the render loop flag belong to the process, so values left by an
    // earlier test are cleared before each one.
    DestroyGlobalPropertySheet();
    SetRenderLoopDrawing(false);
}

void ShaderDrawTest::TearDown()
{
    SetRenderLoopDrawing(false);
    DestroyGlobalPropertySheet();
    // The device is given up before the base tears down its surface. The borrowed pointer is
    // cleared along with it.
    SetGfxDevice(nullptr);
    gfx = nullptr;
    GfxDeviceTest::TearDown();
}

void ShaderDrawTest::ClearScreen(const ColorRGBAf& color)
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
}

unsigned ShaderDrawTest::MakeTexture(std::array<uint8_t, 4> rgba)
{
    const unsigned id = static_cast<unsigned>(gfx->CreateTextureID());
    // Binds the new texture to unit 0 so that the direct GL upload below goes into it. The unit is
    // switched off again afterwards, so making a texture leaves it disabled.
    gfx->SetTexture(0, id, kTexDim2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gfx->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    gfx->DisableTextureUnit(0);
    return id;
}

void ShaderDrawTest::DrawQuad(const ColorRGBAf& vertexColor)
{
    gfx->ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    for (const auto& corner : corners)
    {
        gfx->ImmediateColor(vertexColor.r, vertexColor.g, vertexColor.b, vertexColor.a);
        // Sets the coordinates on all texture units. They are equal at each corner, so the whole
        // quad samples one point.
        gfx->ImmediateTexCoordAll(0.25f, 0.5f);
        gfx->ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    gfx->ImmediateEnd();
}

int ShaderDrawTest::GetTexEnvi(int unit, GLenum name)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    // The device's cache of the active unit stays true.
    glActiveTexture(static_cast<GLenum>(active));
    return value;
}

// Switches units and back like the integer version, for values that have fractions.
float ShaderDrawTest::GetTexEnvf(int unit, GLenum name)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLfloat value = 0;
    glGetTexEnvfv(GL_TEXTURE_ENV, name, &value);
    glActiveTexture(static_cast<GLenum>(active));
    return value;
}
