// Where the two emitter kinds start their particles: inside the ellipsoid's shell, on a mesh's
// vertices in turn or at random, on its triangles, scaled by the transform and sent off along
// the normals.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct MeshDestroyer
{
    void operator()(Mesh* mesh) const { DestroyObjectNow(mesh); }
};
using MeshHandle = std::unique_ptr<Mesh, MeshDestroyer>;

// A mesh of the vertices, the normals when given, and the 16-bit indices as one submesh.
MeshHandle NewMesh(const std::vector<Vector3f>& vertices, const std::vector<Vector3f>& normals,
                   const std::vector<uint16_t>& indices, bool strip)
{
    MeshHandle mesh(static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault)));
    mesh->SetVertices(vertices.data(), vertices.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetTriangles16(indices.data(), indices.size(), 0, strip);
    return mesh;
}

bool InsideUnitTriangle(const Vector3f& p)
{
    constexpr float kSlack = 1e-5f;
    return p.z == 0.0f && p.x >= -kSlack && p.y >= -kSlack && p.x + p.y <= 1.0f + kSlack;
}

class ParticleEmitterShapeTests : public ParticleTestFixture
{
protected:
    // A mesh emitter at the origin whose particles start at rest on the mesh.
    MeshParticleEmitter& NewMeshSystem(Mesh& mesh)
    {
        GameObject& gameObject = NewObject({"MeshParticleEmitter"});
        auto& emitter = *gameObject.QueryComponent<MeshParticleEmitter>();
        emitter.SetMinEmission(0.0f);
        emitter.SetMaxEmission(0.0f);
        emitter.SetMesh(PPtr<Mesh>(&mesh));
        return emitter;
    }

    static std::vector<Vector3f> Positions(const ParticleEmitter& emitter)
    {
        std::vector<Vector3f> positions;
        for (const Particle& particle : emitter.GetParticleArray())
            positions.push_back(particle.position);
        return positions;
    }
};

struct ShellCase
{
    const char* name;
    Vector3f ellipsoid;
    float minEmitterRange;
    // Bounds of the particle's radius measured in the ellipsoid's radii.
    float minRadius;
    float maxRadius;
};

class EllipsoidShells : public ParticleEmitterShapeTests, public ::testing::WithParamInterface<ShellCase>
{
};

