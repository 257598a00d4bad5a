// The headless screen: its framebuffer formats and size, clear and read-back, presentation,
// two contexts side by side, the absent multisample extension and sizes that cannot be made.
#include "Platform/Host/HeadlessSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// Exercises a headless GL surface through real draw, read-back and present calls. Each fixture
// test starts with a fresh 64 by 48 surface and an empty message list. Collect appends what the
// surface reports to that one static list, with a prefix for its type, so tests can compare both
// the text and the number of messages. GL calls act on whichever context is current, which matters
// once a test has two surfaces.
std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

void Collect(HostMessageType type, const std::string& message)
{
    Messages().push_back((type == HostMessageType::kError ? "error: " : "info: ") + message);
}

std::array<unsigned char, 4> ReadPixel(int x, int y)
{
    std::array<unsigned char, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

class HeadlessSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before Create, so that a message left by an earlier test is neither counted nor
        // shown as the reason for a failed creation.
        Messages().clear();
        surface = HeadlessSurface::Create(64, 48, Collect);
        ASSERT_NE(surface, nullptr) << (Messages().empty() ? "" : Messages().back());
    }

    std::unique_ptr<HeadlessSurface> surface;
};
} // namespace

TEST_F(HeadlessSurfaceTest, ScreenIsAnRGB565AndDepth16FramebufferOfTheAskedSize)
{
    const GLESExtensions& ext = surface->GetExtensions();
    EXPECT_EQ(surface->GetWidth(), 64);
    EXPECT_EQ(surface->GetHeight(), 48);
    ASSERT_NE(surface->GetScreenFramebuffer(), 0u);
    // Without multisampling, drawing goes straight to the screen framebuffer.
    EXPECT_EQ(surface->GetRenderFramebuffer(), surface->GetScreenFramebuffer());

    GLint bound = 0;
    // No MakeCurrent comes first: Create has to leave its context current and the screen
    // framebuffer bound. The bit counts below also describe the bound framebuffer.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface->GetScreenFramebuffer());
    GLint bits[4] = {};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[3]);
    EXPECT_EQ(bits[0], 5);
    EXPECT_EQ(bits[1], 6);
    EXPECT_EQ(bits[2], 5);
    EXPECT_EQ(bits[3], 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Entries 0 and 1 are the viewport's origin; only the width and height are checked.
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);

    GLint attachment = 0;
    ext.glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &attachment);
    EXPECT_EQ(attachment, GL_RENDERBUFFER_OES);
    // GL keeps an error until it is asked for, so this one check covers the queries above as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessSurfaceTest, ClearedColourReadsBackAndSurvivesPresent)
{
    // Channels at 0 or 1 survive 5 and 6 bit storage exactly and read back as 0 or 255; a value in
    // between would be rounded. The format stores no alpha, which GL reads back as 255.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(ReadPixel(0, 0), (std::array<unsigned char, 4>{255, 0, 255, 255}));
    // The far corner of a 64 by 48 screen, so the two reads together show that the clear reached
    // opposite ends.
    EXPECT_EQ(ReadPixel(63, 47), (std::array<unsigned char, 4>{255, 0, 255, 255}));

    EXPECT_TRUE(surface->Present());
    EXPECT_EQ(surface->GetPresentedFrameCount(), 1);
    GLint bound = 0;
    // Present must leave the render framebuffer bound, or the next frame's drawing and the read
    // below would go elsewhere.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface->GetRenderFramebuffer());
    EXPECT_EQ(ReadPixel(10, 10), (std::array<unsigned char, 4>{255, 0, 255, 255}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HeadlessSurfaceTest, PresentReportsAPendingGLError)
{
    // Not a capability glEnable knows, so GL records GL_INVALID_ENUM, 0x0500, and leaves its state
    // alone. The error stays pending until Present reads it.
    glEnable(0x1234);
    // A pending error is reported through the callback but does not make the present fail.
    EXPECT_TRUE(surface->Present());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "error: OpenGLES error 0x0500 in PresentSurface");
}

TEST_F(HeadlessSurfaceTest, TwoSurfacesKeepTheirOwnContexts)
{
    std::unique_ptr<HeadlessSurface> other = HeadlessSurface::Create(16, 16, Collect);
    ASSERT_NE(other, nullptr);
    // Creating the second surface made its context current, so this green clear lands there
    // without a MakeCurrent.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    ASSERT_TRUE(surface->MakeCurrent());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(ReadPixel(5, 5), (std::array<unsigned char, 4>{0, 0, 255, 255}));

    // Green must still be here after the blue clear; a shared framebuffer would read back blue.
    ASSERT_TRUE(other->MakeCurrent());
    EXPECT_EQ(ReadPixel(5, 5), (std::array<unsigned char, 4>{0, 255, 0, 255}));
    // Destroyed while its own context is current, so the first surface has to be made current
    // again before it can be read.
    other.reset();

    ASSERT_TRUE(surface->MakeCurrent());
    EXPECT_EQ(ReadPixel(5, 5), (std::array<unsigned char, 4>{0, 0, 255, 255}));
}

// The multisample extension of the original device is absent on Mesa: the request is
// reported and rendering stays on the plain screen.
TEST_F(HeadlessSurfaceTest, MultisampleWithoutTheExtensionStaysOff)
{
    ASSERT_FALSE(surface->GetExtensions().hasAppleMultisample);
    surface->EnableMultisample(true, 4);
    EXPECT_FALSE(surface->IsMultisampling());
    EXPECT_EQ(surface->GetSampleCount(), 1);
    EXPECT_EQ(surface->GetRenderFramebuffer(), surface->GetScreenFramebuffer());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "info: MSAA is not supported on this device");
}

TEST(HeadlessSurface, SizesThatCannotBeMadeFailWithAReason)
{
    // Zero, negative and, at 1048576 wide, far too large.
    for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, -1}, std::pair{1 << 20, 16}})
    {
        Messages().clear();
        EXPECT_EQ(HeadlessSurface::Create(width, height, Collect), nullptr) << width << " x " << height;
        // A null result carries no reason, so exactly one message must explain each refusal.
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("cannot be made"), std::string::npos) << Messages()[0];
    }
}
