// The mesh's collision data against a live physics kit: what gets cooked (a lone triangle
// twice, scaled copies), when nothing is, the shared meshes made once and the ones the
// loading thread prepares, the collision-dirty rules and the release with the mesh.
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/MemoryByteStream.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct SDKRelease
{
    void operator()(PhysicsKit::PhysicsSDK* sdk) const { sdk->release(); }
};

class MeshCollisionDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk.reset(PhysicsKit::CreatePhysicsSDK(PhysicsKit::kPhysicsSDKVersion, nullptr, nullptr));
        ASSERT_NE(sdk, nullptr);
    }

    // A mesh as a file read gives it: its serialized form read into a new mesh, awoken as loaded.
    static MeshHandle Loaded(Mesh& source, AwakeFromLoadMode mode = kAwakeLoadedFromDisk, int32_t usageFlags = 0)
    {
        MeshHandle copy = NewMesh();
        std::vector<uint8_t> bytes;
        WriteObjectToBuffer(source, bytes, 0);
        ReadObjectFromBuffer(*copy, bytes, 0);
        copy->SetMeshUsageFlags(usageFlags);
        if ((mode & kAwakeLoadedThreaded) == kAwakeLoadedThreaded)
            copy->ThreadAwake();
        copy->PostLoadAwake(mode);
        return copy;
    }

    // A unit cube around the origin: 8 corners, 12 triangles.
    static MeshHandle NewCubeMesh()
    {
        MeshHandle mesh = NewMesh();
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        mesh->SetVertices(corners.data(), corners.size());
        const uint32_t triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        mesh->SetTriangles(triangles, 36, 0, false);
        return mesh;
    }

    std::unique_ptr<PhysicsKit::PhysicsSDK, SDKRelease> sdk;
};
} // namespace

TEST_F(MeshCollisionDataTest, ALoneTriangleIsCookedTwice)
{
    MeshHandle mesh = NewMesh();
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->SetVertices(vertices, 3);
    const uint32_t triangle[] = {0, 2, 1};
    mesh->SetTriangles(triangle, 3, 0, false);
    PhysicsKit::TriangleMesh* kitMesh = mesh->CreateTriangleCollisionMesh(Matrix4x4f::identity, Transform::ScaleNone);
    ASSERT_NE(kitMesh, nullptr);
    EXPECT_EQ(kitMesh->getCount(true), 2u);
    EXPECT_EQ(kitMesh->GetIndices(), (std::vector<uint32_t>{0, 2, 1, 0, 2, 1}));
    sdk->releaseTriangleMesh(*kitMesh);
}

// Nothing is cooked without a triangle, and nothing without collision vertices.
TEST_F(MeshCollisionDataTest, AMeshWithoutTrianglesHasNoKitMeshes)
{
    MeshHandle empty = NewMesh();
    MeshHandle noTriangles = NewQuadMesh();
    noTriangles->SetTriangles(nullptr, 0, 0, false);
    for (Mesh* mesh : {empty.get(), noTriangles.get()})
    {
        EXPECT_EQ(mesh->GetSharedTriangleMesh(), nullptr);
        EXPECT_EQ(mesh->GetSharedConvexMesh(), nullptr);
        PhysicsKit::MemoryByteStream stream;
        EXPECT_FALSE(mesh->CookCollisionMesh(false, Matrix4x4f::identity, Transform::ScaleNone, stream));
        EXPECT_TRUE(stream.GetBytes().empty());
    }
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 0u);
}

// The matrix scales the points only when the transform type says the shape is scaled.
TEST_F(MeshCollisionDataTest, ScaledTransformTypesBakeTheMatrixIntoThePoints)
{
    MeshHandle mesh = NewQuadMesh();
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 3.0f;
    scale.Get(0, 3) = 10.0f;
    struct Case
    {
        uint32_t type;
        Vector3f lastVertex;
    };
    for (const Case& c : {Case{Transform::ScaleNone, {1, 1, 0}}, Case{Transform::ScaleUniform, {2, 3, 0}},
                          Case{Transform::ScaleNonUniform, {2, 3, 0}}})
    {
        PhysicsKit::TriangleMesh* kitMesh = mesh->CreateTriangleCollisionMesh(scale, c.type);
        ASSERT_NE(kitMesh, nullptr) << c.type;
        const PhysicsKit::Vec3 last = kitMesh->GetVertices().back();
        EXPECT_EQ(Vector3f(last.x, last.y, last.z), c.lastVertex) << c.type;
        sdk->releaseTriangleMesh(*kitMesh);
    }
}

