// Projectors: the queue they register at, what they draw on (their frustum, the camera's view,
// ignored layers, materials that opt out) read back from the screen, their texture-space
// matrices and their serialized fields.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ProjectorClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Tests/TestManagers.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both sides of the window and of the test device. The pixel positions in the tests, such as 32
// for the centre and 54 for the side quad, hold only at this size.
constexpr int kScreenSize = 64;
// No engine class uses this ID.
constexpr int32_t kProjectorTestQuadClassID = 197;

// One log for the whole run, holding entries of the form "name subset". SetUp empties it, so
// within a test the entries add up over all frames rendered.
std::vector<std::string>& DrawLog()
{
    static std::vector<std::string> log;
    return log;
}

// Records each draw and draws the quad (-1..1, -1..1) at z 0 of its transform.
class ProjectorTestQuad : public Renderer
{
    VORIX_OBJECT_CLASS_WITH_ID(ProjectorTestQuad, Renderer, kProjectorTestQuadClassID, false)

public:
    ProjectorTestQuad(BaseAllocator* allocator, ObjectCreationMode mode) : Renderer(allocator, mode) {}

    // Runs for the camera's own draw and again for each projector that falls on the quad, so the
    // same entry can appear twice in one frame. No colour is sent here: it comes from the pass
    // that is active at the time.
    void Render(int subsetIndex, const VertexChannelBindings* /*channels*/) override
    {
        DrawLog().push_back(std::string(GetGameObject().GetName()) + " " + std::to_string(subsetIndex));
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateVertex(-1.0f, -1.0f, 0.0f);
        device.ImmediateVertex(1.0f, -1.0f, 0.0f);
        device.ImmediateVertex(1.0f, 1.0f, 0.0f);
        device.ImmediateVertex(-1.0f, 1.0f, 0.0f);
        device.ImmediateEnd();
    }
    // Encloses the vertices Render sends, with a little depth so the box is not flat. Change the
    // two together, or culling will test a different shape from the one drawn.
    void GetLocalAABB(AABB& box) override { box = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.1f)); }
};

// The test quad has to be registered too, since MakeQuad adds it by its class name.
void RegisterProjectorTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterRenderTextureClasses();
    RegisterShaderClasses();
    RegisterRenderClasses();
    RegisterLightClasses();
    RegisterMeshRendererClasses();
    RegisterCameraClasses();
    RegisterProjectorClasses();
    RegisterClassCallbacksOf<ProjectorTestQuad>();
}

// One engine start-up and device for the run.
void OpenProjectorTestDevice()
{
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kScreenSize), nullptr);
}

::testing::Environment* const kProjectorEnvironment =
    AddEngineTestEnvironment(&RegisterProjectorTestClasses, &OpenProjectorTestDevice, &CloseTestDevice);

// The tags go into the text unchanged, so callers pass quoted pairs and the colour with its
// parentheses. With ZTest Always depth decides nothing: whatever is drawn last shows, which lets a
// projection at the quad's own depth cover it.
std::string SolidShader(const char* name, const char* color, const char* tags)
{
    return std::string("Shader \"") + name + "\" { SubShader { Tags { " + tags +
           " } Pass { Lighting Off ZTest Always Cull Off Color " + color + " } } }";
}

// (x, y, z, w) of m times (p, 1).
std::array<float, 4> Transform4(const Matrix4x4f& m, const Vector3f& p)
{
    // Points are column vectors, so the translation sits in column 3. The w is returned as well
    // because a perspective result means nothing until it is divided by it.
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[static_cast<size_t>(row)] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return out;
}

// Builds a small scene, renders it and reads the result back from the pixels and the draw log.
// Everything the Make methods create is recorded by instance ID and destroyed in TearDown, so
// tests need no clean-up of their own.
class ProjectorTest : public ::testing::Test
{
protected:
    // Green quads, a red projection.
    static constexpr int kGreen = 1;
    static constexpr int kRed = 2;

