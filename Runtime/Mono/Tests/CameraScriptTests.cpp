// The camera calls from scripts: settings and their checks, the scene's cameras, conversions
// against a known camera, rendering into a render texture and the camera getters.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoObjectUtility.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Checks camera behaviour across the border between scripts and native code. The tests build
// cameras natively, pass their wrappers to static probe methods and compare the returned text. The
// rendering tests also go the other way: they turn the managed texture a probe returns into its
// native object and read one pixel back. Textures are detached from their camera before they are
// destroyed.
class CameraScriptTests : public RenderingScriptFixture
{
protected:
    // An active game object at the origin looking down +z with an enabled camera.
    Camera& MakeCamera(const char* name)
    {
        GameObject* gameObject = MakeGameObject(name);
        std::string error;
        Component* camera = AddComponentFromName(*gameObject, "Camera", &error);
        EXPECT_NE(camera, nullptr) << error;
        return *static_cast<Camera*>(camera);
    }

    // Runs a probe that takes one object; a null argument reaches the script as a managed null.
    std::string Call(const char* method, Object* argument)
    {
        void* arguments[] = {argument != nullptr ? WrapperOf(*argument) : nullptr};
        return CallProbeClassString("CameraProbes", method, arguments, 1);
    }
};
} // namespace

TEST_F(CameraScriptTests, SettingsRoundTripWithTheirChecks)
{
    Camera& camera = MakeCamera("Camera");
    EXPECT_EQ(Call("Settings", &camera), "");
    // The native camera must be marked as changed by what the script set.
    EXPECT_TRUE(camera.IsDirty());
}

TEST_F(CameraScriptTests, ConversionsAgainstAKnownCamera)
{
    // The window is the 64 x 32 surface; the camera at the origin sees its centre at (32, 16).
    Camera& camera = MakeCamera("Camera");
    // The first and third triples agree on one point: 32 / 64 and 16 / 32 both give 0.5, with the
    // distance 10 kept.
    EXPECT_EQ(Call("Conversions", &camera),
              "(32.0, 16.0, 10.0) (0.0, 0.0, 10.0) (0.5, 0.5, 10.0) (0.0, 0.0, 0.3) (0.0, 0.0, 1.0) True True");
}

TEST_F(CameraScriptTests, MainCurrentAndAllCameras)
{
    Camera& screen = MakeCamera("Screen");
    screen.SetDepth(5.0f);
    Camera& offscreen = MakeCamera("Offscreen");
    // The lowest depth of the two set here, yet the list expected below has this camera last,
    // after Screen with 5: drawing into a texture counts for more than depth.
    offscreen.SetDepth(-5.0f);
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
    texture->SetWidth(16);
    texture->SetHeight(16);
    offscreen.SetTargetTexture(texture);
    Camera& main = MakeCamera("Main");
    main.GetGameObject().SetTag(static_cast<uint32_t>(TagValueOfName("MainCamera")));
    // Brings the cameras made above into the manager's list before the script reads it.
    GetRenderManager().ApplyPendingCameraChanges();

    EXPECT_EQ(CallProbeClassString("CameraProbes", "Lookup", nullptr, 0), "Main Main null Main,Screen,Offscreen,");
    main.SetEnabled(false);
    // Without the tagged camera the lookup gives null; it does not fall back to Screen.
    EXPECT_EQ(CallProbeClassString("CameraProbes", "Lookup", nullptr, 0), "null null null Screen,Offscreen,");
    main.SetEnabled(true);
    main.GetGameObject().Deactivate(kNormalDeactivate);
    // Here the camera is enabled but its game object is inactive. Only the first ten characters,
    // "null null ", are compared, so the rest of the answer is left open.
    EXPECT_EQ(CallProbeClassString("CameraProbes", "Lookup", nullptr, 0).substr(0, 10), "null null ");
    EXPECT_EQ(Call("SetupCurrent", &screen), "Screen null");
    offscreen.SetTargetTexture(nullptr);
    DestroyObjectNow(texture);
}

