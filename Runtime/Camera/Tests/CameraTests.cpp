// Camera: defaults and consistency, rectangles and projections from the fields, clearing seen
// in the pixels, and point conversions.
#include "Runtime/Camera/Tests/CameraTestScene.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <string>

namespace
{
constexpr float kTolerance = 1.0e-4f;

::testing::AssertionResult NearColor(const std::array<int, 4>& pixel, int r, int g, int b)
{
    // The screen is RGB565.
    if (std::abs(pixel[0] - r) <= 8 && std::abs(pixel[1] - g) <= 8 && std::abs(pixel[2] - b) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << pixel[0] << ", " << pixel[1] << ", " << pixel[2]
                                         << ") is not (" << r << ", " << g << ", " << b << ")";
}
} // namespace

using CameraTest = CameraTestScene;

TEST_F(CameraTest, ResetGivesTheDefaults)
{
    Camera& camera = MakeCamera("Main");
    EXPECT_EQ(camera.GetClearFlags(), Camera::kClearSkybox);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 100.0f);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const ColorRGBAf& background = camera.GetBackgroundColor();
    EXPECT_FLOAT_EQ(background.r, 49.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.g, 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.b, 121.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.a, 5.0f / 255.0f);
    EXPECT_EQ(camera.GetRenderingPathSetting(), -1);
    EXPECT_EQ(camera.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(manager->GetScreenCameras().size(), 1u);
}

TEST_F(CameraTest, ConsistencyClampsClipPlanesAndPath)
{
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        int path;
        float expectedNear, expectedFar;
        int expectedPath;
    };
    const Case cases[] = {
        {false, 0.0f, 1000.0f, 7, 0.01f, 1000.0f, 2},
        {false, 0.01f, 0.005f, -5, 0.01f, 0.02f, -1},
        {true, -2.0f, -3.0f, 1, -2.0f, -1.99f, 1},
    };
    Camera& camera = MakeCamera("Main");
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetRenderingPath(c.path);
        camera.CheckConsistency();
        EXPECT_NEAR(camera.GetNear(), c.expectedNear, kTolerance);
        EXPECT_NEAR(camera.GetFar(), c.expectedFar, kTolerance);
        EXPECT_EQ(camera.GetRenderingPathSetting(), c.expectedPath);
        // This device has only the forward path.
        EXPECT_EQ(camera.GetRenderingPath(), 0);
    }
}

TEST_F(CameraTest, OlderClearFlagsUpgradeOnLoad)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{16640, 2}, {16384, 2}, {256, 3}, {0, 4}, {77, 1}, {3, 3}};
    Camera& camera = MakeCamera("Main");
    for (const auto& [stored, expected] : cases)
    {
        camera.SetClearFlags(stored);
        camera.PostLoadAwake(kAwakeLoadedFromDisk);
        EXPECT_EQ(camera.GetClearFlags(), expected) << "stored " << stored;
    }
}

TEST_F(CameraTest, PixelRectAndAspectFollowTheTarget)
{
    Camera& camera = MakeCamera("Main");
    manager->SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 480.0f));
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(camera.GetPixelRect(), Rectf(160.0f, 0.0f, 160.0f, 480.0f));
    EXPECT_NEAR(camera.GetAspect(), 160.0f / 480.0f, kTolerance);

    // A target texture replaces the window; the camera moves to the offscreen list.
    RenderTexture* target = MakeRenderTexture(32, 16);
    camera.SetTargetTexture(target);
    camera.UpdateImplicitAspect();
    EXPECT_EQ(camera.GetPixelRect(), Rectf(16.0f, 0.0f, 16.0f, 16.0f));
    EXPECT_NEAR(camera.GetAspect(), 1.0f, kTolerance);
    EXPECT_TRUE(manager->GetScreenCameras().empty());
    EXPECT_EQ(manager->GetOffscreenCameras().size(), 1u);

    // An explicit aspect stays until reset; setting a pixel rect goes through the target size.
    camera.SetAspect(2.0f);
    camera.SetPixelRect(Rectf(0.0f, 0.0f, 8.0f, 8.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 0.25f, 0.5f));
}