    // Also called from inside a test to start afresh, so it must set every pointer of the fixture
    // again. Red is in a later queue than green, which puts the projection on top of quads already
    // drawn.
    void SetUp() override
    {
        DrawLog().clear();
        RenderBufferManager::Create();
        manager = ProduceManager<RenderManager>(ClassID::RenderManager, ManagerContext::kRenderManager);
        manager->SetWindowRect(Rectf(0.0f, 0.0f, float(kScreenSize), float(kScreenSize)));
        scene = ProduceManager<Vorix::Scene>(ClassID::Scene, ManagerContext::kScene);
        ProduceManager<RenderSettings>(ClassID::RenderSettings, ManagerContext::kRenderSettings);
        green = MakeMaterial(SolidShader("Quad", "(0,1,0,1)", "\"Queue\" = \"Geometry\""));
        red = MakeMaterial(SolidShader("Projection", "(1,0,0,1)", "\"Queue\" = \"Transparent\""));
    }

    // Scene objects go first, then the materials and shaders they use, then the managers in the
    // reverse of their creation. Both ID lists are emptied so that a later call, after another
    // SetUp, does not destroy the same IDs again.
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectNow(InstanceIDToObject(*it));
        m_Objects.clear();
        // Handles the renderer changes still pending while the scene and the render manager exist.
        UpdateDirtyRenderers();
        if (RenderTexture::GetActive() != nullptr)
            RenderTexture::SetActive(nullptr);
        // MakeMaterial records the shader before its material, so going backwards destroys each
        // material ahead of the shader it uses.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectNow(InstanceIDToObject(*it));
        m_Assets.clear();
        DestroyManager(ManagerContext::kRenderSettings);
        DestroyManager(ManagerContext::kScene);
        DestroyManager(ManagerContext::kRenderManager);
        // The buffers are released through the manager, so this has to come before the manager
        // itself is destroyed.
        GetRenderBufferManager()->DestroyAll();
        RenderBufferManager::Destroy();
    }

    // The component list must contain "Transform", because the position is set through it without
    // a check.
    GameObject& MakeObject(const char* name, std::initializer_list<const char*> components, const Vector3f& position)
    {
        GameObject* gameObject = CreateGameObject(name, components);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        return *gameObject;
    }

    // A camera at the origin looking along +z with a 60 degree field of view.
    Camera& MakeCamera()
    {
        return *MakeObject("Camera", {"Transform", "Camera"}, Vector3f(0, 0, 0)).QueryComponent<Camera>();
    }

    // The position of a material in the list is the subset index Render logs: with {green, optOut}
    // the quad "Both" logs "Both 0" for green and "Both 1" for optOut. The count is set first so
    // that the slots exist when they are filled.
    ProjectorTestQuad& MakeQuad(const char* name, const Vector3f& position,
                                std::initializer_list<Vorix::Material*> materials)
    {
        GameObject& gameObject = MakeObject(name, {"Transform"}, position);
        std::string error;
        auto* quad = static_cast<ProjectorTestQuad*>(AddComponentFromName(gameObject, "ProjectorTestQuad", &error));
        EXPECT_NE(quad, nullptr) << error;
        quad->SetMaterialCount(static_cast<int>(materials.size()));
        int index = 0;
        for (Vorix::Material* material : materials)
            quad->SetMaterial(PPtr<Vorix::Material>(material), index++);
        return *quad;
    }

    // An enabled projector at the position looking along +z, registered with the material.
    Projector& MakeProjector(Vorix::Material* material, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // The material may be null; the queue test uses that to check the default.
        Projector& projector =
            *MakeObject("Projector", {"Transform", "Projector"}, position).QueryComponent<Projector>();
        projector.SetMaterial(PPtr<Vorix::Material>(material));
        Reregister(projector);
        return projector;
    }

    // Disabling takes the projector out of the manager's list and enabling enters it again, at the
    // queue of the material it has by then. Without this a material set after creation would not
    // be sure to decide the queue.
    static void Reregister(Projector& projector)
    {
        projector.SetEnabled(false);
        projector.SetEnabled(true);
    }

    Vorix::Material* MakeMaterial(const std::string& shaderText)
    {
        Vorix::Material* material = Vorix::Material::CreateFromShaderText(shaderText, 0);
        EXPECT_NE(material, nullptr);
        m_Assets.push_back(material->GetShader()->GetInstanceID());
        m_Assets.push_back(material->GetInstanceID());
        return material;
    }

    // New and moved renderers must reach the scene before the cameras cull it. Afterwards any
    // active render texture is unbound, so that ColorAt reads the screen.
    void RenderFrame()
    {
        UpdateDirtyRenderers();
        manager->RenderCameras();
        if (RenderTexture::GetActive() != nullptr)
            RenderTexture::SetActive(nullptr);
    }

    // kGreen, kRed, or 0 for anything else.
    int ColorAt(int x, int y)
    {
        // The limits leave room for rounding in the 8-bit channels, and alpha is ignored. If the
        // read fails the pixel stays zero, so the result is 0 in addition to the failed
        // expectation.
        uint8_t pixel[4] = {};
        EXPECT_TRUE(GetGfxDevice().ReadPixels(x, y, 1, 1, pixel));
        if (pixel[0] < 30 && pixel[1] > 225 && pixel[2] < 30)
            return kGreen;
        if (pixel[0] > 225 && pixel[1] < 30 && pixel[2] < 30)
            return kRed;
        return 0;
    }

    // The whole entry must match, subset number included, as in "Quad 0".
    int DrawCount(const std::string& entry) const
    {
        return static_cast<int>(std::count(DrawLog().begin(), DrawLog().end(), entry));
    }

    RenderManager* manager = nullptr;
    Vorix::Scene* scene = nullptr;
    Vorix::Material* green = nullptr;
    Vorix::Material* red = nullptr;

