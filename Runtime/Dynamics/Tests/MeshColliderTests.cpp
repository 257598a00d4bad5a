// The mesh collider in a physics world: ray hits on triangles with their barycentric and
// texture coordinates, a convex collider on a falling body, the shared kit mesh of unscaled
// colliders, private copies for scaled ones and changed meshes, and the setters' rules.
#include "Runtime/Dynamics/MeshCollider.h"

#include "Platform/PhysicsKit/ConvexShape.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/TriangleMeshShape.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cfloat>

namespace
{
// Every bit is set, so the rays of these tests are not filtered by layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Adds meshes to the physics test world. The fixture records each mesh it hands out, so a test can
// drop the reference and leave the cleanup to TearDown.
class MeshColliderTest : public DynamicsTestWorld
{
protected:
    void TearDown() override
    {
        // The world goes first, while the meshes its colliders refer to still exist; the recorded
        // meshes are destroyed after it.
        DynamicsTestWorld::TearDown();
        for (int32_t id : m_Meshes)
            DestroyObjectNow(InstanceIDToObject(id));
    }

    // A 2 x 2 quad on the y = 0 plane facing up, corners (-1, -1) .. (1, 1) in x and z, with
    // texture coordinates ((x + 1) / 2, (z + 1) / 2). Loaded meshes are read back from their
    // serialized form as from a file.
    Mesh& MakeQuad(bool loaded)
    {
        const Vector3f vertices[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The triangles share the diagonal from corner 0 to corner 2, so triangle 0 covers the
        // half with x > z and triangle 1 the half with z > x. The winding makes both face up: for
        // triangle 0 the edges (2, 0, 2) and (2, 0, 0) have the cross product (0, 4, 0).
        const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
        return MakeMesh(vertices, 4, uv, triangles, 6, loaded);
    }

    // A unit cube centred on the origin, closed and without texture coordinates, so it serves both
    // as a triangle mesh and as a convex one.
    Mesh& MakeCube(bool loaded)
    {
        Vector3f corners[8];
        // The three low bits of the index pick the sign of x, y and z. Corner 5 is binary 101,
        // which gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Two triangles per side, in the order -z, +z, -y, +y, -x, +x, wound so that their normals
        // point outwards. The indices depend on the bit order of the corners above; changing one
        // means changing the other.
        const uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return MakeMesh(corners, 8, nullptr, triangles, 36, loaded);
    }

    // Fills a new mesh and wakes it as one created from code. With loaded set, that mesh serves as
    // the source of a serialized round trip and the copy read back takes its place.
    Mesh& MakeMesh(const Vector3f* vertices, size_t count, const Vector2f* uv, const uint32_t* triangles,
                   size_t indexCount, bool loaded)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
        mesh->SetVertices(vertices, count);
        // A null uv pointer goes with a count of 0, so nothing is read through it.
        mesh->SetUV(uv, uv != nullptr ? count : 0);
        mesh->SetTriangles(triangles, indexCount, 0, false);
        mesh->PostLoadAwake(kAwakeCreatedFromCode);
        if (loaded)
        {
            auto* copy = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
            std::vector<uint8_t> bytes;
            WriteObjectToBuffer(*mesh, bytes, 0);
            ReadObjectFromBuffer(*copy, bytes, 0);
            copy->PostLoadAwake(kAwakeLoadedFromDisk);
            // The bytes have been read into the copy by now, so the source can go. Keeping it
            // would leave a mesh that no list records.
            DestroyObjectNow(mesh);
            mesh = copy;
        }
        // Recorded after the swap, so the ID belongs to the mesh that is returned and not to the
        // destroyed source.
        m_Meshes.push_back(mesh->GetInstanceID());
        return *mesh;
    }

    GameObject& MakeMeshObject(const char* name, const Vector3f& position, Mesh& mesh, bool convex = false)
    {
        GameObject& object = MakeObject(name, position, {"MeshCollider"});
        // The flag is set before the mesh so that the first shape is already of the right kind. In
        // the other order a triangle shape would be built and then replaced.
        Get<MeshCollider>(object).SetConvex(convex);
        Get<MeshCollider>(object).SetSharedMesh(mesh.GetInstanceID());
        return object;
    }

    // Returns null both when the collider has no shape and when its shape is of another kind, such
    // as a convex one. Tests assert non-null before comparing two results, since two nulls would
    // compare equal.
    static PhysicsKit::TriangleMesh* KitTriangles(GameObject& object)
    {
        PhysicsKit::Shape* shape = Get<MeshCollider>(object).GetShape();
        PhysicsKit::TriangleMeshShape* triangles = shape != nullptr ? shape->isTriangleMesh() : nullptr;
        return triangles != nullptr ? &triangles->getTriangleMesh() : nullptr;
    }

