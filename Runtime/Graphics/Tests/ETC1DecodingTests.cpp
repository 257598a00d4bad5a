// ETC1 decoding: hand-decoded blocks, level walking within the buffers, and Mesa's decoder as the reference.
#include "Runtime/Graphics/TextureDecompression.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
uint32_t Pixel(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | 0xFF000000u;
}

std::vector<uint8_t> BlockBytes(uint32_t high, uint32_t low)
{
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<uint8_t>(high >> (24 - 8 * i));
        bytes[4 + i] = static_cast<uint8_t>(low >> (24 - 8 * i));
    }
    return bytes;
}

// Under AddressSanitizer, what Mesa allocates while this lives is left out of the leak check.
// Mesa's compressed upload keeps a few blocks it never frees, and as Mesa is built without
// frame pointers their recorded stacks end in unnamed code, so no suppression by library
// can name them.
class MesaAllocationsUnchecked
{
public:
#if defined(__SANITIZE_ADDRESS__)
    MesaAllocationsUnchecked()
    {
        __lsan_disable();
    }
    ~MesaAllocationsUnchecked()
    {
        __lsan_enable();
    }
#else
    MesaAllocationsUnchecked()
    {
    }
    ~MesaAllocationsUnchecked()
    {
    }
#endif
};

// A headless OpenGL ES 1.1 context over Mesa, with a 32-bit colour framebuffer object.
class MesaContext
{
public:
    MesaContext()
    {
        const MesaAllocationsUnchecked unchecked;
        setenv("EGL_PLATFORM", "surfaceless", 0);
        m_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
            return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                           EGL_NONE};
        EGLConfig config;
        EGLint configCount = 0;
        if (!eglChooseConfig(m_Display, configAttributes, &config, 1, &configCount) || configCount == 0)
            return;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttributes);
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        m_Surface = eglCreatePbufferSurface(m_Display, config, surfaceAttributes);
        if (m_Context == EGL_NO_CONTEXT || m_Surface == EGL_NO_SURFACE ||
            !eglMakeCurrent(m_Display, m_Surface, m_Surface, m_Context))
            return;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        m_HasETC1 = extensions != nullptr && std::strstr(extensions, "GL_OES_compressed_ETC1_RGB8_texture") != nullptr;
        m_GenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
        m_BindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
        m_FramebufferTexture =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
        m_CheckFramebuffer =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(eglGetProcAddress("glCheckFramebufferStatusOES"));
        m_DeleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
        m_Ready = m_GenFramebuffers && m_BindFramebuffer && m_FramebufferTexture && m_CheckFramebuffer &&
                  m_DeleteFramebuffers;
    }
    ~MesaContext()
    {
        const MesaAllocationsUnchecked unchecked;
        if (m_Display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Surface != EGL_NO_SURFACE)
            eglDestroySurface(m_Display, m_Surface);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        eglTerminate(m_Display);
        eglReleaseThread();
    }
    MesaContext(const MesaContext&) = delete;
    MesaContext& operator=(const MesaContext&) = delete;

    bool IsReady() const { return m_Ready; }
    bool HasETC1() const { return m_HasETC1; }

    // Uploads the ETC1 level, draws it 1:1 with nearest sampling into an RGBA framebuffer
    // and reads the pixels back (first row of the texture first).
    std::vector<uint32_t> DecodeETC1(int width, int height, const std::vector<uint8_t>& blocks)
    {
        const MesaAllocationsUnchecked unchecked;
        GLuint textures[2];
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLuint framebuffer = 0;
        m_GenFramebuffers(1, &framebuffer);
        m_BindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
        m_FramebufferTexture(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, textures[1], 0);
        std::vector<uint32_t> pixels;
        if (m_CheckFramebuffer(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES)
        {
            glBindTexture(GL_TEXTURE_2D, textures[0]);
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, width, height, 0,
                                   static_cast<GLsizei>(blocks.size()), blocks.data());
            if (glGetError() == GL_NO_ERROR)
                pixels = Draw(width, height);
        }
        m_BindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        m_DeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(2, textures);
        return pixels;
    }