private:
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Assets;
};

// Returns -1 for a renderable that is not in the list, which is how the tests see that a disabled
// projector has been removed.
int RegisteredQueue(const RenderManager& manager, const Renderable& renderable)
{
    for (const auto& [queue, entry] : manager.GetRenderables())
        if (entry == &renderable)
            return queue;
    return -1;
}
} // namespace

TEST_F(ProjectorTest, RegistersAtTheMaterialQueueAfterTheOpaqueDefault)
{
    struct Case
    {
        const char* tags;
        int expected;
    };
    // Geometry is queue 2000, and a projector there would run among the opaque objects it should
    // cover, so it moves to 2501, just past the opaque range that ends at 2500. An explicit 1900
    // is kept, so this is not a lower limit. No material gives the same 2501.
    const Case cases[] = {
        {"\"Queue\" = \"Geometry\"", 2501},
        {"\"Queue\" = \"Transparent\"", 3000},
        {"\"Queue\" = \"Geometry-100\"", 1900},
        {nullptr, 2501},
    };
    for (const Case& c : cases)
    {
        Vorix::Material* material = c.tags != nullptr ? MakeMaterial(SolidShader("Q", "(1,1,1,1)", c.tags)) : nullptr;
        Projector& projector = MakeProjector(material);
        EXPECT_EQ(RegisteredQueue(*manager, projector), c.expected) << (c.tags != nullptr ? c.tags : "no material");
        // Projectors of earlier rows stay in the scene, disabled, until TearDown; the lookup is by
        // address, so they do not disturb later rows.
        projector.SetEnabled(false);
        EXPECT_EQ(RegisteredQueue(*manager, projector), -1);
    }
}

