// Shared set-up of the texture and font tests.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <GLES/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace
{
// Gives the texture and font tests a working device and watches the images that reach GL. SetUp
// creates the surface, reads the capabilities, then publishes a device; TearDown destroys the
// textures first, then the device, then the surface. The executable defines glTexImage2D and
// glCompressedTexImage2D itself, and both pass their arguments to Record before calling the
// driver. The recorder state is shared by the whole process, so one ScopedTexImageRecording should
// live at a time.
void RegisterTextureTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
}

::testing::Environment* const kTextureTestEnvironment = AddEngineTestEnvironment(&RegisterTextureTestClasses);

struct RecorderState
{
    bool recording = false;
    std::vector<TexImageCall> calls;
};

// Built on first use, so the GL functions below can reach it however early they are called.
RecorderState& Recorder()
{
    static RecorderState state;
    return state;
}

// Does nothing outside a recording. Compressed uploads have no format or type and pass 0 for both.
void Record(bool compressed, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
            GLenum type, const void* pixels, size_t size)
{
    RecorderState& state = Recorder();
    if (!state.recording)
        return;
    TexImageCall call{compressed, level, internalFormat, width, height, int(format), int(type), {}};
    if (pixels != nullptr)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
        // The bytes are copied because the caller may reuse its memory once the upload returns.
        // The cap of 64 is exactly a 4 x 4 image of four bytes per pixel.
        call.bytes.assign(bytes, bytes + std::min<size_t>(size, 64));
    }
    state.calls.push_back(call);
}

// Size of a tightly packed image, without row padding. It bounds how much Record may read, so it
// must not exceed what the caller supplied.
size_t BytesOf(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    const size_t pixels = size_t(width) * size_t(height);
    // The type is tested first: 4444 pixels arrive with GL_RGBA, which the switch below would
    // count as four bytes instead of two.
    if (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_6_5)
        return pixels * 2;
    switch (format)
    {
    case GL_ALPHA:
        return pixels;
    case GL_RGB:
        return pixels * 3;
    default:
        return pixels * 4;
    }
}
} // namespace

// The upload's GL entry points inside the test executable: record, then call the driver's.
extern "C" void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
{
    Record(false, level, internalFormat, width, height, format, type, pixels, BytesOf(width, height, format, type));
    using Function = void(GL_APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    // RTLD_NEXT finds the definition after this one in the search order; calling glTexImage2D by
    // name would recurse. The static keeps the lookup to a single time.
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "glTexImage2D"));
    next(target, level, internalFormat, width, height, border, format, type, pixels);
}

extern "C" void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                                   GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
    Record(true, level, int(internalFormat), width, height, 0, 0, data, size_t(imageSize));
    using Function = void(GL_APIENTRY*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "glCompressedTexImage2D"));
    next(target, level, internalFormat, width, height, border, imageSize, data);
}

ScopedTexImageRecording::ScopedTexImageRecording()
{
    // Each recording starts empty; the calls of the previous one stay readable until then.
    Recorder().calls.clear();
    Recorder().recording = true;
}

ScopedTexImageRecording::~ScopedTexImageRecording()
{
    Recorder().recording = false;
}

// Returns the live list, not a copy, so later uploads appear in it and may invalidate references
// to its elements.
const std::vector<TexImageCall>& ScopedTexImageRecording::Calls() const
{
    return Recorder().calls;
}

std::ostream& operator<<(std::ostream& out, const ScreenPixel& pixel)
{
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ", " << pixel.a << ")";
}

ScreenPixel ReadScreenPixel(int x, int y)
{
    unsigned char bytes[4] = {};
    // GL counts y from the bottom row of the framebuffer.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return ScreenPixel{bytes[0], bytes[1], bytes[2], bytes[3]};
}

::testing::AssertionResult PixelNear(const ScreenPixel& actual, const ScreenPixel& expected, int tolerance)
{
    const bool near = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

void TextureTest::SetUp()
{
    surface = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
    ASSERT_NE(surface, nullptr);
    // The capabilities are read from the current context, so this has to follow the creation of
    // the surface.
    TextureTestCaps::SaveAndInitFromContext();
    auto device = std::make_unique<GfxDevice>(*surface);
    device->SetViewport(0, 0, kSize, kSize);
    Matrix4x4f projection;
    // One unit equals one pixel, so vertices use screen coordinates from 0 to 64.
    projection.SetOrthoMatrix(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    // The plain pointer is taken before SetGfxDevice receives ownership of the device.
    gfx = device.get();
    SetGfxDevice(std::move(device));
}

void TextureTest::ClearScreen(const ColorRGBAf& color)
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
}

void TextureTest::TearDown()
{
    // The textures go while the device is still published, so that their clean-up can use it.
    for (Object* object : created)
        DestroyObjectNow(object);
    created.clear();
    // These two settings are static and would carry over into the next test. They are reset once
    // the textures are gone, so none of them is uploaded again.
    Texture::SetMasterTextureLimit(0);
    Texture::SetAnisoLimit(kAnisoEnable);
    // The device was built on the surface and must be gone before the surface is reset.
    SetGfxDevice(nullptr);
    gfx = nullptr;
    surface.reset();
    TextureTestCaps::Restore();
}

Texture2D* TextureTest::NewEmptyTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    created.push_back(texture);
    return texture;
}

Texture2D* TextureTest::NewTexture(int width, int height, TextureFormat format, bool mipMaps)
{
    Texture2D* texture = NewEmptyTexture();
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
    // result; the texture is returned even if its set-up fails.
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipMaps ? Texture2D::kMipMapFlag : 0, 1));
    return texture;
}

void TextureTest::DrawFullScreenQuad(const Texture& texture)
{
    gfx->SetTexture(0, texture.GetTextureID(), kTexDim2D);
    gfx->SetColor(ColorRGBAf(1, 1, 1, 1));
    gfx->ImmediateBegin(kPrimitiveQuads);
    // White leaves the texture's own colours unchanged.
    gfx->ImmediateColor(1, 1, 1, 1);
    // A texture coordinate applies to the vertices that follow it, so each is set just before its
    // corner. Coordinate (0, 0) lands on the corner at screen position (0, 0).
    gfx->ImmediateTexCoordAll(0, 0);
    gfx->ImmediateVertex(0, 0, 0);
    gfx->ImmediateTexCoordAll(0, 1);
    gfx->ImmediateVertex(0, kSize, 0);
    gfx->ImmediateTexCoordAll(1, 1);
    gfx->ImmediateVertex(kSize, kSize, 0);
    gfx->ImmediateTexCoordAll(1, 0);
    gfx->ImmediateVertex(kSize, 0, 0);
    gfx->ImmediateEnd();
}
