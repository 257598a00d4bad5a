// The texture API from scripts on a headless device: textures made, written and read by
// scripts, the readable and read-permission checks, sampler settings, render textures and
// temporary ones, drawing into a render texture and reading it back, the device facts, and
// an image downloaded from a loopback server into a texture.
#include <gtest/gtest.h>

#include "Platform/Host/HeadlessSurface.h"
#include "Platform/Host/Tests/LoopbackServer.h"
#include "Platform/Host/URLConnection.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/TextureBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Gives each test a graphics device on a 64 by 64 headless surface, so that managed probes and
// native code work on the same textures and the same active render texture. Tests run a named
// probe, compare the string it returns and then check the native state it left behind. SetUp
// changes process-wide state (capabilities, device, buffer manager) and notes which textures
// already exist. TearDown undoes this in an order that matters: render targets and textures go
// while the device still exists, then the device, then its surface.
class TextureScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        surface = HeadlessSurface::Create(64, 64, LogHostMessage);
        ASSERT_NE(surface, nullptr);
        // The capabilities are one shared object that InitGLESCaps fills in place, so the copy has
        // to be taken first for TearDown to put back.
        savedCaps = GetGraphicsCaps();
        InitGLESCaps(GetGraphicsCaps());
        SetGfxDevice(std::make_unique<GfxDevice>(*surface));
        RenderBufferManager::Create();
        // Textures present at this point belong to others; TearDown destroys only those missing
        // from this set.
        for (Object* object : FindTextures())
            existing.insert(object);
    }

    void TearDown() override
    {
        // No render texture may still be the current target when the buffers behind it are
        // destroyed.
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager()->DestroyAll();
        RenderBufferManager::Destroy();
        // This permission is global and one test turns it off; left off, it would carry over into
        // later tests.
        SetScriptScreenReadAllowed(true);
        // The textures the test and its scripts made.
        for (Object* object : FindTextures())
        {
            if (existing.count(object) == 0)
                DestroyObjectNow(object);
        }
        // The device was built on a reference to the surface, so it has to go before the surface
        // is reset.
        SetGfxDevice(nullptr);
        surface.reset();
        GetGraphicsCaps() = savedCaps;
        ScriptSceneFixture::TearDown();
    }

    static std::vector<Object*> FindTextures()
    {
        std::vector<Object*> textures;
        Object::FindObjectsOfClassID(ClassID::Texture, &textures);
        return textures;
    }

    std::string Probe(const char* method, Object* argument = nullptr)
    {
        void* arguments[] = {GetOrCreateManagedWrapper(argument)};
        // Without an object the probe is called as a method with no parameters; otherwise the
        // wrapper is its single argument.
        return CallProbeClassString("TextureProbes", method, argument != nullptr ? arguments : nullptr,
                                    argument != nullptr ? 1 : 0);
    }

    Texture2D* NativeTexture(const char* name, int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
        texture->Reset();
        texture->SetName(name);
        // A fatal assertion is only allowed in a void function, so a failure is recorded here and
        // the texture is returned regardless.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatARGB32, 0, 1));
        return texture;
    }

    std::unique_ptr<HostSurface> surface;
    GraphicsCaps savedCaps;
    std::set<Object*> existing;
};

TEST_F(TextureScriptTest, ScriptsMakeWriteAndReadTextures)
{
    EXPECT_EQ(Probe("Texture2DPixels"), "");
}

TEST_F(TextureScriptTest, UnreadableAndForbiddenTexturesRefuseScripts)
{
    Texture2D* unreadable = NativeTexture("Fish", 4, 4);
    unreadable->SetIsReadable(false);
    {
        // The recorder lives only in this block, so the message has to come from the unreadable
        // texture and not from the forbidden one below.
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(Probe("Unreadable", unreadable),
                  "Texture 'Fish' is not readable, the texture memory can not be accessed from scripts. You can make "
                  "the texture readable in the Texture Import Settings.|False");
        EXPECT_TRUE(capture.HasMessage("Texture is not readable."));
    }

    Texture2D* forbidden = NativeTexture("Reef", 4, 4);
    forbidden->SetReadAllowed(false);
    // Two separate permissions are tested: the flag on the texture gives the first message, this
    // global one the second, and the probe joins them with a bar.
    SetScriptScreenReadAllowed(false);
    EXPECT_EQ(Probe("Forbidden", forbidden),
              "No read access to the texture data: Reef|Reading from the screen is not allowed when you have used a "
              "downloaded texture without proper crossdomain.xml authorization");
}