private:
    static std::vector<uint32_t> Draw(int width, int height)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DITHER);
        glDisable(GL_BLEND);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Texture row 0 at the bottom of the framebuffer, which glReadPixels returns first.
        const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, positions);
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    bool m_Ready = false;
    bool m_HasETC1 = false;
    PFNGLGENFRAMEBUFFERSOESPROC m_GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC m_BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC m_FramebufferTexture = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC m_CheckFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC m_DeleteFramebuffers = nullptr;
};

std::vector<uint32_t> Decode(int width, int height, const std::vector<uint8_t>& blocks)
{
    const int paddedWidth = (width + 3) / 4 * 4;
    const int paddedHeight = (height + 3) / 4 * 4;
    std::vector<uint32_t> pixels(static_cast<size_t>(paddedWidth) * paddedHeight, 0);
    DecompressTextureBlocks(kTexFormatETC_RGB4, width, height, blocks.data(), blocks.size(), paddedWidth, paddedHeight,
                            pixels.data());
    return pixels;
}
} // namespace

TEST(ETC1DecodingTest, BlocksFromTheFormatDefinition)
{
    struct Case
    {
        uint32_t high, low;
        uint32_t topLeft, topRight, bottomLeft, bottomRight; // pixels (0,0), (3,0), (0,3), (3,3)
    };
    const Case cases[] = {
        // All zero: individual mode, base 0, codeword 0, index 0 (+2).
        {0, 0, Pixel(2, 2, 2), Pixel(2, 2, 2), Pixel(2, 2, 2), Pixel(2, 2, 2)},
        // Every most significant index bit set: index 2 (-2), clamped to 0.
        {0, 0xFFFF0000u, Pixel(0, 0, 0), Pixel(0, 0, 0), Pixel(0, 0, 0), Pixel(0, 0, 0)},
        // Individual mode, base colours 0x8,0x4,0x2 (left) and 0x1,0x2,0x3 (right), codewords 7 and 2,
        // no flip, index 1 everywhere: +183 on the left, +29 on the right.
        {0x81422300u | 7u << 5 | 2u << 2, 0x0000FFFFu, Pixel(255, 68 + 183, 34 + 183), Pixel(17 + 29, 34 + 29, 51 + 29),
         Pixel(255, 68 + 183, 34 + 183), Pixel(17 + 29, 34 + 29, 51 + 29)},
        // Differential mode with flip: base 1 = (16, 8, 31) -> (132, 66, 255); difference (-4, +3, -1)
        // -> (12, 11, 30) -> (99, 90, 247). Codeword 0 top, 1 bottom, index 3 (-8 / -17).
        {(16u << 3 | 4u) << 24 | (8u << 3 | 3u) << 16 | (31u << 3 | 7u) << 8 | 0u << 5 | 1u << 2 | 3u, 0xFFFFFFFFu,
         Pixel(124, 58, 247), Pixel(124, 58, 247), Pixel(82, 73, 230), Pixel(82, 73, 230)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> block(16, 0);
        DecodeETC1Block(c.high, c.low, block.data(), 4, 0, 0);
        EXPECT_EQ(block[0], c.topLeft) << std::hex << c.high;
        EXPECT_EQ(block[3], c.topRight) << std::hex << c.high;
        EXPECT_EQ(block[12], c.bottomLeft) << std::hex << c.high;
        EXPECT_EQ(block[15], c.bottomRight) << std::hex << c.high;
        EXPECT_EQ(Decode(4, 4, BlockBytes(c.high, c.low)), block);
    }
}

TEST(ETC1DecodingTest, PixelIndexBitsRunDownColumns)
{
    // Pixel (x, y) takes bit x * 4 + y: set only the bits of pixel (1, 2) = bit 6, least significant.
    std::vector<uint32_t> block(16, 0);
    DecodeETC1Block(0, 1u << 6, block.data(), 4, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(block[y * 4 + x], (x == 1 && y == 2) ? Pixel(8, 8, 8) : Pixel(2, 2, 2)) << x << "," << y;
}

TEST(ETC1DecodingTest, LevelsWalkBlockRowsAndStayInsideTheirBuffers)
{
    // A 4 x 8 level: two blocks, rows 0-3 from the first and rows 4-7 from the second.
    std::vector<uint8_t> blocks = BlockBytes(0, 0);
    const std::vector<uint8_t> second = BlockBytes(0, 0x0000FFFFu);
    blocks.insert(blocks.end(), second.begin(), second.end());
    const std::vector<uint32_t> tall = Decode(4, 8, blocks);
    EXPECT_EQ(tall[0], Pixel(2, 2, 2));
    EXPECT_EQ(tall[3 * 4 + 3], Pixel(2, 2, 2));
    EXPECT_EQ(tall[4 * 4], Pixel(8, 8, 8));
    EXPECT_EQ(tall[7 * 4 + 3], Pixel(8, 8, 8));

    // A 6 x 6 level holds 18 bytes for four blocks: the data is read no further (exact-size
    // buffers for the sanitizers) and the missing blocks decode as zero bytes.
    std::vector<uint8_t> shortData(18, 0);
    const std::vector<uint8_t> bright = BlockBytes(0xFFFFFF00u, 0x0000FFFFu);
    std::copy(bright.begin(), bright.end(), shortData.begin());
    std::vector<uint32_t> exact(6 * 6, 0);
    DecompressTextureBlocks(kTexFormatETC_RGB4, 6, 6, shortData.data(), shortData.size(), 6, 6, exact.data());
    EXPECT_EQ(exact[0], Pixel(255, 255, 255));
    EXPECT_EQ(exact[1 * 6 + 1], Pixel(255, 255, 255));
    EXPECT_EQ(exact[5], Pixel(2, 2, 2));
    EXPECT_EQ(exact[5 * 6 + 5], Pixel(2, 2, 2));

    // A destination smaller than the blocks takes only its own pixels.
    std::vector<uint32_t> small(3 * 2, 0);
    DecompressTextureBlocks(kTexFormatETC_RGB4, 4, 4, bright.data(), bright.size(), 3, 2, small.data());
    EXPECT_EQ(small, std::vector<uint32_t>(6, Pixel(255, 255, 255)));

    // No data at all, and other formats: nothing is read, DXT leaves the destination alone.
    std::vector<uint32_t> untouched(16, 0x12345678u);
    DecompressTextureBlocks(kTexFormatDXT1, 4, 4, blocks.data(), blocks.size(), 4, 4, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint32_t>(16, 0x12345678u));
    DecompressTextureBlocks(kTexFormatETC_RGB4, 4, 4, nullptr, 0, 4, 4, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint32_t>(16, Pixel(2, 2, 2)));
}

// The same blocks decoded by Mesa's ETC1 upload, bit for bit: random blocks (both modes,
// both flips, every codeword) and blocks at the edges of the differential range.
TEST(ETC1DecodingTest, MatchesMesaBitForBit)
{
    MesaContext mesa;
    ASSERT_TRUE(mesa.IsReady()) << "no headless OpenGL ES 1.1 context with framebuffer objects";
    ASSERT_TRUE(mesa.HasETC1()) << "Mesa does not offer GL_OES_compressed_ETC1_RGB8_texture";
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    std::mt19937 random(34);
    std::vector<uint8_t> blocks(kWidth / 4 * kHeight / 4 * 8);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    // The first blocks: differential colours at 0 and 31 with the extreme differences.
    const uint8_t edges[][3] = {{0 << 3 | 4, 31 << 3 | 3, 0 << 3 | 3},
                                {31 << 3 | 3, 0 << 3 | 4, 31 << 3 | 7},
                                {3 << 3 | 4, 29 << 3 | 3, 1 << 3 | 7},
                                {28 << 3 | 3, 2 << 3 | 4, 30 << 3 | 1}};
    for (size_t i = 0; i < std::size(edges); ++i)
    {
        std::memcpy(&blocks[i * 8], edges[i], 3);
        blocks[i * 8 + 3] = static_cast<uint8_t>(blocks[i * 8 + 3] | 2);
    }
    const std::vector<uint32_t> reference = mesa.DecodeETC1(kWidth, kHeight, blocks);
    ASSERT_EQ(reference.size(), static_cast<size_t>(kWidth * kHeight)) << "Mesa did not decode the level";
    EXPECT_GT(std::set<uint32_t>(reference.begin(), reference.end()).size(), 500u) << "Mesa drew no real picture";
    const std::vector<uint32_t> decoded = Decode(kWidth, kHeight, blocks);
    int mismatches = 0;
    for (int i = 0; i < kWidth * kHeight && mismatches < 8; ++i)
    {
        if (decoded[i] != reference[i])
        {
            ++mismatches;
            ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << "): " << std::hex << decoded[i]
                          << " against Mesa's " << reference[i];
        }
    }
}