TEST_F(CameraTest, ProjectionFromTheFields)
{
    Camera& camera = MakeCamera("Main");
    camera.SetAspect(2.0f);
    camera.SetNear(1.0f);
    camera.SetFar(11.0f);
    camera.SetFov(90.0f);
    // Perspective: a point on the near plane at the top edge maps to clip y = w.
    Matrix4x4f expected;
    expected.SetPerspectiveMatrix(90.0f, 2.0f, 1.0f, 11.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.GetProjectionMatrix()[i], expected[i], kTolerance) << i;

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    expected.SetOrthoMatrix(-10.0f, 10.0f, -5.0f, 5.0f, 1.0f, 11.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.GetProjectionMatrix()[i], expected[i], kTolerance) << i;

    // The camera looks along its transform's +z; the view space has it looking down -z.
    camera.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    const Vector3f inFront = camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 0.0f, 8.0f));
    EXPECT_NEAR(inFront.z, -3.0f, kTolerance);
    // An explicit projection is kept until reset.
    camera.SetProjectionMatrix(Matrix4x4f::identity);
    camera.SetFov(30.0f);
    EXPECT_TRUE(camera.GetProjectionMatrix().IsIdentity());
    camera.ResetProjectionMatrix();
    EXPECT_FALSE(camera.GetProjectionMatrix().IsIdentity());
}

TEST_F(CameraTest, CanRenderNeedsAUsableViewAndPlanes)
{
    struct Case
    {
        Rectf rect;
        float nearClip, farClip;
        bool orthographic;
        bool expected;
    };
    const Case cases[] = {
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0.3f, 1000.0f, false, true},
        {Rectf(0.0f, 0.0f, 0.00001f, 1.0f), 0.3f, 1000.0f, false, false},
        {Rectf(1.5f, 0.0f, 1.0f, 1.0f), 0.3f, 1000.0f, false, false},
        {Rectf(0.0f, -2.0f, 1.0f, 1.0f), 0.3f, 1000.0f, false, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), 5.0f, 5.0f, false, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 10.0f, false, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), -1.0f, 10.0f, true, true},
    };
    Camera& camera = MakeCamera("Main");
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.rect);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetOrthographic(c.orthographic);
        EXPECT_EQ(camera.CanRender(), c.expected) << c.rect.x << " " << c.rect.width << " " << c.nearClip;
    }
}

// The left half of the screen is the camera's; the right half shows whether it was touched.
TEST_F(CameraTest, ClearFlagsSeenInThePixels)
{
    struct Case
    {
        uint32_t flags;
        bool colourCleared;
    };
    const Case cases[] = {{Camera::kClearSolidColor, true},
                          {Camera::kClearSkybox, true},
                          {Camera::kClearDepthOnly, false},
                          {Camera::kClearNothing, false}};
    Camera& camera = MakeCamera("Main");
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    camera.SetBackgroundColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    for (const Case& c : cases)
    {
        GetGfxDevice().SetViewport(0, 0, kSize, kSize);
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        camera.SetClearFlags(c.flags);
        RenderFrame();
        EXPECT_TRUE(NearColor(ReadPixel(10, 32), c.colourCleared ? 255 : 0, 0, c.colourCleared ? 0 : 255))
            << "flags " << c.flags;
        EXPECT_TRUE(NearColor(ReadPixel(50, 32), 0, 0, 255)) << "flags " << c.flags;
    }
}

TEST_F(CameraTest, DrawsIntoItsTargetTexture)
{
    Camera& camera = MakeCamera("Offscreen");
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    RenderTexture* target = MakeRenderTexture(16, 16);
    camera.SetTargetTexture(target);
    RenderFrame();
    // The screen is untouched; the texture holds the clear colour.
    EXPECT_TRUE(NearColor(ReadPixel(8, 8), 0, 0, 0));
    RenderTexture::SetActive(target);
    EXPECT_TRUE(NearColor(ReadPixel(8, 8), 0, 255, 0));
    ActivateScreen();
}