// The centre quad at (0, 0, 10) covers the screen centre; the side quad at (4, 0, 10) covers
// pixels 49 to 59 of the row.
TEST_F(ProjectorTest, DrawsOnTheQuadsInsideItsFrustumOnly)
{
    // The last two fields are the expected ColorAt results at the centre and side pixels. The
    // number sizeOrFov is an angle in degrees for a perspective row and a half height for an
    // orthographic one.
    struct Case
    {
        const char* name;
        bool orthographic;
        float sizeOrFov;
        uint32_t ignoreLayers;
        uint32_t cameraMask;
        int centre;
        int side;
    };
    // The projector is on layer 5, the side quad on layer 8; 0 is the camera's background.
    const Case cases[] = {
        {"narrow perspective", false, 10.0f, 0u, ~0u, kRed, kGreen},
        {"wide perspective", false, 60.0f, 0u, ~0u, kRed, kRed},
        {"orthographic around both", true, 5.0f, 0u, ~0u, kRed, kRed},
        {"narrow orthographic", true, 0.5f, 0u, ~0u, kRed, kGreen},
        {"side layer ignored", true, 5.0f, 1u << 8, ~0u, kRed, kGreen},
        {"camera does not see the projector", true, 5.0f, 0u, ~(1u << 5), kGreen, kGreen},
        // The camera's culling mask does not choose what the projector falls on: the projected
        // shape of the side quad is drawn although the camera leaves the quad itself out.
        {"camera does not see the side quad", true, 5.0f, 0u, ~(1u << 8), kRed, kRed},
        {"camera does not see the side quad, which is ignored", true, 5.0f, 1u << 8, ~(1u << 8), kRed, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera();
        MakeQuad("Centre", Vector3f(0, 0, 10), {green});
        MakeQuad("Side", Vector3f(4, 0, 10), {green}).GetGameObject().SetLayer(8);
        Projector& projector = MakeProjector(red);
        projector.GetGameObject().SetLayer(5);
        projector.SetOrthographic(c.orthographic);
        // Both setters get the same number, and only the one belonging to the chosen mode has an
        // effect.
        projector.SetOrthographicSize(c.sizeOrFov);
        projector.SetFieldOfView(c.sizeOrFov);
        projector.SetIgnoreLayers(c.ignoreLayers);
        camera.SetCullingMask(c.cameraMask);

        RenderFrame();
        EXPECT_EQ(ColorAt(32, 32), c.centre);
        // The camera sees 10 * tan(30) = 5.77 to each side at distance 10, so x = 4 lands at 32 +
        // 32 * 4 / 5.77, about pixel 54.
        EXPECT_EQ(ColorAt(54, 32), c.side);
        // Each row needs an empty scene, or the cameras and projectors of earlier rows would draw
        // too. SetUp follows at once, so the fixture's own TearDown after the last row has a
        // complete state to take down. It also replaces green and red.
        TearDown();
        SetUp();
    }
}

TEST_F(ProjectorTest, SkipsWhatTheCameraCannotSeeAndMaterialsThatOptOut)
{
    MakeCamera();
    Vorix::Material* optOut =
        MakeMaterial(SolidShader("OptOut", "(0,1,0,1)", "\"Queue\" = \"Geometry\" \"IgnoreProjector\" = \"True\""));
    MakeQuad("Both", Vector3f(0, 0, 10), {green, optOut});
    // Behind the camera, in front of the projector that looks back.
    MakeQuad("Behind", Vector3f(0, 0, -10), {green});
    Projector& forward = MakeProjector(red);
    forward.SetOrthographic(true);
    // Half a turn about y points it along -z, so the quad "Both" is behind it and adds no draw to
    // the counts.
    Projector& backward = MakeProjector(red);
    backward.SetOrthographic(true);
    backward.GetGameObject().QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI));

    RenderFrame();
    // The camera draws both materials; the projector draws only the first material's subset.
    EXPECT_EQ(DrawCount("Both 0"), 2);
    // The IgnoreProjector tag works per material, not per object: the same quad's other subset
    // still receives the projection.
    EXPECT_EQ(DrawCount("Both 1"), 1);
    // The quad lies ahead of the backward projector but outside the camera's frustum, and that is
    // enough to leave it out. The camera's culling mask, by contrast, does not limit a projector.
    EXPECT_EQ(DrawCount("Behind 0"), 0);
}

