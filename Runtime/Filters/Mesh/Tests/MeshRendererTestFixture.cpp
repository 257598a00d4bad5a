// Set-up of the mesh renderer tests.
#include "Runtime/Filters/Mesh/Tests/MeshRendererTestFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <GLES/gl.h>

#include <memory>

namespace
{
// One engine start-up, playing world and device for the run.
void StartMeshRendererTestWorld()
{
    // Returns void because ASSERT_NE leaves the function with a plain return.
    SetWorldPlaying(true);
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(MeshRendererTest::kSize), nullptr);
}

::testing::Environment* const kEnvironment =
    AddEngineTestEnvironment(&RegisterMeshRendererTestClasses, &StartMeshRendererTestWorld, &CloseTestDevice);

// The combiner outputs _Color alone, so texture coordinates and normals can't affect a pixel and
// colours of 0 or 1 read back as exactly 0 or 255. With culling off, squares of either winding are
// drawn.
constexpr const char* kSolidShader = "Shader \"Test/Solid\" {\n"
                                     "Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) }\n"
                                     "SubShader { Pass { Lighting Off ZTest Always Cull Off\n"
                                     "  SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }";
} // namespace

void RegisterMeshRendererTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterShaderClasses();
    RegisterMeshClasses();
    RegisterRenderClasses();
    RegisterMeshRendererClasses();
}

// The device outlives the single test, so viewport, projection and view are set again for each
// one. The projection maps 0 to 64 onto the 64 pixels, which makes a world unit a pixel: a square
// at (4, 4) of size 16 covers the pixels 4 to 19 both ways.
void MeshRendererTest::SetUp()
{
    gfx = &GetGfxDevice();
    gfx->SetViewport(0, 0, kSize, kSize);
    Matrix4x4f projection;
    // Depth runs from -1 to 1, so that the meshes at z = 0 lie inside the clip range.
    projection.SetOrthoMatrix(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    gfx->SetProjectionMatrix(projection);
    gfx->SetViewMatrix(Matrix4x4f::identity);
    scene = static_cast<Vorix::Scene*>(Object::Produce(ClassID::Scene, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(scene, nullptr);
    // The scene enters its manager slot before it awakes, so lookups through the context find this
    // test's scene from then on.
    GetManagerContext().m_Managers[ManagerContext::kScene] = scene;
    scene->PostLoadAwake(kAwakeDefault);
}

void MeshRendererTest::TearDown()
{
    // Destroyed in reverse order of creation: renderer objects go before the materials and meshes
    // they use. IDs are kept rather than pointers because a test may destroy an object itself; its
    // ID then no longer finds an object, where a pointer would dangle.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    created.clear();
    // Pending renderer updates are worked off while the scene still exists and sits in its manager
    // slot.
    UpdateDirtyRenderers();
    scene->ClearIntermediateRenderers();
    // The slot is emptied before the scene is destroyed, so the context does not hold a dead
    // pointer.
    GetManagerContext().m_Managers[ManagerContext::kScene] = nullptr;
    DestroyObjectNow(scene);
    scene = nullptr;
    gfx = nullptr;
}

// Square i owns the vertices 4 * i to 4 * i + 3 and submesh i, so the submeshes share no vertices.
// There are no texture coordinates; tests that bind that channel must add them.
Mesh& MeshRendererTest::NewQuadMesh(const std::vector<Vector3f>& squares, bool strips)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    created.push_back(mesh->GetInstanceID());
    mesh->Reset();
    mesh->PostLoadAwake(kAwakeCreatedFromCode);
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    for (const Vector3f& square : squares)
    {
        const float x = square.x, y = square.y, s = square.z;
        // This corner order serves both layouts below: the strip b, b + 1, b + 2, b + 3 and the
        // list b, b + 1, b + 2, b + 2, b + 1, b + 3 cover the same two triangles.
        for (const Vector3f& corner :
             {Vector3f(x, y, 0), Vector3f(x + s, y, 0), Vector3f(x, y + s, 0), Vector3f(x + s, y + s, 0)})
        {
            positions.push_back(corner);
            normals.push_back(Vector3f(0, 0, 1));
        }
    }
    EXPECT_TRUE(mesh->SetVertices(positions.data(), positions.size()));
    EXPECT_TRUE(mesh->SetNormals(normals.data(), normals.size()));
    // The submeshes must exist before SetTriangles addresses them by index.
    mesh->SetSubMeshCount(squares.size());
    for (size_t i = 0; i < squares.size(); ++i)
    {
        // For the third square, i = 2, the indices start at 8.
        const uint32_t b = static_cast<uint32_t>(i * 4);
        if (strips)
        {
            const uint32_t strip[4] = {b, b + 1, b + 2, b + 3};
            EXPECT_TRUE(mesh->SetTriangles(strip, 4, static_cast<uint32_t>(i), true));
        }
        else
        {
            const uint32_t list[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            EXPECT_TRUE(mesh->SetTriangles(list, 6, static_cast<uint32_t>(i), false));
        }
    }
    mesh->RecalculateBounds();
    return *mesh;
}

Vorix::Material& MeshRendererTest::NewSolidMaterial(const ColorRGBAf& color)
{
    Vorix::Material* material = Vorix::Material::CreateFromShaderText(kSolidShader, 0);
    EXPECT_NE(material, nullptr);
    created.push_back(material->GetInstanceID());
    // The shader goes to the front of the list, which TearDown walks from the back, so it is
    // destroyed after the material that uses it, whatever was created in between.
    if (Shader* shader = material->GetShader())
        created.insert(created.begin(), shader->GetInstanceID());
    material->SetColor(FastPropertyName("_Color").index, color);
    return *material;
}

// Gives the renderer one slot per material, in order. No subset index is set, so slot i draws
// submesh i until a test changes that.
GameObject& MeshRendererTest::NewRendererObject(Mesh& mesh, const std::vector<Vorix::Material*>& materials,
                                                const Vector3f& position)
{
    GameObject* gameObject = CreateGameObject("Mesh", {"Transform", "MeshRenderer"});
    created.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    MeshRenderer& renderer = RendererOf(*gameObject);
    // The slots must be there before SetMaterial fills them by index.
    renderer.SetMaterialCount(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
        renderer.SetMaterial(PPtr<Vorix::Material>(materials[i]), static_cast<int>(i));
    renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
    return *gameObject;
}

// Dereferences the lookup unchecked, so the object must have a MeshRenderer.
MeshRenderer& MeshRendererTest::RendererOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<MeshRenderer>();
}

void MeshRendererTest::ClearScreen()
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

// Rows count from the bottom in glReadPixels, which agrees with the projection, so a world
// position can be used directly as a pixel position. Alpha is read but dropped.
ScreenPixel MeshRendererTest::ReadPixel(int x, int y)
{
    unsigned char bytes[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return ScreenPixel{bytes[0], bytes[1], bytes[2]};
}

std::vector<uint8_t> MeshRendererTest::ReadScreen()
{
    // Four bytes per pixel, 64 * 64 * 4 = 16384 in total. A row is 256 bytes, a multiple of the
    // default pack alignment of 4, so the rows follow each other without padding.
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A running count, not that of the last draw: callers take it before and after and use the
// difference.
int MeshRendererTest::DrawCalls() const
{
    return gfx->GetFrameStats().GetDrawStats().calls;
}
