// Mesh cooking: checks the description, builds convex hulls and writes or reads the
// cooked form ("VXTM" triangle meshes, "VXCM" convex meshes, version 1, little-endian host order).
#include "Platform/PhysicsKit/MeshCooker.h"

#include "Platform/PhysicsKit/ByteStream.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/TriangleMesh.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PhysicsKit
{

namespace
{

// Turns mesh descriptions into cooked bytes and cooked bytes back into mesh objects. Cooking
// copies the caller's strided data into packed arrays, checks it, reduces convex input to its
// hull, and only then writes a header followed by the arrays. Reading follows the same layout in
// the same order and checks the content again, since the bytes need not come from this cooker. The
// functions share no state; the first failure sets the error text and ends the work.
constexpr char kTriangleMagic[4] = {'V', 'X', 'T', 'M'};
constexpr char kConvexMagic[4] = {'V', 'X', 'C', 'M'};
constexpr uint32_t kCookedVersion = 1;
// Cooked data is read in blocks so that a corrupt count cannot make one huge allocation.
constexpr uint32_t kReadBlock = 4096;

// Writes 16 bytes: the magic, then version and two counts as 32-bit values. Convex meshes pass 0
// as the second count.
bool WriteHeader(ByteStream& stream, const char magic[4], uint32_t count0, uint32_t count1)
{
    const uint32_t header[3] = {kCookedVersion, count0, count1};
    return stream.storeBuffer(magic, 4) && stream.storeBuffer(header, sizeof(header));
}

// The counts are set only on success and are not range-checked here; each caller does that before
// reading arrays.
bool ReadHeader(ByteStream& stream, const char magic[4], uint32_t& count0, uint32_t& count1, std::string& error)
{
    char readMagic[4];
    uint32_t header[3];
    if (!stream.readBuffer(readMagic, 4) || !stream.readBuffer(header, sizeof(header)))
    {
        error = "the cooked mesh data is truncated";
        return false;
    }
    if (std::memcmp(readMagic, magic, 4) != 0 || header[0] != kCookedVersion)
    {
        error = "the data is not a cooked mesh of this kind and version";
        return false;
    }
    count0 = header[1];
    count1 = header[2];
    return true;
}

// Grows the array one block at a time, so 10000 elements arrive as 4096, 4096 and 1808, and a
// short stream fails before the rest is allocated. Elements are filled as raw bytes, so T must be
// trivially copyable. After a failure the array holds an unusable tail.
template <typename T> bool ReadArray(ByteStream& stream, uint32_t count, std::vector<T>& out)
{
    out.clear();
    while (out.size() < count)
    {
        const size_t block = std::min<size_t>(kReadBlock, count - out.size());
        const size_t start = out.size();
        out.resize(start + block);
        if (!stream.readBuffer(out.data() + start, block * sizeof(T)))
            return false;
    }
    return true;
}

bool WritePoints(ByteStream& stream, const std::vector<Vec3>& points)
{
    // The points are written as one raw block, so padding in Vec3 would change the cooked layout.
    static_assert(sizeof(Vec3) == 12, "cooked points are three packed floats");
    return stream.storeBuffer(points.data(), points.size() * sizeof(Vec3));
}

bool AllFinite(const std::vector<Vec3>& points, std::string& error)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (!IsFinite(points[i]))
        {
            error = "vertex " + std::to_string(i) + " is not finite";
            return false;
        }
    }
    return true;
}

// True when all points lie within a tiny distance of one plane (or one line).
bool IsFlat(const std::vector<Vec3>& points)
{
    float extent = 0.0f;
    for (const Vec3& p : points)
        extent = std::max(extent, Magnitude(p - points[0]));
    // The tolerance scales with the mesh: an extent of 10 allows 0.0001 off the plane. The floor
    // keeps it above zero when the points coincide.
    const float tolerance = std::max(extent, 1e-20f) * 1e-5f;
    for (size_t i = 1; i < points.size(); ++i)
    {
        for (size_t j = i + 1; j < points.size(); ++j)
        {
            Vec3 normal = Cross(points[i] - points[0], points[j] - points[0]);
            const float length = Magnitude(normal);
            // Skips pairs that are nearly in line with the first point, whose cross product is too
            // short to give a reliable normal.
            if (length <= tolerance * extent)
                continue;
            normal = normal * (1.0f / length);
            // The first usable pair fixes the plane and settles the answer: one point off it means
            // volume, none means flat.
            for (const Vec3& p : points)
                if (std::fabs(Dot(p - points[0], normal)) > tolerance)
                    return false;
            return true;
        }
    }
    // No pair spanned a plane, so the points are on one line or coincide. An empty list ends here
    // too. Only such input makes the pair search run its full quadratic length.
    return true;
}

} // namespace

