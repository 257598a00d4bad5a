// Mesh cooking: round trips into triangle-mesh and convex shapes, and the refusal of bad
// mesh data and of corrupt cooked data.
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/ConvexShape.h"
#include "Platform/PhysicsKit/MemoryByteStream.h"
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Platform/PhysicsKit/TriangleMeshShape.h"

#include <cmath>
#include <cstring>

namespace PhysicsKit
{

namespace
{

// A 20 x 20 floor of two triangles at y = 0, facing up.
const float kFloorPoints[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
// Both triangles are wound so that their edge cross product points along +Y; the second one, (0,
// 3, 2), is the face the raycast test expects.
const uint32_t kFloorTriangles[] = {0, 2, 1, 0, 3, 2};

// The descriptor points at the static arrays, so it can be returned by value. Tests replace single
// fields to make faulty variants.
TriangleMeshDesc FloorDesc()
{
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = kFloorPoints;
    desc.triangles = kFloorTriangles;
    return desc;
}

std::vector<float> CubePoints(float half)
{
    std::vector<float> points;
    // The three low bits of i choose the sign on each axis: i = 5 gives (half, -half, half).
    for (int i = 0; i < 8; ++i)
    {
        points.push_back(i & 1 ? half : -half);
        points.push_back(i & 2 ? half : -half);
        points.push_back(i & 4 ? half : -half);
    }
    // An inner point that the hull leaves out.
    points.insert(points.end(), {0.0f, 0.0f, 0.0f});
    return points;
}

} // namespace

using CookingTest = KitTestWorld;

TEST_F(CookingTest, CookedTriangleMeshHoldsABoxAndReportsFacesAndBarycentrics)
{
    MemoryByteStream stream;
    ASSERT_TRUE(sdk->cookTriangleMesh(FloorDesc(), stream));
    TriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCount(true), 2u);
    TriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    ActorDesc floor;
    floor.shapes.push_back(&shape);
    Actor* floorActor = scene->createActor(floor);
    ASSERT_NE(floorActor, nullptr);
    // The one shape built from the mesh accounts for the one reference.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);

    // With no skin width the box is expected to rest at its half extent, 0.5.
    sdk->setParameter(kParamSkinWidth, 0.0f);
    Actor* box = AddDynamicBox({2.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f});
    Step(180);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.05f);

    RaycastHit hit;
    const Ray down{{-5.0f, 5.0f, 5.0f}, {0.0f, -1.0f, 0.0f}};
    ASSERT_EQ(scene->raycastClosestShape(down, kStaticShapes, hit, 0xFFFFFFFFu, 10.0f), floorActor->getShapes()[0]);
    // The floor is split along x = z. The ray comes down at (-5, 5), on the z > x side, which is
    // triangle 1.
    EXPECT_EQ(hit.faceID, 1u);
    // (-5, 0, 5) = (1 - u - v) v0 + u v2 + v v3 of the second triangle (0, 3, 2).
    const Vec3 rebuilt =
        Vec3{-10, 0, -10} * (1.0f - hit.u - hit.v) + Vec3{-10, 0, 10} * hit.u + Vec3{10, 0, 10} * hit.v;
    // In the sum above, u weighs the triangle's second corner and v its third. This hit has u =
    // 0.5 and v = 0.25: x = -10 + 20 * 0.25 = -5 and z = -10 + 20 * 0.75 = 5.
    EXPECT_NEAR(rebuilt.x, -5.0f, 1e-3f);
    EXPECT_NEAR(rebuilt.z, 5.0f, 1e-3f);

    // A mesh used by a shape is not released.
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
    EXPECT_TRUE(output.Contains("still used"));
    // Releasing the actor drops the shape's reference, so the same release call that was refused
    // above now succeeds.
    scene->releaseActor(*floorActor);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(CookingTest, ConvexHullShapeRestsAtItsHeightAndFlatPointsAreRefused)
{
    const std::vector<float> points = CubePoints(0.5f);
    ConvexMeshDesc desc;
    // Nine points go in, the eight corners and the inner one; the hull count of 8 below shows that
    // the inner one was dropped.
    desc.numVertices = static_cast<uint32_t>(points.size() / 3);
    desc.points = points.data();
    MemoryByteStream stream;
    ASSERT_TRUE(sdk->cookConvexMesh(desc, stream));
    ConvexMesh* mesh = sdk->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCount(), 8u);
    sdk->setParameter(kParamSkinWidth, 0.0f);
    AddGround();
    ConvexShapeDesc shape;
    shape.meshData = mesh;
    Actor* body = AddBody(shape, {0.0f, 2.0f, 0.0f}, 2.0f);
    ASSERT_NE(body, nullptr);
    Step(180);
    // The hull is rounded by a margin of 0.01.
    EXPECT_NEAR(body->getGlobalPosition().y, 0.51f, 0.03f);
    EXPECT_NE(body->getShapes()[0]->isConvexMesh(), nullptr);