TEST_F(CameraTest, ConversionsRoundTrip)
{
    Camera& camera = MakeCamera("Main", Vector3f(1.0f, 2.0f, 10.0f));
    // The camera's own position cannot be projected.
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 10.0f)), Vector3f(0.0f, 0.0f, 0.0f));
    // The centre of the view, 5 units ahead.
    const Vector3f centre = camera.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 15.0f));
    EXPECT_NEAR(centre.x, 32.0f, kTolerance);
    EXPECT_NEAR(centre.y, 32.0f, kTolerance);
    EXPECT_NEAR(centre.z, 5.0f, kTolerance);
    const Vector3f world = camera.ScreenToWorldPoint(Vector3f(10.0f, 50.0f, 7.0f));
    const Vector3f back = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, 10.0f, 1.0e-3f);
    EXPECT_NEAR(back.y, 50.0f, 1.0e-3f);
    EXPECT_NEAR(back.z, 7.0f, 1.0e-3f);
    // A ray through the centre starts on the near plane and looks along +z.
    const Ray ray = camera.ViewportPointToRay(Vector2f(0.5f, 0.5f));
    EXPECT_NEAR(ray.origin.z, 10.0f + 0.3f, 1.0e-3f);
    EXPECT_NEAR(ray.direction.z, 1.0f, kTolerance);
    // An off-centre ray passes through the point that the same screen point unprojects to.
    const Ray offCentre = camera.ScreenPointToRay(Vector2f(10.0f, 50.0f));
    const Vector3f alongRay = offCentre.origin + offCentre.direction * Magnitude(world - offCentre.origin);
    EXPECT_NEAR(alongRay.x, world.x, 1.0e-3f);
    EXPECT_NEAR(alongRay.y, world.y, 1.0e-3f);
    EXPECT_NEAR(alongRay.z, world.z, 1.0e-3f);

    // An orthographic unprojection lies exactly z in front of the camera.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(4.0f);
    const Vector3f flat = camera.ScreenToWorldPoint(Vector3f(0.0f, 0.0f, 3.0f));
    EXPECT_NEAR(flat.z, 13.0f, 1.0e-3f);
    // The left edge of the view, seen from behind the camera, is at +x.
    EXPECT_NEAR(std::fabs(flat.x - 1.0f), 4.0f, 1.0e-3f);
}

namespace
{
const char* const kFaceColors[6] = {"(1, 0, 0, 1)", "(0, 1, 0, 1)", "(0, 0, 1, 1)",
                                    "(1, 1, 0, 1)", "(0, 1, 1, 1)", "(1, 0, 1, 1)"};
const int kFaceRGB[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// A sky shader with one solid pass per colour given.
std::string SkyShaderText(int passCount, const char* const* colors)
{
    std::string text = "Shader \"Sky\" { SubShader { Tags { \"Queue\" = \"Background\" } ";
    for (int pass = 0; pass < passCount; ++pass)
        text += std::string("Pass { Lighting Off ZTest Always Cull Off Color ") + colors[pass] + " } ";
    return text + "} }";
}

// The camera's +z axis turned towards each face: +z, -z, +x, -x, +y, -y.
Quaternionf TowardsFace(int face)
{
    const float half = 1.5707964f;
    switch (face)
    {
    case 1:
        return AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 2.0f * half);
    case 2:
        return AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), half);
    case 3:
        return AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -half);
    case 4:
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), -half);
    case 5:
        return AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), half);
    default:
        return Quaternionf::identity();
    }
}
} // namespace

// Each pass of a six-pass sky paints its own face of a box around the camera, far outside the
// camera's far plane (the sky's projection has no far plane), wherever the camera stands; a sky
// of five passes is one far plane that its first pass paints, whichever way the camera looks.
TEST_F(CameraTest, SixPassSkyPaintsOneFacePerPassAroundTheCamera)
{
    Camera& camera = MakeCamera("Main", Vector3f(0.0f, 0.0f, 15000.0f));
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    std::string error;
    auto* skybox = static_cast<Skybox*>(AddComponentFromName(camera.GetGameObject(), "Skybox", &error));
    ASSERT_NE(skybox, nullptr) << error;
    Transform& transform = *camera.GetGameObject().QueryComponent<Transform>();

    skybox->SetMaterial(MakeMaterial(SkyShaderText(6, kFaceColors)));
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        transform.SetRotation(TowardsFace(face));
        GetGfxDevice().GetFrameStats().ResetFrame();
        RenderFrame();
        EXPECT_EQ(GetGfxDevice().GetFrameStats().GetDrawStats().calls, 6);
        EXPECT_TRUE(NearColor(ReadPixel(32, 32), kFaceRGB[face][0], kFaceRGB[face][1], kFaceRGB[face][2]));
        EXPECT_TRUE(NearColor(ReadPixel(1, 62), kFaceRGB[face][0], kFaceRGB[face][1], kFaceRGB[face][2]));
    }

    skybox->SetMaterial(MakeMaterial(SkyShaderText(5, kFaceColors)));
    for (int face : {0, 3, 4})
    {
        SCOPED_TRACE(face);
        transform.SetRotation(TowardsFace(face));
        RenderFrame();
        EXPECT_TRUE(NearColor(ReadPixel(32, 32), 255, 0, 0));
    }
}