    // The ray starts at y = 5 and goes straight down without a practical length limit, so a hit on
    // the y = 0 plane has distance 5. The x and z are world coordinates.
    bool RaycastDown(float x, float z, RaycastHit& hit) const
    {
        return manager->Raycast(Ray(Vector3f(x, 5, z), Vector3f(0, -1, 0)), FLT_MAX, hit, kAllLayers);
    }

private:
    // IDs rather than pointers, because a test may destroy a mesh itself and a stored pointer
    // would then dangle.
    std::vector<int32_t> m_Meshes;
};
} // namespace

// Triangle 0 is (0, 2, 1), triangle 1 (0, 3, 2); the hit's (u, v) weigh the second and third corner.
TEST_F(MeshColliderTest, RayHitsReportTheTriangleAndItsTextureCoordinates)
{
    GameObject& floor = MakeMeshObject("floor", Vector3f(0, 0, 0), MakeQuad(false));
    struct Case
    {
        float x, z;
        uint32_t face;
        Vector2f barycentric;
    };
    // For (0.5, -0.5) the offset from corner 0 is (1.5, 0.5), which is 0.25 * (2, 2) + 0.5 * (2,
    // 0), hence (0.25, 0.5). For (-0.5, 0.2) the offset (0.5, 1.2) is 0.35 * (0, 2) + 0.25 * (2,
    // 2), hence (0.35, 0.25).
    for (const Case& c : {Case{0.5f, -0.5f, 0, {0.25f, 0.5f}}, Case{-0.5f, 0.2f, 1, {0.35f, 0.25f}}})
    {
        RaycastHit hit;
        ASSERT_TRUE(RaycastDown(c.x, c.z, hit)) << c.x;
        EXPECT_EQ(hit.collider, &Get<MeshCollider>(floor));
        EXPECT_EQ(hit.faceID, c.face);
        EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
        EXPECT_NEAR(hit.barycentricCoordinate.x, c.barycentric.x, 1e-4f) << c.x;
        EXPECT_NEAR(hit.barycentricCoordinate.y, c.barycentric.y, 1e-4f) << c.x;
        // In the first case the corners 0, 2 and 1 weigh 0.25, 0.25 and 0.5, and their coordinates
        // (0, 0), (1, 1) and (1, 0) blend to (0.75, 0.25).
        const Vector2f uv = MeshCollider::CalculateRaycastTexCoord(hit.collider, hit.barycentricCoordinate,
                                                                   static_cast<int32_t>(hit.faceID), 0);
        EXPECT_NEAR(uv.x, (c.x + 1) / 2, 1e-4f);
        EXPECT_NEAR(uv.y, (c.z + 1) / 2, 1e-4f);
        // Without a second set, channel 1 reads the first.
        const Vector2f uv2 = MeshCollider::CalculateRaycastTexCoord(hit.collider, hit.barycentricCoordinate,
                                                                    static_cast<int32_t>(hit.faceID), 1);
        EXPECT_EQ(uv2, uv);
    }

    GameObject& box = MakeBox("box", Vector3f(5, 0, 0), Vector3f(1, 1, 1), false);
    RaycastHit boxHit;
    ASSERT_TRUE(RaycastDown(5, 0, boxHit));
    // Input that names no mesh triangle gives (0, 0): here a box collider, then face 2 of a mesh
    // whose faces are 0 and 1, then a null collider.
    EXPECT_EQ(MeshCollider::CalculateRaycastTexCoord(boxHit.collider, Vector2f(0.2f, 0.3f), 0, 0), Vector2f(0, 0));
    EXPECT_EQ(MeshCollider::CalculateRaycastTexCoord(&Get<MeshCollider>(floor), Vector2f(0.2f, 0.3f), 2, 0),
              Vector2f(0, 0));
    EXPECT_EQ(MeshCollider::CalculateRaycastTexCoord(nullptr, Vector2f(0.2f, 0.3f), 0, 0), Vector2f(0, 0));
    (void)box;
}

