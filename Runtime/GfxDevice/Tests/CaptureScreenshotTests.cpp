// Screenshots on a real device: the window drawn in two colours is read back at the end of the
// frame and written as an upright RGB PNG into the Documents folder; the later of two requests
// wins, and a folder that cannot be written drops the request with its error.
#include "Runtime/GfxDevice/CaptureScreenshot.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Serialize/FileUtilities.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class CaptureScreenshotTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        SetGfxDevice(std::move(device));
        // A folder of each test's own: the tests run side by side, and each removes its folder.
        m_DataHome = ::testing::TempDir() + "vorix-screenshot-data-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        setenv("XDG_DATA_HOME", m_DataHome.c_str(), 1);
        SetScreenSize(kSize, kSize);
        // Blue below, red in the top half of the window.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kSize / 2, kSize, kSize / 2);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    void TearDown() override
    {
        DeleteFileOrDirectory(m_DataHome);
        unsetenv("XDG_DATA_HOME");
        SetScreenSize(480, 320);
        SetGfxDevice(nullptr);
        GfxDeviceTest::TearDown();
    }

    std::string m_DataHome;
};

struct DecodedPNG
{
    png_image image{};
    std::vector<uint8_t> pixels;
};

bool ReadPNG(const std::string& path, DecodedPNG& decoded)
{
    decoded.image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&decoded.image, path.c_str()))
        return false;
    const png_uint_32 format = decoded.image.format;
    decoded.image.format = PNG_FORMAT_RGB;
    decoded.pixels.resize(PNG_IMAGE_SIZE(decoded.image));
    const bool read = png_image_finish_read(&decoded.image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
    decoded.image.format = format;
    return read;
}
} // namespace

TEST_F(CaptureScreenshotTest, TheLaterRequestIsWrittenUprightAsRGB)
{
    CaptureScreenshot("first.png");
    CaptureScreenshot("second.png");
    CaptureScreenshotIfRequested();
    EXPECT_TRUE(GetPendingScreenshotPath().empty());
    const std::string documents = GetDocumentsDirectory();
    EXPECT_FALSE(IsRegularFile(documents + "/first.png"));

    DecodedPNG png;
    ASSERT_TRUE(ReadPNG(documents + "/second.png", png));
    EXPECT_EQ(png.image.width, static_cast<png_uint_32>(kSize));
    EXPECT_EQ(png.image.height, static_cast<png_uint_32>(kSize));
    EXPECT_EQ(png.image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    // The file's first row is the top of the window.
    const uint8_t* top = &png.pixels[0];
    const uint8_t* bottom = &png.pixels[(kSize - 1) * kSize * 3];
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
}

TEST_F(CaptureScreenshotTest, AFolderThatCannotBeWrittenDropsTheRequest)
{
    TestLogRecorder errors;
    CaptureScreenshot("no such folder/shot.png");
    CaptureScreenshotIfRequested();
    EXPECT_TRUE(errors.HasErrorContaining("Failed to store screen shot"));
    EXPECT_TRUE(GetPendingScreenshotPath().empty());
}