// Checks the count, pointer and stride before allocating or touching the caller's memory, then
// packs the points and rejects non-finite ones.
bool MeshCooker::ReadPoints(const SimpleTriangleMesh& desc, uint32_t minimumPoints, std::vector<Vec3>& points,
                            std::string& error)
{
    if (desc.numVertices < minimumPoints)
    {
        error = "the mesh has " + std::to_string(desc.numVertices) + " vertices, at least " +
                std::to_string(minimumPoints) + " are needed";
        return false;
    }
    if (desc.numVertices > kMaxVertices)
    {
        error = "the mesh has " + std::to_string(desc.numVertices) + " vertices, more than the kit accepts";
        return false;
    }
    if (desc.points == nullptr || desc.pointStrideBytes < sizeof(float) * 3)
    {
        error = "the mesh has no point data or a point stride below 12 bytes";
        return false;
    }
    points.resize(desc.numVertices);
    const uint8_t* base = static_cast<const uint8_t*>(desc.points);
    // The offset is computed in size_t because 32 bits can be too few: vertex 10,000,000 at stride
    // 512 starts at byte 5,120,000,000. Copying by memcpy also allows unaligned source data.
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        std::memcpy(&points[i], base + static_cast<size_t>(i) * desc.pointStrideBytes, sizeof(Vec3));
    return AllFinite(points, error);
}

// Needs the points from ReadPoints, because the corner indices are checked against them.
bool MeshCooker::ReadTriangles(const SimpleTriangleMesh& desc, const std::vector<Vec3>& points,
                               std::vector<uint32_t>& indices, std::string& error)
{
    if (desc.numTriangles == 0 || desc.numTriangles > kMaxTriangles)
    {
        error = "the mesh has " + std::to_string(desc.numTriangles) + " triangles; 1 to " +
                std::to_string(kMaxTriangles) + " are accepted";
        return false;
    }
    if (desc.triangles == nullptr || desc.triangleStrideBytes < sizeof(uint32_t) * 3)
    {
        error = "the mesh has no triangle data or a triangle stride below 12 bytes";
        return false;
    }
    indices.resize(static_cast<size_t>(desc.numTriangles) * 3);
    const uint8_t* base = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t i = 0; i < desc.numTriangles; ++i)
        std::memcpy(&indices[static_cast<size_t>(i) * 3], base + static_cast<size_t>(i) * desc.triangleStrideBytes,
                    sizeof(uint32_t) * 3);
    return CheckTriangles(points, indices, error);
}

// Used both for fresh descriptions and for cooked data. It stops at the first bad triangle and
// names it in the error.
bool MeshCooker::CheckTriangles(const std::vector<Vec3>& points, const std::vector<uint32_t>& indices,
                                std::string& error)
{
    for (size_t t = 0; t < indices.size() / 3; ++t)
    {
        const uint32_t* tri = &indices[t * 3];
        for (int corner = 0; corner < 3; ++corner)
        {
            if (tri[corner] >= points.size())
            {
                error = "triangle " + std::to_string(t) + " refers to vertex " + std::to_string(tri[corner]) +
                        " but the mesh has " + std::to_string(points.size()) + " vertices";
                return false;
            }
        }
        // The corners may be used as subscripts only now that the loop above has checked their
        // range.
        const Vec3 e1 = points[tri[1]] - points[tri[0]];
        const Vec3 e2 = points[tri[2]] - points[tri[0]];
        // Different indices with equal positions are not caught here, but their cross product is
        // zero and fails the test below. That test is relative to the edge lengths, so small
        // triangles pass: perpendicular edges of 0.01 and 0.02 give 0.0002 against a limit of
        // 2e-11.
        const bool repeated = tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2];
        // Degenerate: a repeated corner, or corners on one line (the sine of the corner angle below 1e-7).
        if (repeated || Magnitude(Cross(e1, e2)) <= 1e-7f * Magnitude(e1) * Magnitude(e2))
        {
            error = "triangle " + std::to_string(t) + " is degenerate (" + std::to_string(tri[0]) + ", " +
                    std::to_string(tri[1]) + ", " + std::to_string(tri[2]) + ")";
            return false;
        }
    }
    return true;
}

