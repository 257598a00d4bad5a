// Capabilities read from the driver, and the same reading against a driver that lacks
// extensions or reports other limits (played by the GL call recorder).
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

#include <GLES/glext.h>

namespace
{
class CapsTest : public GfxDeviceTest
{
protected:
    void TearDown() override
    {
        GLCallRecorder::ResetFakes();
        GfxDeviceTest::TearDown();
    }
};
} // namespace

TEST_F(CapsTest, MesaContextGivesItsOwnStringsLimitsAndExtensions)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.deviceName, "OpenGLES");
    EXPECT_EQ(caps.vendorName, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(caps.versionString.rfind("OpenGL ES-CM 1.", 0), 0u) << caps.versionString;
    EXPECT_EQ(caps.glExtensions, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    EXPECT_GE(caps.maxTexUnits, 2);
    EXPECT_LE(caps.maxTexUnits, 8);
    EXPECT_GE(caps.maxTextureSize, 1024);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.hasAnisoFilter);
    EXPECT_GT(caps.maxAnisotropy, 1);
    EXPECT_TRUE(caps.hasMipLevelBias);
    // Mesa has no APPLE multisample extension: the cameras see no multisampling.
    EXPECT_FALSE(caps.hasMultiSample);
    EXPECT_FALSE(caps.supportsTextureFormat[9]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatARGB32]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatDXT1]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatETC_RGB4]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC_RGB2]);
    EXPECT_FALSE(caps.supportsRGBM);
    EXPECT_TRUE(HasGLExtension("GL_OES_framebuffer_object"));
    EXPECT_FALSE(HasGLExtension("GL_OES_framebuffer"));
}

TEST_F(CapsTest, ADriverWithoutExtensionsOrWithOddLimitsIsReadAsSuch)
{
    GLCallRecorder::FakeString(GL_EXTENSIONS,
                               "GL_EXT_texture_compression_s3tc_x GL_OES_stencil8 GL_EXT_texture_compression_s3tc");
    GLCallRecorder::FakeInteger(GL_MAX_TEXTURE_UNITS, 16);
    GraphicsCaps caps;
    InitGLESCaps(caps);
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_FALSE(caps.hasRenderToTexture);
    EXPECT_FALSE(caps.hasAnisoFilter);
    EXPECT_EQ(caps.maxAnisotropy, 1);
    EXPECT_FALSE(caps.hasMipLevelBias);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatETC_RGB4]);
    // s3tc is found as the whole name after a longer one that starts with it.
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatDXT1]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatDXT5]);

    GLCallRecorder::FakeInteger(GL_MAX_TEXTURE_UNITS, 0);
    InitGLESCaps(caps);
    EXPECT_EQ(caps.maxTexUnits, 1);

    // The record keeps its own copy of the list, not the driver's pointer.
    GLCallRecorder::FakeString(GL_EXTENSIONS, "GL_EXT_other");
    EXPECT_EQ(caps.glExtensions.find("GL_EXT_other"), std::string::npos);
}

TEST_F(CapsTest, DeviceWithACapabilityTakenAwayKeepsOffItsPath)
{
    GetGraphicsCaps().hasAnisoFilter = false;
    CreateDevice();
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    ScopedGLRecording recording;
    device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 8, false);
    for (const GLCall& call : GLCallRecorder::Calls())
    {
        if (call.name == "glTexParameteri")
        {
            EXPECT_NE(call.args[1], double(GL_TEXTURE_MAX_ANISOTROPY_EXT));
        }
    }
}