TEST_P(EllipsoidShells, ParticlesStartInsideTheShell)
{
    const ShellCase& shell = GetParam();
    auto& emitter = static_cast<EllipsoidParticleEmitter&>(NewEllipsoidSystem(false));
    emitter.SetEllipsoid(shell.ellipsoid);
    emitter.SetMinEmitterRange(shell.minEmitterRange);
    emitter.Emit(500);
    ASSERT_EQ(emitter.GetParticleCount(), 500);
    float smallest = 2.0f;
    for (const Vector3f& p : Positions(emitter))
    {
        // A flat axis holds every particle in the plane of the other two. The components are
        // named one by one: indexing past a member is undefined, and clang then reads only x.
        const float radii[3] = {shell.ellipsoid.x, shell.ellipsoid.y, shell.ellipsoid.z};
        const float coordinates[3] = {p.x, p.y, p.z};
        float unit[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            unit[axis] = radii[axis] == 0.0f ? 0.0f : coordinates[axis] / radii[axis];
            if (radii[axis] == 0.0f)
            {
                EXPECT_EQ(coordinates[axis], 0.0f);
            }
        }
        const float r = Magnitude(Vector3f(unit[0], unit[1], unit[2]));
        EXPECT_GE(r, shell.minRadius - 1e-4f) << shell.name;
        EXPECT_LE(r, shell.maxRadius + 1e-4f) << shell.name;
        smallest = std::fmin(smallest, r);
    }
    // A filled volume reaches well inside (an eighth of the volume lies within half the radius).
    if (shell.minEmitterRange == 0.0f && shell.ellipsoid.y != 0.0f)
    {
        EXPECT_LT(smallest, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shells, EllipsoidShells,
                         ::testing::Values(ShellCase{"filled", Vector3f(1, 2, 3), 0.0f, 0.0f, 1.0f},
                                           ShellCase{"surface", Vector3f(1, 2, 3), 1.0f, 1.0f, 1.0f},
                                           // The cube root of 0.125 is 0.5.
                                           ShellCase{"shell", Vector3f(2, 2, 2), 0.125f, 0.5f, 1.0f},
                                           ShellCase{"disc", Vector3f(2, 0, 2), 0.0f, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleEmitterShapeTests, EllipsoidFollowsTheEmitterRotationAndSwirlsAlongItsTangents)
{
    auto& emitter = static_cast<EllipsoidParticleEmitter&>(NewEllipsoidSystem(false));
    // A flat ellipsoid (a segment along local z), turned to lie along world x.
    emitter.SetEllipsoid(Vector3f(0, 0, 3));
    emitter.SetMinEmitterRange(1.0f);
    emitter.SetTangentVelocity(Vector3f(0, 0, 2));
    TransformOf(emitter.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    emitter.Emit(20);
    for (const Particle& particle : emitter.GetParticleArray())
    {
        EXPECT_NEAR(particle.position.y, 0.0f, 1e-5f);
        EXPECT_NEAR(particle.position.z, 0.0f, 1e-5f);
        EXPECT_LE(std::fabs(particle.position.x), 3.0f + 1e-4f);
        // The third tangent is the direction out of the centre.
        EXPECT_TRUE(CompareApproximately(particle.velocity, NormalizeSafe(particle.position) * 2.0f, 1e-4f));
    }
}

TEST_F(ParticleEmitterShapeTests, SystematicMeshEmitterUsesTheVerticesInTurn)
{
    MeshHandle mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}, false);
    MeshParticleEmitter& emitter = NewMeshSystem(*mesh);
    emitter.SetSystematic(true);
    emitter.Emit(4);
    EXPECT_EQ(Positions(emitter), (std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}));
    // No normals: no normal velocity, whatever its range.
    emitter.SetMinNormalVelocity(1.0f);
    emitter.SetMaxNormalVelocity(1.0f);
    emitter.Emit(1);
    EXPECT_EQ(emitter.GetParticleArray().back().position, Vector3f(1, 0, 0));
    EXPECT_EQ(emitter.GetParticleArray().back().velocity, Vector3f::zero);
}

TEST_F(ParticleEmitterShapeTests, MeshEmitterScalesOffsetsAndSendsParticlesAlongTransformedNormals)
{
    const Vector3f diagonal = NormalizeSafe(Vector3f(1, 1, 0));
    MeshHandle mesh =
        NewMesh({{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}, {diagonal, Vector3f::zAxis, Vector3f::zAxis}, {0, 1, 2}, false);
    MeshParticleEmitter& emitter = NewMeshSystem(*mesh);
    emitter.SetSystematic(true);
    emitter.SetMinNormalVelocity(1.0f);
    emitter.SetMaxNormalVelocity(1.0f);
    TransformOf(emitter.GetGameObject()).SetLocalScale(Vector3f(2, 1, 1));
    emitter.Emit(1);
    ASSERT_EQ(emitter.GetParticleCount(), 1);
    const Particle& particle = emitter.GetParticleArray()[0];
    EXPECT_TRUE(CompareApproximately(particle.position, Vector3f(2, 1, 0), 1e-5f));
    // A surface stretched along x tilts its normals away from x.
    EXPECT_TRUE(CompareApproximately(particle.velocity, NormalizeSafe(Vector3f(0.5f, 1, 0)), 1e-5f));
}

TEST_F(ParticleEmitterShapeTests, RandomVerticesComeFromTheMesh)
{
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    MeshHandle mesh = NewMesh(vertices, {}, {0, 1, 2, 2, 1, 3}, false);
    MeshParticleEmitter& emitter = NewMeshSystem(*mesh);
    emitter.Emit(100);
    std::vector<int> uses(vertices.size(), 0);
    for (const Vector3f& p : Positions(emitter))
    {
        const auto found = std::find(vertices.begin(), vertices.end(), p);
        ASSERT_NE(found, vertices.end());
        ++uses[static_cast<size_t>(found - vertices.begin())];
    }
    for (int count : uses)
        EXPECT_GT(count, 0);
}

struct TriangleCase
{
    const char* name;
    std::vector<uint16_t> indices;
    bool strip;
};

class MeshTriangles : public ParticleEmitterShapeTests, public ::testing::WithParamInterface<TriangleCase>
{
};

// Vertex 3 lies far off the unit triangle; only the degenerate triangles of the strip touch it.
TEST_P(MeshTriangles, InterpolatedParticlesStartOnProperTriangles)
{
    const TriangleCase& shape = GetParam();
    MeshHandle mesh =
        NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}},
                {Vector3f::zAxis, Vector3f::zAxis, Vector3f::zAxis, Vector3f::xAxis}, shape.indices, shape.strip);
    MeshParticleEmitter& emitter = NewMeshSystem(*mesh);
    emitter.SetInterpolateTriangles(true);
    emitter.SetMinNormalVelocity(1.0f);
    emitter.SetMaxNormalVelocity(1.0f);
    emitter.Emit(200);
    ASSERT_EQ(emitter.GetParticleCount(), 200);
    bool inside = false;
    for (const Particle& particle : emitter.GetParticleArray())
    {
        EXPECT_TRUE(InsideUnitTriangle(particle.position)) << shape.name;
        EXPECT_TRUE(CompareApproximately(particle.velocity, Vector3f::zAxis, 1e-5f)) << shape.name;
        inside = inside || (particle.position.x > 0.05f && particle.position.y > 0.05f);
    }
    EXPECT_TRUE(inside) << "points fill the triangle, not only its edges";
}