bool MeshCooker::BuildHull(const std::vector<Vec3>& points, std::vector<Vec3>& hull, std::string& error)
{
    // Also returns for an empty list, so taking the address of points[0] below is valid.
    if (IsFlat(points))
    {
        error = "the convex mesh's points lie in one plane and enclose no volume";
        return false;
    }
    btConvexHullComputer computer;
    // The two zeros ask Bullet for no shrinking, so the hull keeps its full size. The cast to int
    // fits because ReadPoints caps the count at 2^24.
    computer.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0.0f, 0.0f);
    hull.clear();
    for (int i = 0; i < computer.vertices.size(); ++i)
        hull.push_back({computer.vertices[i].x(), computer.vertices[i].y(), computer.vertices[i].z()});
    // Fewer than four corners cannot enclose a volume.
    if (hull.size() < 4)
    {
        error = "the convex hull of the points has no volume";
        return false;
    }
    return true;
}

// Nothing is written until the whole description has passed, so a bad mesh leaves the stream
// untouched. A refused write can leave part of the data behind.
bool MeshCooker::CookTriangleMesh(const TriangleMeshDesc& desc, ByteStream& stream, std::string& error)
{
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    if (!ReadPoints(desc, 3, points, error) || !ReadTriangles(desc, points, indices, error))
        return false;
    if (!WriteHeader(stream, kTriangleMagic, desc.numVertices, desc.numTriangles) || !WritePoints(stream, points) ||
        !stream.storeBuffer(indices.data(), indices.size() * sizeof(uint32_t)))
    {
        error = "the stream refused the cooked data";
        return false;
    }
    return true;
}

// Stores the hull's vertices and their count, not the input's: eight cube corners plus a centre
// point are cooked as eight vertices. Triangles in the description are not read.
bool MeshCooker::CookConvexMesh(const ConvexMeshDesc& desc, ByteStream& stream, std::string& error)
{
    std::vector<Vec3> points;
    std::vector<Vec3> hull;
    if (!ReadPoints(desc, 4, points, error) || !BuildHull(points, hull, error))
        return false;
    if (!WriteHeader(stream, kConvexMagic, static_cast<uint32_t>(hull.size()), 0) || !WritePoints(stream, hull))
    {
        error = "the stream refused the cooked data";
        return false;
    }
    return true;
}

std::unique_ptr<TriangleMesh> MeshCooker::ReadTriangleMesh(ByteStream& stream, std::string& error)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    if (!ReadHeader(stream, kTriangleMagic, vertexCount, triangleCount, error))
        return nullptr;
    if (vertexCount < 3 || vertexCount > kMaxVertices || triangleCount == 0 || triangleCount > kMaxTriangles)
    {
        error = "the cooked mesh has " + std::to_string(vertexCount) + " vertices and " +
                std::to_string(triangleCount) + " triangles, outside the accepted counts";
        return nullptr;
    }
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    // The product cannot overflow: the limit checked above gives at most 3 * 2^24 = 50,331,648
    // indices.
    if (!ReadArray(stream, vertexCount, points) || !ReadArray(stream, triangleCount * 3, indices))
    {
        error = "the cooked mesh data is truncated";
        return nullptr;
    }
    // Finiteness comes first because a NaN corner makes the degenerate test's comparison false,
    // and the triangle would pass.
    if (!AllFinite(points, error) || !CheckTriangles(points, indices, error))
        return nullptr;
    return std::make_unique<TriangleMesh>(std::move(points), std::move(indices));
}

// Takes the stored points as they are, without building the hull again, and ignores the header's
// second count.
std::unique_ptr<ConvexMesh> MeshCooker::ReadConvexMesh(ByteStream& stream, std::string& error)
{
    uint32_t count = 0;
    uint32_t unused = 0;
    if (!ReadHeader(stream, kConvexMagic, count, unused, error))
        return nullptr;
    if (count < 4 || count > kMaxVertices)
    {
        error = "the cooked convex mesh has " + std::to_string(count) + " vertices, outside the accepted counts";
        return nullptr;
    }
    std::vector<Vec3> points;
    if (!ReadArray(stream, count, points))
    {
        error = "the cooked convex mesh data is truncated";
        return nullptr;
    }
    if (!AllFinite(points, error))
        return nullptr;
    // Tested again because cooked bytes can carry points that never went through BuildHull.
    if (IsFlat(points))
    {
        error = "the cooked convex mesh encloses no volume";
        return nullptr;
    }
    return std::make_unique<ConvexMesh>(std::move(points));
}

} // namespace PhysicsKit