    // Four corners of a square and its centre, all at y = 0, so they enclose no volume.
    const float flat[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0.5f, 0, 0.5f};
    ConvexMeshDesc flatDesc;
    flatDesc.numVertices = 5;
    flatDesc.points = flat;
    MemoryByteStream flatStream;
    EXPECT_FALSE(sdk->cookConvexMesh(flatDesc, flatStream));
    EXPECT_TRUE(output.Contains("one plane"));
}

// One faulty variant of the floor mesh. The poison value replaces one coordinate, and message is a
// part of the error text that must appear, so a case fails if the mesh is refused for another
// reason.
struct BadMesh
{
    const char* name;
    std::vector<uint32_t> triangles;
    uint32_t pointStride;
    float poison;
    const char* message;
};

class BadMeshCooking : public KitTestWorld, public ::testing::WithParamInterface<BadMesh>
{
};

TEST_P(BadMeshCooking, IsRefusedWithAMessageNamingTheFault)
{
    float points[12];
    std::memcpy(points, kFloorPoints, sizeof(points));
    // Element 4 is the y of vertex 1. A poison of 0 leaves the floor as it was, so those cases
    // test just their indices or stride.
    points[4] = GetParam().poison;
    TriangleMeshDesc desc = FloorDesc();
    desc.points = points;
    desc.pointStrideBytes = GetParam().pointStride;
    // The pointer leads into the test parameter's own vector, which outlives this call.
    desc.triangles = GetParam().triangles.data();
    desc.numTriangles = static_cast<uint32_t>(GetParam().triangles.size() / 3);
    MemoryByteStream stream;
    EXPECT_FALSE(sdk->cookTriangleMesh(desc, stream));
    EXPECT_TRUE(output.Contains(GetParam().message)) << (output.errors.empty() ? "" : output.errors.back());
    // A refused mesh must leave the stream empty, so no half-written data can be read back later.
    EXPECT_TRUE(stream.GetBytes().empty());
}

// The last argument names each case after its name field. GoogleTest needs such names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMeshCooking,
    ::testing::Values(BadMesh{"OutOfRange", {0, 2, 1, 0, 3, 7}, 12, 0.0f, "triangle 1 refers to vertex 7"},
                      BadMesh{"RepeatedCorner", {0, 2, 1, 3, 3, 2}, 12, 0.0f, "triangle 1 is degenerate"},
                      BadMesh{"Collinear", {0, 1, 1, 0, 2, 1}, 12, 0.0f, "triangle 0 is degenerate"},
                      BadMesh{"NoTriangles", {}, 12, 0.0f, "0 triangles"},
                      BadMesh{"NotFinite", {0, 2, 1}, 12, NAN, "vertex 1 is not finite"},
                      BadMesh{"ShortStride", {0, 2, 1}, 8, 0.0f, "stride below 12"}),
    [](const ::testing::TestParamInfo<BadMesh>& info) { return info.param.name; });