INSTANTIATE_TEST_SUITE_P(Triangles, MeshTriangles,
                         ::testing::Values(TriangleCase{"list", {0, 1, 2}, false},
                                           TriangleCase{"strip", {0, 1, 2, 2, 3}, true},
                                           TriangleCase{"stripLeadingDegenerates", {3, 3, 0, 0, 1, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleEmitterShapeTests, MeshEmitterWithoutAMeshEmitsNothing)
{
    GameObject& gameObject = NewObject({"MeshParticleEmitter"});
    auto& emitter = *gameObject.QueryComponent<MeshParticleEmitter>();
    emitter.Emit(10);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
}

// Meshes get 32-bit indices only from files: the mesh's own stored form is patched to hold the
// same three indices at 32 bits ("m_Use16BitIndices" 0, the submesh's index count halved).
TEST_F(ParticleEmitterShapeTests, MeshEmitterRefusesMeshesWith32BitIndices)
{
    MeshHandle source = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 0, 1, 0, 2, 0}, false);
    std::vector<uint8_t> bytes = WriteFields(*source);
    // An empty name is one word; then "m_Use16BitIndices", the submesh count, firstByte, indexCount.
    const int32_t use16Bit = 0;
    const uint32_t indexCount = 3;
    std::memcpy(bytes.data() + 4, &use16Bit, 4);
    std::memcpy(bytes.data() + 16, &indexCount, 4);
    MeshHandle mesh(static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault)));
    ASSERT_TRUE(ReadFields(*mesh, bytes));
    ASSERT_FALSE(mesh->GetUse16BitIndices());
    ASSERT_EQ(mesh->GetSubMesh(0).indexCount, 3u);

    TestLogRecorder log;
    MeshParticleEmitter& emitter = NewMeshSystem(*mesh);
    emitter.Emit(5);
    emitter.Emit(5);
    EXPECT_EQ(emitter.GetParticleCount(), 0);
    EXPECT_EQ(log.CountContaining("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer "
                                  "vertices."),
              2u);
}

TEST_F(ParticleEmitterShapeTests, MeshFilterHandsItsMeshToTheEmitter)
{
    MeshHandle mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}, false);
    GameObject& gameObject = NewObject({"MeshFilter", "MeshParticleEmitter"});
    auto& emitter = *gameObject.QueryComponent<MeshParticleEmitter>();
    emitter.ClearDirty();
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh.get()));
    EXPECT_EQ(emitter.GetMesh().GetInstanceID(), mesh->GetInstanceID());
    EXPECT_TRUE(emitter.IsDirty());
}

TEST(ParticlePrimitiveCount, CountsTrianglesOfListsAndStrips)
{
    EXPECT_EQ(GetPrimitiveCount(9, false), 3u);
    EXPECT_EQ(GetPrimitiveCount(5, true), 3u);
    EXPECT_EQ(GetPrimitiveCount(1, true), 0u);
}
} // namespace