TEST_F(MeshCollisionDataTest, SharedMeshesAreMadeOnceAndReleasedWithTheMesh)
{
    MeshHandle cube = NewCubeMesh();
    {
        MeshHandle loaded = Loaded(*cube);
        PhysicsKit::TriangleMesh* triangles = loaded->GetSharedTriangleMesh();
        PhysicsKit::ConvexMesh* convex = loaded->GetSharedConvexMesh();
        ASSERT_NE(triangles, nullptr);
        ASSERT_NE(convex, nullptr);
        EXPECT_EQ(loaded->GetSharedTriangleMesh(), triangles);
        EXPECT_EQ(loaded->GetSharedConvexMesh(), convex);
        EXPECT_EQ(convex->getCount(), 8u);
        EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
        EXPECT_EQ(sdk->getNbConvexMeshes(), 1u);
    }
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 0u);
}

// Usage flags 6 have the loading thread cook both; the integration awake creates them.
TEST_F(MeshCollisionDataTest, FlaggedMeshesHoldBothKitMeshesAfterTheirIntegration)
{
    MeshHandle cube = NewCubeMesh();
    MeshHandle loaded = Loaded(*cube, kAwakeLoadedThreaded, kMeshUsageSharedConvex | kMeshUsageSharedTriangles);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
    EXPECT_EQ(sdk->getNbConvexMeshes(), 1u);
    PhysicsKit::TriangleMesh* triangles = loaded->GetSharedTriangleMesh();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getCount(true), 12u);
    EXPECT_NE(loaded->GetSharedConvexMesh(), nullptr);
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 2u);
    EXPECT_FALSE(loaded->IsCollisionDirty());
}

// Only a change while a shared kit mesh exists makes new colliders cook private copies; a
// change before it only changes what the shared mesh is cooked from later.
TEST_F(MeshCollisionDataTest, GeometryChangesMarkTheCollisionDataDirtyOnlyOnceASharedMeshExists)
{
    MeshHandle cube = NewCubeMesh();
    struct Case
    {
        const char* what;
        std::function<void(Mesh&)> change;
    };
    const Vector3f moved[8] = {};
    const Case cases[] = {
        {"vertices", [&](Mesh& m) { m.SetVertices(moved, 8); }},
        {"clear", [](Mesh& m) { m.Clear(); }},
        {"awake from code", [](Mesh& m) { m.PostLoadAwake(kAwakeCreatedFromCode); }},
        {"rebuild", [](Mesh& m) { m.RebuildCollisionTriangles(); }},
        {"copy destination", [&](Mesh& m) { Mesh::CopyTransformed(*cube, Matrix4x4f::identity, m); }},
    };
    for (const Case& c : cases)
    {
        MeshHandle without = Loaded(*cube);
        c.change(*without);
        EXPECT_FALSE(without->IsCollisionDirty()) << c.what << " without a shared mesh";

        MeshHandle with = Loaded(*cube);
        ASSERT_NE(with->GetSharedTriangleMesh(), nullptr);
        c.change(*with);
        EXPECT_TRUE(with->IsCollisionDirty()) << c.what << " with a shared mesh";
    }
    // A change with the loading thread's cooked bytes waiting counts as well.
    MeshHandle prepared = Loaded(*cube, kAwakeLoadedFromDisk, kMeshUsageSharedTriangles);
    prepared->ThreadAwake();
    prepared->SetVertices(moved, 8);
    EXPECT_TRUE(prepared->IsCollisionDirty());
}