TEST_F(MeshColliderTest, AConvexColliderOnABodyFallsAndRestsOnABox)
{
    MakeBox("ground", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    GameObject& cube = MakeMeshObject("cube", Vector3f(0, 3, 0), MakeCube(false), true);
    // The body arrives after the collider has been set up, so this also checks that an existing
    // collider attaches to a body added later.
    AddComponentFromName(cube, "Rigidbody", nullptr);
    PhysicsKit::Shape* shape = Get<MeshCollider>(cube).GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->isConvexMesh(), nullptr);
    EXPECT_EQ(Get<MeshCollider>(cube).GetAttachedRigidbody(), &Get<Rigidbody>(cube));
    Step(150);
    const Vector3f position = Get<Transform>(cube).GetPosition();
    // The ground's top is at 0.5 and the cube's half height is 0.5, so it rests with its centre at
    // 1 after falling 2 units.
    EXPECT_NEAR(position.y, 1.0f, 0.05f);
    EXPECT_NEAR(position.x, 0.0f, 0.2f);
    EXPECT_NEAR(Magnitude(Get<Rigidbody>(cube).GetVelocity()), 0.0f, 0.05f);
}

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMesh)
{
    Mesh& quad = MakeQuad(true);
    GameObject& a = MakeMeshObject("a", Vector3f(0, 0, 0), quad);
    GameObject& b = MakeMeshObject("b", Vector3f(5, 0, 0), quad);
    // Without this check the comparisons below would also pass if neither collider had a kit mesh.
    ASSERT_NE(KitTriangles(a), nullptr);
    EXPECT_EQ(KitTriangles(a), quad.GetSharedTriangleMesh());
    EXPECT_EQ(KitTriangles(b), KitTriangles(a));
    EXPECT_TRUE(Get<MeshCollider>(a).UsesSharedKitMesh());
    const uint32_t kitMeshes = GetPhysicsSDK()->getNbTriangleMeshes();

    // The shared kit mesh must outlive one of its users: the other collider still points at it and
    // the kit's count stays the same.
    DestroyObjectNow(&a);
    ASSERT_NE(KitTriangles(b), nullptr);
    EXPECT_EQ(KitTriangles(b), quad.GetSharedTriangleMesh());
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), kitMeshes);
    RaycastHit hit;
    // The remaining quad spans x from 4 to 6 and the destroyed one spanned -1 to 1, so a hit here
    // can come only from b.
    EXPECT_TRUE(RaycastDown(5.5f, 0, hit));
}

// A scale cooks a private copy with the scale in its points; scale 1 goes back to the shared one.
TEST_F(MeshColliderTest, ScaleRecooksAPrivateCopyAndUnitScaleReleasesIt)
{
    Mesh& quad = MakeQuad(true);
    GameObject& floor = MakeMeshObject("floor", Vector3f(0, 0, 0), quad);
    const uint32_t sharedCount = GetPhysicsSDK()->getNbTriangleMeshes();
    RaycastHit hit;
    // The unscaled quad ends at x = 1, so this ray misses until a scale of 2 moves the edge to x =
    // 2.
    EXPECT_FALSE(RaycastDown(1.5f, 0, hit));

    Get<Transform>(floor).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FALSE(Get<MeshCollider>(floor).UsesSharedKitMesh());
    ASSERT_NE(KitTriangles(floor), nullptr);
    EXPECT_NE(KitTriangles(floor), quad.GetSharedTriangleMesh());
    // One more than before: the private copy exists beside the shared mesh, which is not released.
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), sharedCount + 1);
    ASSERT_TRUE(RaycastDown(1.5f, 0, hit));
    // World x = 1.5 is 0.75 on the unscaled quad, so the texture coordinate is 0.875. The scale
    // must not shift it.
    EXPECT_NEAR(MeshCollider::CalculateRaycastTexCoord(hit.collider, hit.barycentricCoordinate,
                                                       static_cast<int32_t>(hit.faceID), 0)
                    .x,
                (0.75f + 1) / 2, 1e-4f);

    Get<Transform>(floor).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(Get<MeshCollider>(floor).UsesSharedKitMesh());
    EXPECT_EQ(KitTriangles(floor), quad.GetSharedTriangleMesh());
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), sharedCount);
    EXPECT_FALSE(RaycastDown(1.5f, 0, hit));
}

// After its shared kit mesh was made, a mesh whose vertices change no longer shares it.
TEST_F(MeshColliderTest, AChangedMeshMakesNewCollidersCookTheirOwnCopy)
{
    Mesh& quad = MakeQuad(true);
    GameObject& before = MakeMeshObject("before", Vector3f(0, 0, 0), quad);
    const Vector3f raised[] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    // The first collider has already caused the shared kit mesh to be cooked from the flat
    // vertices, and it keeps using that one.
    quad.SetVertices(raised, 4);
    GameObject& after = MakeMeshObject("after", Vector3f(5, 0, 0), quad);
    EXPECT_TRUE(Get<MeshCollider>(before).UsesSharedKitMesh());
    EXPECT_FALSE(Get<MeshCollider>(after).UsesSharedKitMesh());
    EXPECT_NE(KitTriangles(after), KitTriangles(before));
    RaycastHit hit;
    ASSERT_TRUE(RaycastDown(5, 0, hit));
    // The hit at y = 1 shows that the new collider's copy was cooked from the raised vertices and
    // not from the flat ones.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
}

