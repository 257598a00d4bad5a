// Where the mesh emitter's particles start: vertices in turn, random vertices or random points
// on random triangles of the mesh's first submesh, placed by the transform's scale and rotation.
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// A strip of degenerate triangles only would never yield a proper one; after this many draws
// its last triangle is used as it is (its points still lie on the mesh).
constexpr int kMaxStripDraws = 64;

// MeshFilter reaches the emitter through this accessor pair as a plain Component. The downcast
// relies on the pair being registered for ClassID::MeshParticleEmitter alone.
PPtr<Mesh> GetEmitterMesh(Component& emitter)
{
    return static_cast<MeshParticleEmitter&>(emitter).GetMesh();
}

void SetEmitterMesh(Component& emitter, PPtr<Mesh> mesh)
{
    static_cast<MeshParticleEmitter&>(emitter).SetMesh(mesh);
}

// Tests the strip triangle that ends at index position last, which must be at least 2. A repeated
// corner means the triangle has no area, as happens where strips are stitched together.
bool IsDegenerate(const uint16_t* indices, size_t last)
{
    const uint16_t a = indices[last - 2];
    const uint16_t b = indices[last - 1];
    const uint16_t c = indices[last];
    return a == b || b == c || a == c;
}

// The unit vector of n, or zero for a zero vector.
Vector3f NormalizeOrZero(const Vector3f& n)
{
    // A mesh without normals supplies zero vectors here; the test keeps them zero instead of
    // dividing by zero.
    const float squared = SqrMagnitude(n);
    return squared > 0.0f ? n * (1.0f / std::sqrt(squared)) : Vector3f::zero;
}
} // namespace

// A strip of 5 indices gives 3 triangles, as each index after the second adds one. A list of 7
// gives 2 and the leftover index is ignored.
uint32_t GetPrimitiveCount(uint32_t indexCount, bool isStrip)
{
    // The subtraction is unsigned, so without this test a strip of 0 or 1 indices would wrap to a
    // huge count.
    if (isStrip)
        return indexCount > 2 ? indexCount - 2 : 0;
    return indexCount / 3;
}

XorshiftRandom& MeshParticleEmitter::GetRandom()
{
    static XorshiftRandom random(4);
    return random;
}

void MeshParticleEmitter::InitializeClass()
{
    MeshFilter::SetSiblingMeshAccess(ClassID::MeshParticleEmitter, {&GetEmitterMesh, &SetEmitterMesh});
}

void MeshParticleEmitter::SetMesh(PPtr<Mesh> mesh)
{
    // The systematic position m_VertexIndex is left as it is; ChooseVertex brings it back into
    // range if the new mesh has fewer vertices.
    m_Mesh = mesh;
    SetDirty();
}

// Fills source with pointers into the mesh's own data, so it is good only while the mesh stays
// unchanged, here for one InitParticles call. After a false return it may be unfilled.
bool MeshParticleEmitter::PrepareSource(EmissionSource& source) const
{
    const Mesh* mesh = m_Mesh.Dereference();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0)
        return false;
    // The indices are read below as uint16_t; 32 bit ones would be split into halves and name the
    // wrong vertices.
    if (!mesh->GetUse16BitIndices())
    {
        ErrorString("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices.",
                    GetInstanceID());
        return false;
    }
    const SubMesh& submesh = mesh->GetSubMesh(0);
    source.mesh = mesh;
    // firstByte counts bytes, so it is added before the cast to index pointers.
    source.indices = reinterpret_cast<const uint16_t*>(mesh->GetIndexBuffer().data() + submesh.firstByte);
    source.indexCount = submesh.indexCount;
    source.isStrip = submesh.isTriStrip != 0;
    // For a list the smaller count wins, so triangle * 3 + 2 stays inside the range: a stored
    // count of 10 with 12 indices is cut to 4.
    source.triangleCount = source.isStrip ? GetPrimitiveCount(submesh.indexCount, true)
                                          : std::min<size_t>(submesh.triangleCount, submesh.indexCount / 3);
    // Points on triangles need a triangle; vertex modes need a vertex.
    if (!m_Systematic && m_InterpolateTriangles)
        return source.triangleCount > 0;
    return mesh->GetVertexCount() > 0;
}

size_t MeshParticleEmitter::ChooseVertex(const EmissionSource& source, XorshiftRandom& random)
{
    const size_t vertexCount = source.mesh->GetVertexCount();
    if (!m_Systematic)
        return static_cast<size_t>(random.RangeInt(0, static_cast<int32_t>(vertexCount)));
    // The stored position may come from an earlier mesh with more vertices, so it is checked
    // before use as well as after the increment.
    if (m_VertexIndex < 0 || static_cast<size_t>(m_VertexIndex) >= vertexCount)
        m_VertexIndex = 0;
    const size_t vertex = static_cast<size_t>(m_VertexIndex);
    ++m_VertexIndex;
    // Wrapping here keeps the stored position valid for the next call: 3 vertices are visited as
    // 0, 1, 2, 0. The position is a member, so the sequence continues across emissions.
    if (static_cast<size_t>(m_VertexIndex) >= vertexCount)
        m_VertexIndex = 0;
    return vertex;
}

MeshParticleEmitter::SourcePoint MeshParticleEmitter::PointAtVertex(const EmissionSource& source, size_t vertex) const
{
    const std::vector<Vector3f>& normals = source.mesh->GetNormals();
    // Without mesh normals the zero normal survives normalisation, so the normal velocity adds
    // nothing.
    return {source.mesh->GetVertices()[vertex], normals.empty() ? Vector3f::zero : normals[vertex]};
}