// The box reaches ten times the far plane: with the default far plane of 1000 the face ahead lies
// 10000 away, where fog of density 0.0001 covers 1 - e^-1 of its colour.
TEST_F(CameraTest, TheSkyBoxLiesTenFarPlanesAway)
{
    Camera& camera = MakeCamera("Main");
    std::string error;
    auto* skybox = static_cast<Skybox*>(AddComponentFromName(camera.GetGameObject(), "Skybox", &error));
    ASSERT_NE(skybox, nullptr) << error;
    const char* const black[6] = {"(0, 0, 0, 1)", "(0, 0, 0, 1)", "(0, 0, 0, 1)",
                                  "(0, 0, 0, 1)", "(0, 0, 0, 1)", "(0, 0, 0, 1)"};
    skybox->SetMaterial(MakeMaterial(SkyShaderText(6, black)));
    RenderSettings& settings = GetRenderSettings();
    settings.SetFog(true);
    settings.SetFogColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    settings.SetFogDensity(0.0001f);
    ASSERT_FLOAT_EQ(camera.GetFar(), 1000.0f);

    RenderFrame();
    const int fogged = static_cast<int>(std::lround(255.0f * settings.FogFactorAtDistance(10000.0f)));
    EXPECT_TRUE(NearColor(ReadPixel(32, 32), fogged, fogged, fogged));
}

TEST_F(CameraTest, SkyboxComponentDrawsBehindTheScene)
{
    Camera& camera = MakeCamera("Main");
    camera.SetBackgroundColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    std::string error;
    auto* skybox = static_cast<Skybox*>(AddComponentFromName(camera.GetGameObject(), "Skybox", &error));
    ASSERT_NE(skybox, nullptr) << error;
    skybox->SetMaterial(MakeMaterial(SolidShaderText("Sky", "(0, 1, 0, 1)")));

    RenderFrame();
    EXPECT_TRUE(NearColor(ReadPixel(32, 32), 0, 255, 0));
    EXPECT_TRUE(NearColor(ReadPixel(2, 60), 0, 255, 0));
    // The device matrices are the camera's again after the sky.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(GetGfxDevice().GetProjectionMatrix()[i], camera.GetProjectionMatrix()[i], kTolerance) << i;

    // A disabled skybox leaves the level's (none here): the clear shows the background colour.
    skybox->SetEnabled(false);
    RenderFrame();
    EXPECT_TRUE(NearColor(ReadPixel(32, 32), 255, 0, 0));
}

TEST_F(CameraTest, EachRenderLeavesItsCamerasValuesInTheGlobalSheet)
{
    // Cameras rendered in turn, one moved, and the sheet given a new name between renders: each
    // render leaves its own camera's position, clip planes and matrix.
    Camera& first = MakeCamera("First", Vector3f(1.0f, 2.0f, 3.0f));
    first.SetFar(200.0f);
    Camera& second = MakeCamera("Second", Vector3f(-4.0f, 5.0f, 6.0f));
    second.SetFar(50.0f);
    PropertySheet& global = GetGlobalPropertySheet();
    const int position = FastPropertyName("_WorldSpaceCameraPos").index;
    const int projection = FastPropertyName("_ProjectionParams").index;
    const int cameraToWorld = GetBuiltinShaderProperties().cameraToWorld.index;
    const struct
    {
        Camera* camera;
        Vector3f moveTo;
        bool addName;
        float far;
    } renders[] = {{&first, Vector3f(1.0f, 2.0f, 3.0f), false, 200.0f},
                   {&second, Vector3f(-4.0f, 5.0f, 6.0f), false, 50.0f},
                   {&first, Vector3f(7.0f, -8.0f, 9.0f), false, 200.0f},
                   {&second, Vector3f(-4.0f, 5.0f, 6.0f), true, 50.0f},
                   {&first, Vector3f(7.0f, -8.0f, 9.0f), true, 200.0f}};
    int render = 0;
    for (const auto& r : renders)
    {
        r.camera->GetGameObject().QueryComponent<Transform>()->SetPosition(r.moveTo);
        if (r.addName)
            global.SetFloat(FastPropertyName(("_CameraTestAdded" + std::to_string(render)).c_str()).index, 1.0f);
        r.camera->StandaloneRender(0, nullptr, std::string());
        const Vector4f* written = global.GetVector(position);
        ASSERT_NE(written, nullptr);
        EXPECT_NEAR(written->x, r.moveTo.x, kTolerance) << "render " << render;
        EXPECT_NEAR(written->y, r.moveTo.y, kTolerance) << "render " << render;
        EXPECT_NEAR(written->z, r.moveTo.z, kTolerance) << "render " << render;
        EXPECT_NEAR(global.GetVector(projection)->z, r.far, kTolerance) << "render " << render;
        const Vector3f matrixPosition = global.GetMatrix(cameraToWorld)->GetPosition();
        EXPECT_NEAR(matrixPosition.x, r.moveTo.x, kTolerance) << "render " << render;
        EXPECT_NEAR(matrixPosition.z, r.moveTo.z, kTolerance) << "render " << render;
        ++render;
    }
}