TEST_F(CookingTest, CorruptCookedDataIsRefused)
{
    // The valid bytes are kept unchanged; each corruption below is made on a fresh copy, so it is
    // the sole fault in its stream.
    MemoryByteStream good;
    ASSERT_TRUE(sdk->cookTriangleMesh(FloorDesc(), good));

    // Cuts off the last four bytes, which hold the last triangle index.
    MemoryByteStream truncated(std::vector<uint8_t>(good.GetBytes().begin(), good.GetBytes().end() - 4));
    EXPECT_EQ(sdk->createTriangleMesh(truncated), nullptr);
    EXPECT_TRUE(output.Contains("truncated"));

    std::vector<uint8_t> bytes = good.GetBytes();
    bytes[0] = 'Q';
    MemoryByteStream wrongMagic(bytes);
    EXPECT_EQ(sdk->createTriangleMesh(wrongMagic), nullptr);

    // A huge vertex count is refused before any allocation.
    bytes = good.GetBytes();
    const uint32_t huge = 0xFFFFFFF0u;
    // The vertex count is the 32-bit value at byte offset 8.
    std::memcpy(bytes.data() + 8, &huge, 4);
    MemoryByteStream hugeCount(bytes);
    EXPECT_EQ(sdk->createTriangleMesh(hugeCount), nullptr);

    // An index pointing outside the vertices is refused on reading as well.
    bytes = good.GetBytes();
    // The floor has vertices 0 to 3, so 9 is out of range. It overwrites the last index in the
    // data.
    const uint32_t badIndex = 9;
    std::memcpy(bytes.data() + bytes.size() - 4, &badIndex, 4);
    MemoryByteStream badTriangle(bytes);
    EXPECT_EQ(sdk->createTriangleMesh(badTriangle), nullptr);
    EXPECT_TRUE(output.Contains("refers to vertex 9"));

    // These bytes are valid, but they are of the other mesh kind, and the convex reader must tell
    // them apart.
    MemoryByteStream convexFromTriangles(good.GetBytes());
    EXPECT_EQ(sdk->createConvexMesh(convexFromTriangles), nullptr);
    // None of the refused streams may leave a mesh registered.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(CookingTest, CcdSkeletonIsCountedByShapesAndChecked)
{
    // An octahedron: bottom point 0, a ring of points 1 to 4 at y = 0, and top point 5. The first
    // four triangles close the lower half and the last four the upper.
    const float points[] = {0, -1, 0, -1, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 1, 0, 1, 0};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    SimpleTriangleMesh desc;
    desc.numVertices = 6;
    desc.numTriangles = 8;
    desc.points = points;
    desc.triangles = triangles;
    CCDSkeleton* skeleton = sdk->createCCDSkeleton(desc);
    ASSERT_NE(skeleton, nullptr);
    SphereShapeDesc sphere;
    sphere.ccdSkeleton = skeleton;
    sphere.shapeFlags = kShapeDynamicDynamicCCD;
    Actor* body = AddBody(sphere, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(body->getShapes()[0]->getCCDSkeleton(), skeleton);
    // The shape still holds the skeleton, so this call is refused with a message; the second one,
    // after the actor is gone, may release it.
    sdk->releaseCCDSkeleton(*skeleton);
    EXPECT_TRUE(output.Contains("still used"));
    scene->releaseActor(*body);
    sdk->releaseCCDSkeleton(*skeleton);

    desc.numTriangles = 1;
    // Index 6 is one past the last of the six vertices.
    const uint32_t outside[] = {0, 1, 6};
    desc.triangles = outside;
    EXPECT_EQ(sdk->createCCDSkeleton(desc), nullptr);
}

TEST_F(CookingTest, FastCcdBodyDoesNotTunnelThroughAThinWall)
{
    // The same octahedron scaled to 0.1, so that it lies inside the sphere of radius 0.125.
    const float points[] = {0, -0.1f, 0, -0.1f, 0, 0, 0, 0, -0.1f, 0.1f, 0, 0, 0, 0, 0.1f, 0, 0.1f, 0};
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    SimpleTriangleMesh desc;
    desc.numVertices = 6;
    desc.numTriangles = 8;
    desc.points = points;
    desc.triangles = triangles;
    // Continuous detection is a parameter of the SDK and is switched on here before the body
    // exists; the skeleton is then given through the shape.
    sdk->setParameter(kParamContinuousCD, 1.0f);
    scene->setGravity({0.0f, 0.0f, 0.0f});
    AddStaticBox({5.0f, 0.0f, 0.0f}, {0.05f, 5.0f, 5.0f});
    SphereShapeDesc bullet;
    bullet.radius = 0.125f;
    bullet.ccdSkeleton = sdk->createCCDSkeleton(desc);
    Actor* body = AddBody(bullet, {0.0f, 0.0f, 0.0f});
    body->setLinearVelocity({300.0f, 0.0f, 0.0f});
    // Unhindered, ten steps of 1/60 s at 300 m/s would carry the body 50 m. The wall is 0.1 thick
    // and centred at x = 5, so staying below 5 means that it was stopped.
    Step(10);
    EXPECT_LT(body->getGlobalPosition().x, 5.0f);
}

} // namespace PhysicsKit