// Returns the position of the triangle's last index. A proper first draw is taken directly;
// otherwise each retry draws a new start and walks forward to the next proper triangle, drawing
// again if it reaches the end. Triangles that follow a degenerate run are therefore picked more
// often. PrepareSource has ensured at least 3 indices.
size_t MeshParticleEmitter::ChooseStripTriangle(const EmissionSource& source, XorshiftRandom& random) const
{
    const int32_t count = static_cast<int32_t>(source.indexCount);
    size_t last = static_cast<size_t>(random.RangeInt(2, count));
    if (!IsDegenerate(source.indices, last))
        return last;
    for (int draw = 0; draw < kMaxStripDraws; ++draw)
    {
        for (last = static_cast<size_t>(random.RangeInt(2, count)); last < source.indexCount; ++last)
        {
            if (!IsDegenerate(source.indices, last))
                return last;
        }
    }
    return source.indexCount - 1;
}

// Picks a triangle, then weights its corners with a, b and c, which are not negative and add up to
// 1. The same weights blend position and normal, so both belong to the same spot.
MeshParticleEmitter::SourcePoint MeshParticleEmitter::PointOnTriangle(const EmissionSource& source,
                                                                      XorshiftRandom& random) const
{
    size_t corner[3];
    if (source.isStrip)
    {
        const size_t last = ChooseStripTriangle(source, random);
        corner[0] = source.indices[last - 2];
        corner[1] = source.indices[last - 1];
        corner[2] = source.indices[last];
    }
    else
    {
        const size_t triangle = static_cast<size_t>(random.RangeInt(0, static_cast<int32_t>(source.triangleCount)));
        for (size_t k = 0; k < 3; ++k)
            corner[k] = source.indices[triangle * 3 + k];
    }

    // Uniform on the triangle: a point of the unit square folded back over its diagonal.
    float a = random.GetFloat();
    float b = random.GetFloat();
    // For example 0.7 and 0.6 fall outside the triangle and fold to 0.3 and 0.4, which leaves c at
    // 0.3.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;

    const std::vector<Vector3f>& vertices = source.mesh->GetVertices();
    const std::vector<Vector3f>& normals = source.mesh->GetNormals();
    SourcePoint point;
    point.point = vertices[corner[0]] * a + vertices[corner[1]] * b + vertices[corner[2]] * c;
    // Blended unit normals are generally shorter than 1; InitParticles normalises after its matrix
    // step, so the length does not matter here.
    point.normal =
        normals.empty() ? Vector3f::zero : normals[corner[0]] * a + normals[corner[1]] * b + normals[corner[2]] * c;
    return point;
}

// Resolves the mesh and the matrices once per emission, then fills each new particle from a start
// point on the mesh. Positions take scale first and rotation second, while normals use their own
// matrix.
void MeshParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                        const Matrix3x3f& rotation, size_t firstIndex)
{
    EmissionSource source;
    if (!PrepareSource(source))
    {
        // Nothing to start from: the new particles are taken back rather than left empty.
        particles.resize(firstIndex);
        return;
    }

    // Scale and skew of the hierarchy without its rotation; normals go through the inverse
    // transpose of rotation times scale.
    Matrix4x4f worldScale;
    // Identity remains in force when the game object has no Transform, so the mesh is then placed
    // unscaled.
    worldScale.SetIdentity();
    if (Transform* transform = GetGameObject().QueryComponent<Transform>())
        transform->GetWorldScaleMatrix(worldScale);
    const Matrix3x3f scale(worldScale);
    Matrix3x3f normalMatrix = rotation * scale;
    // Under non-uniform scale a normal multiplied by the plain matrix would tilt off the surface.
    // With scale (2, 1, 1) the inverse transpose halves the normal's x instead of doubling it.
    normalMatrix.InvertTranspose();

    const float deltaTime = GetTimeManager().GetDeltaTime();
    // Systematic mode takes precedence: with both flags set, vertices are used. PrepareSource
    // tests the same condition, so the two must change together.
    const bool onTriangles = !m_Systematic && m_InterpolateTriangles;
    XorshiftRandom& random = GetRandom();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        // The vertex is drawn before the energy, the triangle after it.
        const size_t vertex = onTriangles ? 0 : ChooseVertex(source, random);
        Particle& particle = particles[i];
        InitParticleEnergy(random, particle, deltaTime);
        const SourcePoint start = onTriangles ? PointOnTriangle(source, random) : PointAtVertex(source, vertex);

        particle.position = StartPosition(random, baseVelocity, deltaTime);
        // StartPosition is assigned first and the mesh point added to it, and the bounds take in
        // the position only after both.
        particle.position += rotation * (scale * start.point);
        EncapsulateParticle(particle.position);
        const Vector3f normal = NormalizeOrZero(normalMatrix * start.normal);
        // The speed is drawn even when the normal is zero, so the number of draws per particle
        // does not depend on whether the mesh has normals.
        particle.velocity = baseVelocity + normal * random.RangeFloat(m_MinNormalVelocity, m_MaxNormalVelocity);
        particle.velocity += RandomStartVelocity(random, rotation);
        particle.rotation = StartRotation(random);
        particle.color = ColorRGBA32(255, 255, 255, 255);
        particle.angularVelocity = StartAngularVelocity(random);
        particle.size = StartSize(random);
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)