TEST_F(CameraScriptTests, RenderFillsTheTargetTexture)
{
    Camera& camera = MakeCamera("Camera");
    void* arguments[] = {WrapperOf(camera)};
    MonoObject* managed = nullptr;
    {
        // Invoked by hand because the result is an object, while CallProbeClassString returns
        // text. A managed exception lands in the out parameter and fails the assertion below.
        MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "CameraProbes");
        MonoObject* exception = nullptr;
        managed = mono_runtime_invoke(mono_class_get_method_from_name(probes, "RenderIntoTexture", 1), nullptr,
                                      arguments, &exception);
        ASSERT_EQ(exception, nullptr);
    }
    // Gives null for a missing object as well as for one of another type, so the next line catches
    // both.
    auto* texture = dynamic_cast<RenderTexture*>(ScriptObjectToObjectOrNull(managed));
    ASSERT_NE(texture, nullptr);
    // The pixel is read from the active target, so the texture has to be active first. The buffer
    // starts at zero, so a red of 255 can only come from the read.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    uint8_t pixel[4] = {};
    ASSERT_TRUE(GetGfxDevice().ReadPixels(8, 8, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    // The order matters: the texture stops being the active target, then the camera lets go of it,
    // and only then is it destroyed.
    RenderTexture::SetActive(nullptr);
    camera.SetTargetTexture(nullptr);
    DestroyObjectNow(texture);
}

TEST_F(CameraScriptTests, CameraGettersFindTheCameraOrNull)
{
    Camera& camera = MakeCamera("Camera");
    GameObject* bare = MakeGameObject("Bare");
    // One object with a camera and one without, so the getters are tried for both a find and a
    // null.
    void* arguments[] = {WrapperOf(camera.GetGameObject()), WrapperOf(*bare)};
    EXPECT_EQ(CallProbeClassString("CameraProbes", "Getters", arguments, 2), "True True True True True True");
}

TEST_F(CameraScriptTests, ScriptsWithOnRenderImageFilterTheirCameraWhileEnabled)
{
    // The filter chain runs through temporary buffers.
    RenderBufferManager::Create();
    Camera& camera = MakeCamera("Camera");
    MonoBehaviour* filter = AddScript(camera.GetGameObject(), "CopyImageFilter");
    // Adding the script is enough to enter it in the camera's filter chain.
    ASSERT_EQ(camera.GetImageFilters().GetCount(), 1);

    // Renders the camera, cleared red, into a new texture named "Target"; its centre pixel.
    auto render = [&] {
        void* arguments[] = {WrapperOf(camera)};
        MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "CameraProbes");
        MonoObject* exception = nullptr;
        MonoObject* managed = mono_runtime_invoke(mono_class_get_method_from_name(probes, "RenderIntoTexture", 1),
                                                  nullptr, arguments, &exception);
        EXPECT_EQ(exception, nullptr);
        auto* texture = dynamic_cast<RenderTexture*>(ScriptObjectToObjectOrNull(managed));
        // The ASSERT macros need a function returning void, so a missing texture is reported as
        // text that fails the caller's comparison.
        if (texture == nullptr)
            return std::string("no texture");
        uint8_t pixel[4] = {};
        EXPECT_TRUE(RenderTexture::SetActive(texture));
        EXPECT_TRUE(GetGfxDevice().ReadPixels(8, 8, 1, 1, pixel));
        RenderTexture::SetActive(nullptr);
        camera.SetTargetTexture(nullptr);
        DestroyObjectNow(texture);
        return std::to_string(pixel[0]) + " " + std::to_string(pixel[1]);
    };
    // The camera draws into a temporary buffer, which the filter copies into the target.
    EXPECT_EQ(render(), "255 0");
    // The colour is the same with and without the filter, so this record is what shows that it
    // ran. Taking it also starts it afresh: after the next render, done without the filter, it
    // reads "0 0 none".
    EXPECT_EQ(CallProbeClassString("CopyImageFilter", "Take", nullptr, 0), "1 1 Target");

    // A disabled filter leaves the chain: the camera draws straight into the target.
    filter->SetEnabled(false);
    EXPECT_EQ(camera.GetImageFilters().GetCount(), 0);
    EXPECT_EQ(render(), "255 0");
    EXPECT_EQ(CallProbeClassString("CopyImageFilter", "Take", nullptr, 0), "0 0 none");

    // Back in the chain first, so that the drop from 1 to 0 below is due to the destruction and
    // not to the earlier disabling.
    filter->SetEnabled(true);
    EXPECT_EQ(camera.GetImageFilters().GetCount(), 1);
    DestroyImmediate(filter->GetInstanceID());
    EXPECT_EQ(camera.GetImageFilters().GetCount(), 0);
    // Comes after the last render; the buffers go first, then the manager that holds them.
    GetRenderBufferManager()->DestroyAll();
    RenderBufferManager::Destroy();
}