// Edits from code before any collider asked for the shared kit mesh do not make the colliders
// cook private copies: the shared mesh is cooked from the edited vertices.
TEST_F(MeshColliderTest, AMeshEditedBeforeItsFirstColliderIsShared)
{
    Mesh& quad = MakeQuad(false);
    const Vector3f raised[] = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    // The same raised corners as in the previous test, but set before a collider exists; that
    // order decides between sharing and a private copy.
    quad.SetVertices(raised, 4);
    GameObject& a = MakeMeshObject("a", Vector3f(0, 0, 0), quad);
    GameObject& b = MakeMeshObject("b", Vector3f(5, 0, 0), quad);
    EXPECT_TRUE(Get<MeshCollider>(a).UsesSharedKitMesh());
    EXPECT_TRUE(Get<MeshCollider>(b).UsesSharedKitMesh());
    EXPECT_EQ(KitTriangles(a), KitTriangles(b));
    RaycastHit hit;
    ASSERT_TRUE(RaycastDown(5, 0, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
}

TEST_F(MeshColliderTest, RebuildingReusesTheCookedMesh)
{
    GameObject& floor = MakeMeshObject("floor", Vector3f(0, 0, 0), MakeQuad(false));
    PhysicsKit::TriangleMesh* cooked = KitTriangles(floor);
    ASSERT_NE(cooked, nullptr);
    const uint32_t kitMeshes = GetPhysicsSDK()->getNbTriangleMeshes();
    // The shape is rebuilt around the kit mesh cooked earlier, so both the pointer and the kit's
    // mesh count must stay the same.
    Get<MeshCollider>(floor).RecreateShape();
    EXPECT_EQ(KitTriangles(floor), cooked);
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), kitMeshes);
}

TEST_F(MeshColliderTest, SettersChangeOnlyWhatTheyMust)
{
    Mesh& cube = MakeCube(false);
    GameObject& floor = MakeMeshObject("floor", Vector3f(0, 0, 0), cube);
    MeshCollider& collider = Get<MeshCollider>(floor);
    PhysicsKit::Shape* shape = collider.GetShape();
    // Assigning the mesh it already has must leave the shape alone, so the pointer from before is
    // still the current one.
    collider.SetSharedMesh(cube.GetInstanceID());
    EXPECT_EQ(collider.GetShape(), shape);

    // Toggling convex rebuilds a shape of the other kind.
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->isTriangleMesh(), nullptr);
    // Back to false, so that setting the flag on the inactive object below is a real change.
    collider.SetConvex(false);

    // On an inactive game object the mesh and the flag are only stored.
    floor.Deactivate(kNormalDeactivate);
    Mesh& other = MakeCube(false);
    collider.SetSharedMesh(other.GetInstanceID());
    collider.SetConvex(true);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetSharedMesh(), &other);
    EXPECT_TRUE(collider.GetConvex());
    // Activation builds the shape from the stored values, so it must come out convex.
    floor.Activate();
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_NE(collider.GetShape()->isConvexMesh(), nullptr);
}

TEST_F(MeshColliderTest, DestroyingTheMeshLeavesItsCollidersWithoutShapes)
{
    Mesh& quad = MakeQuad(true);
    GameObject& a = MakeMeshObject("a", Vector3f(0, 0, 0), quad);
    GameObject& b = MakeMeshObject("b", Vector3f(5, 0, 0), quad);
    // The scale gives b a private copy while a uses the shared kit mesh, so destroying the mesh
    // has to release both kinds.
    Get<Transform>(b).SetLocalScale(Vector3f(2, 2, 2));
    DestroyObjectNow(&quad);
    EXPECT_EQ(Get<MeshCollider>(a).GetShape(), nullptr);
    EXPECT_EQ(Get<MeshCollider>(b).GetShape(), nullptr);
    // The count covers the whole kit, so zero means that neither the shared mesh nor the private
    // copy is left behind.
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u);
    RaycastHit hit;
    EXPECT_FALSE(RaycastDown(0, 0, hit));
}