TEST_F(ProjectorTest, TextureSpaceMatricesForAKnownSetUp)
{
    // Placed off the origin and turned, so the transform's part shows.
    const Vector3f position(1, 2, 3);
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2.0f);
    // The quarter turn about y takes +z to +x and +x to -z, so the point 6 ahead of (1, 2, 3) is
    // (7, 2, 3).
    const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0, 1, 0));
    const Vector3f right = RotateVectorByQuat(rotation, Vector3f(1, 0, 0));
    Projector& projector = MakeProjector(red, position);
    projector.GetGameObject().QueryComponent<Transform>()->SetRotation(rotation);
    projector.SetNearClipPlane(1.0f);
    projector.SetFarClipPlane(11.0f);
    projector.SetFieldOfView(90.0f);
    projector.SetAspectRatio(2.0f);

    // The expected distance is depth over the far plane, and clip is depth measured from near to
    // far: at depth 6 with planes 1 and 11 these are 6 / 11 and (6 - 1) / (11 - 1) = 0.5. The near
    // plane gives 1 / 11 and 0, the far plane 1 and 1.
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3f point;
        float u, v, distance, clip;
    };
    const Vector3f ahead = position + forward * 6.0f;
    // A 90 degree field of view reaches 6 up at 6 ahead, and twice that sideways at aspect 2;
    // the orthographic size of 3 reaches 3 up and 6 sideways.
    const Case cases[] = {
        {"perspective axis", false, ahead, 0.5f, 0.5f, 6.0f / 11.0f, 0.5f},
        {"perspective top edge", false, ahead + up * 6.0f, 0.5f, 1.0f, 6.0f / 11.0f, 0.5f},
        {"perspective left edge", false, ahead - right * 12.0f, 0.0f, 0.5f, 6.0f / 11.0f, 0.5f},
        {"orthographic corner", true, position + forward * 11.0f + up * 3.0f + right * 6.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"orthographic near plane", true, position + forward - up * 3.0f, 0.5f, 0.0f, 1.0f / 11.0f, 0.0f},
    };
    projector.SetOrthographicSize(3.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        projector.SetOrthographic(c.orthographic);
        Matrix4x4f projection, distance, clip;
        projector.GetTextureSpaceMatrices(projection, distance, clip);
        const std::array<float, 4> uv = Transform4(projection, c.point);
        // Only the projection needs the division by w. Distance and clip are read straight from x
        // below.
        EXPECT_NEAR(uv[0] / uv[3], c.u, 1e-4f);
        EXPECT_NEAR(uv[1] / uv[3], c.v, 1e-4f);
        EXPECT_NEAR(Transform4(distance, c.point)[0], c.distance, 1e-5f);
        EXPECT_NEAR(Transform4(clip, c.point)[0], c.clip, 1e-5f);
    }
}

TEST_F(ProjectorTest, RenderLeavesTheLastRenderersMatricesOnTheMaterial)
{
    MakeCamera();
    MakeQuad("Quad", Vector3f(0, 0, 6), {green});
    Projector& projector = MakeProjector(red);
    projector.SetNearClipPlane(1.0f);
    projector.SetFarClipPlane(11.0f);

    RenderFrame();
    // One draw by the camera and one by the projector. Without the second the matrices read below
    // would not have been set for this quad.
    ASSERT_EQ(DrawCount("Quad 0"), 2);
    // The quad's own origin, 6 in front of the projector.
    static const FastPropertyName clipName("_ProjectorClip");
    static const FastPropertyName distanceName("_ProjectorDistance");
    static const FastPropertyName projectionName("_Projector");
    // The matrices on the material start from the quad's local space, so column 3 is the value at
    // its origin: (6 - 1) / (11 - 1) = 0.5 for clip.
    EXPECT_NEAR(red->GetMatrix(clipName.index).Get(0, 3), 0.5f, 1e-5f);
    EXPECT_NEAR(red->GetMatrix(distanceName.index).Get(0, 3), 6.0f / 11.0f, 1e-5f);
    const std::array<float, 4> uv = Transform4(red->GetMatrix(projectionName.index), Vector3f(1, 1, 0));
    // The local corner (1, 1, 0) is 1 up and 1 across at depth 6, where the view reaches 6 *
    // tan(30) = 3.46, giving 0.5 + 0.5 / 3.46 = 0.644. The test sets neither field of view nor
    // aspect, so it depends on the defaults being 60 degrees and 1.
    const float edge = 0.5f + 0.5f / (6.0f * std::tan(Deg2Rad(30.0f)));
    EXPECT_NEAR(uv[0] / uv[3], edge, 1e-4f);
    EXPECT_NEAR(uv[1] / uv[3], edge, 1e-4f);
}

TEST_F(ProjectorTest, SerializedFieldsInFileOrder)
{
    Projector& projector = MakeProjector(nullptr);
    const std::vector<std::string> children = ChildrenOf(FieldTree(projector));
    const std::vector<std::string> expected = {
        "m_NearClipPlane:float:2048",     "m_FarClipPlane:float:2048", "m_FieldOfView:float:2048",
        "m_AspectRatio:float:0",          "m_Orthographic:bool:0",     "m_OrthographicSize:float:0",
        "m_Material:PPtr<Material>:2048", "m_IgnoreLayers:BitField:0",
    };
    // Only the tail of the list is compared, since the fields of the base classes come before the
    // projector's own. This check must stop the test when the list is too short, or the iterator
    // below would start before its beginning.
    ASSERT_GE(children.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(children.end() - static_cast<std::ptrdiff_t>(expected.size()), children.end()),
              expected);
}