TEST_F(TextureScriptTest, SamplerSettingsAndGlobalLimits)
{
    EXPECT_EQ(Probe("Settings"), "");
    // The limit is a static setting, so the probe has to leave it at 0 when it ends.
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
}

TEST_F(TextureScriptTest, RenderTexturesAndTemporaryTexturesFromScripts)
{
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(Probe("RenderTextures"), "");
    EXPECT_TRUE(capture.HasMessage("Resizing of render texture that is loaded not supported!"));
    EXPECT_TRUE(RenderTexture::IsEnabled());
    // The probe ends with two temporary textures still taken; DestroyAll in TearDown releases
    // them.
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 2u);
}

TEST_F(TextureScriptTest, AScriptReadsBackWhatWasDrawnIntoItsRenderTexture)
{
    ASSERT_EQ(Probe("ActivateTarget"), "active");
    // Control passes from script to native code and back: the probe activates its target, the
    // clear below fills it, and the second probe reads the pixels and leaves no target active.
    RenderTexture* active = RenderTexture::GetActive();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->IsCreated());
    // Full red and blue with no green must read back as 255 0 255, so a target left black or white
    // would fail.
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(Probe("ReadBack"), "255 0 255");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(TextureScriptTest, DeviceFactsComeFromThePlayerAndTheCapabilities)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The text starts at the first bar because the field before it is checked separately. The
    // graphics values come from the capabilities set up for this test, not from fixed names.
    const std::string expected = "|ARMv6|1|90|" + std::to_string(int(caps.videoMemoryMB)) + "|" + caps.rendererName +
                                 "|" + caps.vendorName + "|" + caps.versionString + "|" +
                                 std::to_string(caps.deviceID) + "|" + std::to_string(caps.vendorID) + "|" +
                                 std::to_string(caps.shaderLevel) + "|-1|False|True|False";
    const std::string facts = Probe("DeviceFacts");
    // The operating system text is the device's identifier; only its presence is fixed.
    ASSERT_NE(facts.find('|'), std::string::npos);
    // std::stoi throws if the first field does not begin with a number, which also fails the test.
    EXPECT_GT(std::stoi(facts.substr(0, facts.find('|'))), 0);
    EXPECT_EQ(facts.substr(facts.find('|')), expected);
}

TEST_F(TextureScriptTest, ADownloadedImageBecomesATexture)
{
    // Unequal sides make swapped width and height visible in the expected 2x3.
    Texture2D* source = NativeTexture("Source", 2, 3);
    // One colour everywhere makes the result independent of which pixel is read and of the row
    // order.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            source->SetPixel(0, x, y, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    ImageReference image;
    ASSERT_TRUE(source->GetImageReference(&image, 0, 0));
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(image, png));

    LoopbackServer server;
    // The handler holds png by reference. That works because png is declared before the server and
    // is therefore destroyed after it.
    server.GetServer().Get("/fish.png", [&png](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    ASSERT_TRUE(server.Start());
    // mono_object_new only allocates and runs no constructor, so the request is started by the
    // direct WWW_InitWWW call.
    MonoObject* download = mono_object_new(mono_domain_get(), GetMonoManagerPtr()->GetCommonClasses().www);
    WWW_InitWWW(download, CreateManagedStringFromCString(server.Url("/fish.png").c_str()), nullptr, nullptr);
    // Each round pumps the connections, waits briefly for activity and runs a frame. The cap of
    // 1000 rounds turns a stalled download into a failed assertion instead of a hang.
    for (int i = 0; i < 1000 && !WWW_get_isDone(download); ++i)
    {
        URLConnection::PumpAll();
        URLConnection::WaitForActivity(5);
        Frame();
    }
    ASSERT_TRUE(WWW_get_isDone(download));

    void* arguments[] = {download};
    EXPECT_EQ(CallProbeClassString("TextureProbes", "DownloadedTexture", arguments, 1), "2x3 255 0 2x3");
    // Turning this download into a texture must not withdraw the global permission to read the
    // screen.
    EXPECT_TRUE(IsScriptScreenReadAllowed());
    WWW_DestroyWWW(download, false);
}
} // namespace
