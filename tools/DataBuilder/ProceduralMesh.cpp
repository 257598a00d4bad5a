// Box, quad, sphere, fish part, rock, leaf and button plate meshes for the content description.
#include "tools/DataBuilder/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
// Rings run from pole to pole and segments around. Both ends are stored, so a sphere has 13 times
// 25, or 325, vertices and 12 * 24 * 6 = 1728 indices.
constexpr int kSphereRings = 12;
constexpr int kSphereSegments = 24;
constexpr float kPi = std::numbers::pi_v<float>;

// The fish body: rings from the tail to the nose, segments around.
constexpr int kBodyRings = 16;
// The first and last point of a ring share a position but not a texture coordinate, so a ring
// holds 17 vertices.
constexpr int kBodySegments = 16;
// The body's radius at its tail end, as a part of its largest radius: the tail fin's root.
constexpr float kBodyTailRadius = 0.16f;
// Where along the body (0 tail, 1 nose) it is widest.
constexpr float kBodyWidest = 0.6f;

// Steps along the leaf from base to tip; each adds one pair of edge points.
constexpr int kLeafSegments = 8;
// AddRock's welding uses these two counts as well as AddSphere, so both must get the same values.
constexpr int kRockRings = 8;
constexpr int kRockSegments = 12;
// Steps per rounded corner, which gives five points each and twenty for the whole outline.
constexpr int kCornerSegments = 4;

// The body's radius (largest 1) at s along it, and its slope: sin(pi g) with g rising from
// the tail radius to 1, shaped so that the widest point lies at kBodyWidest.
void BodyProfile(float s, float& radius, float& slope)
{
    // The value of g at which sin(pi g) equals the tail radius, about 0.051 for 0.16. Starting
    // there gives the tail its width instead of a point.
    const float g0 = std::asin(kBodyTailRadius) / kPi;
    // Solves g = 0.5 at the widest place, where the sine peaks. With these constants the power is
    // about 1.47, so the radius is 0.16 at s = 0, 1 at s = 0.6 and practically 0 at s = 1.
    const float power = std::log((0.5f - g0) / (1.0f - g0)) / std::log(kBodyWidest);
    const float g = g0 + (1.0f - g0) * std::pow(s, power);
    const float dg = s > 0.0f ? (1.0f - g0) * power * std::pow(s, power - 1.0f) : 0.0f;
    radius = std::sin(kPi * g);
    // The chain rule applied to sin(pi g(s)). AddFishBody needs this slope to tilt the normals
    // along the body.
    slope = kPi * std::cos(kPi * g) * dg;
}

// Smooth lumps on a unit direction, the same on every build.
float RockLumps(const Vector3f& d)
{
    // The three amplitudes add up to 0.27, so AddRock scales a point by 0.73 to 1.27 at the very
    // most. The result depends on the direction alone, which keeps points that share a direction
    // together.
    return 0.16f * std::sin(3.1f * d.x + 1.3f) * std::sin(2.7f * d.y + 0.4f) * std::sin(3.3f * d.z + 2.1f) +
           0.07f * std::sin(7.3f * d.x + 0.5f) * std::sin(6.1f * d.z + 1.7f) + 0.04f * std::sin(9.7f * d.y + 2.9f);
}
} // namespace

// The size is the full extent of the shape, and some shapes ignore a part of it, as the quad does
// with z. The output is emptied first, which AddSphere and AddFishBody depend on, and it stays
// empty when the shape name is unknown and the call returns false.
bool ProceduralMesh::Make(const std::string& shape, const Vector3f& size, ProceduralMesh& mesh)
{
    mesh = ProceduralMesh();
    const Vector3f half = size * 0.5f;
    if (shape == "quad")
    {
        // AddQuad takes half edges from the centre. Right along x and up along y make the normal
        // point to -z, so the quad is seen from that side.
        mesh.AddQuad(Vector3f::zero, Vector3f(half.x, 0.0f, 0.0f), Vector3f(0.0f, half.y, 0.0f));
        return true;
    }
    if (shape == "box")
    {
        const Vector3f x(half.x, 0.0f, 0.0f), y(0.0f, half.y, 0.0f), z(0.0f, 0.0f, half.z);
        // Each face has its own four vertices, so edges stay hard and each face shows the whole
        // texture. The signs of the right and up edges are chosen so that up cross right points
        // outward, for example y cross z gives +x.
        mesh.AddQuad(-z, x, y);
        mesh.AddQuad(z, -x, y);
        mesh.AddQuad(x, z, y);
        mesh.AddQuad(-x, -z, y);
        mesh.AddQuad(y, x, z);
        mesh.AddQuad(-y, x, -z);
        return true;
    }
    if (shape == "sphere")
    {
        mesh.AddSphere(half, kSphereRings, kSphereSegments);
        return true;
    }
    if (shape == "fishBody")
    {
        mesh.AddFishBody(size);
        return true;
    }
    if (shape == "fishTail")
    {
        // Forked: two lobes reaching back from the root, a notch between them.
        const float h = size.y, l = size.z;
        // The first point is the fan's centre, from which the whole forked outline can be reached
        // without crossing the notch. The root lies at z = 0 and the lobes reach to z = -l. The
        // first texture coordinate runs from 0 at the root to 1 at the tips, the second from 0 to
        // 1 over the height.
        mesh.AddTwoSidedFan({{0.0f, 0.0f},
                             {0.0f, 0.12f * h},
                             {-0.55f * l, 0.3f * h},
                             {-l, 0.5f * h},
                             {-0.62f * l, 0.0f},
                             {-l, -0.5f * h},
                             {-0.55f * l, -0.3f * h},
                             {0.0f, -0.12f * h}},
                            Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector2f(-1.0f / l, 1.0f / h),
                            Vector2f(0.0f, 0.5f));
        return true;
    }
    if (shape == "fishFinLeft" || shape == "fishFinRight")
    {
        const float w = size.x, c = size.z;
        // Mirrors the fin through its axis only, so left and right share one outline. The order of
        // the points is reversed in space by this, which AddOrientedTriangle makes up for.
        const float side = shape == "fishFinLeft" ? -1.0f : 1.0f;
        // Swept back and drooping a little below its root.
        mesh.AddTwoSidedFan({{0.0f, 0.0f},
                             {0.0f, 0.5f * c},
                             {0.55f * w, 0.3f * c},
                             {w, -0.25f * c},
                             {0.6f * w, -0.5f * c},
                             {0.0f, -0.5f * c}},
                            Vector3f(side, -0.25f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Vector2f(1.0f / w, 1.0f / c),
                            Vector2f(0.0f, 0.5f));
        return true;
    }
    if (shape == "fishDorsal")
    {
        const float h = size.y, c = size.z;
        // The outline's first number is the height above the root and the second the place along
        // z, so the tip at -0.35 of the length leans backwards.
        mesh.AddTwoSidedFan({{0.0f, 0.0f}, {0.0f, 0.5f * c}, {0.7f * h, 0.1f * c}, {h, -0.35f * c}, {0.0f, -0.5f * c}},
                            Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Vector2f(1.0f / h, 1.0f / c),
                            Vector2f(0.0f, 0.5f));
        return true;
    }
    if (shape == "leaf")
    {
        mesh.AddLeaf(size);
        return true;
    }
    if (shape == "rock")
    {
        mesh.AddRock(half);
        return true;
    }
    if (shape == "buttonPlate")
    {
        mesh.AddButtonPlate(size);
        return true;
    }
    return false;
}

// Keeps the three arrays the same length and returns the new index. The normal may have any length
// but must not be zero, since it is normalised here.
uint32_t ProceduralMesh::AddVertex(const Vector3f& position, const Vector3f& normal, const Vector2f& coordinate)
{
    vertices.push_back(position);
    normals.push_back(NormalizeVector3(normal));
    uv.push_back(coordinate);
    return static_cast<uint32_t>(vertices.size() - 1);
}

// Compares the triangle's own facing with the sum of its corner normals and swaps the last two
// corners when they disagree. Callers may thus give corners in either order, but the vertices and
// their normals must have been added before.
void ProceduralMesh::AddOrientedTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    const Vector3f facing = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    const Vector3f normal = normals[a] + normals[b] + normals[c];
    const bool clockwise = Dot(facing, normal) >= 0.0f;
    for (uint32_t index : {a, clockwise ? b : c, clockwise ? c : b})
        triangles.push_back(index);
}

void ProceduralMesh::AddFishBody(const Vector3f& size)
{
    // Half the width and half the height are the radii of the elliptical rings; the length is used
    // whole, with the body centred on z = 0.
    const float a = size.x * 0.5f, b = size.y * 0.5f, length = size.z;
    for (int ring = 0; ring <= kBodyRings; ++ring)
    {
        const float s = static_cast<float>(ring) / static_cast<float>(kBodyRings);
        float radius = 0.0f, slope = 0.0f;
        BodyProfile(s, radius, slope);
        const float z = (s - 0.5f) * length;
        for (int segment = 0; segment <= kBodySegments; ++segment)
        {
            const float v = static_cast<float>(segment) / static_cast<float>(kBodySegments);
            // From the belly (-y) over the right side (+x) to the back (+y) and round.
            const float angle = 2.0f * kPi * v - 0.5f * kPi;
            const float c = std::cos(angle), sn = std::sin(angle);
            const Vector3f position(a * radius * c, b * radius * sn, z);
            // The cross product of the surface's slopes round and along the body, turned outward.
            const Vector3f around(-a * radius * sn, b * radius * c, 0.0f);
            const Vector3f along(a * slope * c, b * slope * sn, length);
            Vector3f normal = Cross(along, around);
            // Only x and y are compared, since the way out from the body's axis lies in that
            // plane; the z part still tilts the normal with the slope.
            if (Dot(normal, Vector3f(position.x, position.y, 0.0f)) < 0.0f)
                normal = -normal;
            // The radius is practically zero at the nose, so the slopes round the body vanish and
            // their cross product gives no usable direction.
            if (ring == kBodyRings)
                normal = Vector3f(0.0f, 0.0f, 1.0f);
            AddVertex(position, normal, Vector2f(s, v));
        }
    }
    const uint32_t stride = kBodySegments + 1;
    for (uint32_t ring = 0; ring < kBodyRings; ++ring)
    {
        for (uint32_t segment = 0; segment < kBodySegments; ++segment)
        {
            // Counts from index 0, so the body has to be the first thing added to the mesh.
            const uint32_t first = ring * stride + segment;
            // The last ring meets in one point: its triangles would have no area.
            AddOrientedTriangle(first, first + 1, first + stride);
            if (ring + 1 < kBodyRings)
                AddOrientedTriangle(first + 1, first + stride + 1, first + stride);
        }
    }
    // The flat tail end, where the tail fin joins.
    const uint32_t centre =
        AddVertex(Vector3f(0.0f, 0.0f, -0.5f * length), Vector3f(0.0f, 0.0f, -1.0f), Vector2f(0.0f, 0.5f));
    std::vector<uint32_t> rim;
    for (uint32_t segment = 0; segment <= kBodySegments; ++segment)
        rim.push_back(AddVertex(vertices[segment], Vector3f(0.0f, 0.0f, -1.0f), uv[segment]));
    for (uint32_t segment = 0; segment < kBodySegments; ++segment)
        AddOrientedTriangle(centre, rim[segment], rim[segment + 1]);
}

// Draws a flat outline from both sides with a separate set of vertices for each, as their normals
// are opposite. The outline's first point is the centre, and each other point must be visible from
// it. The axes need not have unit length, and they scale the outline: the fins' (side, -0.25, 0)
// lowers the tip by a quarter of the width.
void ProceduralMesh::AddTwoSidedFan(const std::vector<Vector2f>& outline, const Vector3f& axisA, const Vector3f& axisB,
                                    const Vector2f& uvScale, const Vector2f& uvOffset)
{
    const Vector3f normal = NormalizeVector3(Cross(axisA, axisB));
    for (const Vector3f& side : {normal, -normal})
    {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (const Vector2f& point : outline)
            AddVertex(axisA * point.x + axisB * point.y, side,
                      Vector2f(std::fabs(point.x * uvScale.x) + uvOffset.x, point.y * uvScale.y + uvOffset.y));
        // A fan over n points has n - 2 triangles, so the tail's eight points give six on each
        // side.
        for (uint32_t i = 1; i + 1 < outline.size(); ++i)
            AddOrientedTriangle(first, first + i, first + i + 1);
    }
}

void ProceduralMesh::AddLeaf(const Vector3f& size)
{
    const float width = size.x, height = size.y, lean = size.z;
    // The leaf is built twice, once for each side, so that it is lit properly from both. That
    // makes 2 * 9 * 2 = 36 vertices.
    for (const float side : {-1.0f, 1.0f})
    {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int step = 0; step <= kLeafSegments; ++step)
        {
            const float t = static_cast<float>(step) / static_cast<float>(kLeafSegments);
            // Widest a third of the way up, a point at the tip; bending back as it rises.
            const float halfWidth = 0.5f * width * std::sin(kPi * (0.12f + 0.88f * t)) * (1.0f - 0.4f * t);
            const Vector3f centre(0.0f, height * t, lean * t * t);
            // The direction of the centre line, its derivative by t: height upward and 2 * lean *
            // t along z. The normal is perpendicular to this, so the shading follows the bend.
            const Vector3f up = NormalizeVector3(Vector3f(0.0f, height, 2.0f * lean * t));
            const Vector3f normal = Cross(up, Vector3f(1.0f, 0.0f, 0.0f)) * side;
            AddVertex(centre - Vector3f(halfWidth, 0.0f, 0.0f), normal, Vector2f(t, 0.0f));
            AddVertex(centre + Vector3f(halfWidth, 0.0f, 0.0f), normal, Vector2f(t, 1.0f));
        }
        for (uint32_t step = 0; step < kLeafSegments; ++step)
        {
            const uint32_t a = first + step * 2;
            AddOrientedTriangle(a, a + 1, a + 2);
            AddOrientedTriangle(a + 1, a + 3, a + 2);
        }
    }
}

// Builds a sphere, moves its points and then computes the normals anew. It works on all vertices
// and triangles of the mesh, so it must start from an empty one.
void ProceduralMesh::AddRock(const Vector3f& radii)
{
    AddSphere(radii, kRockRings, kRockSegments);
    // Lumps, and a flattened base so that the rock sits on the sand.
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // AddSphere leaves the unit direction of each point in its normal, so this has to be read
        // before the normals are replaced below.
        const Vector3f direction = NormalizeVector3(normals[i]);
        const float scale = 1.0f + RockLumps(direction);
        Vector3f& position = vertices[i];
        // Points lower than 0.55 of the vertical radius are lifted to that height, which forms the
        // flat base. With a radius of 1 a point at -0.9 ends at -0.55.
        position = Vector3f(position.x * scale, std::max(position.y * scale, -0.55f * radii.y), position.z * scale);
    }
    // Smooth normals from the faces around each point; the seam and the poles share points.
    std::vector<Vector3f> summed(vertices.size(), Vector3f::zero);
    constexpr uint32_t kStride = kRockSegments + 1;
    // Maps vertices at the same place to one index: the last segment to the first, and a whole
    // pole ring to its first point. With a stride of 13, index 25 is ring 1, segment 12, and gives
    // 13. Without it the normals would break along the seam.
    const auto welded = [](uint32_t index) {
        const uint32_t ring = index / kStride, segment = index % kStride;
        if (ring == 0 || ring == kRockRings)
            return ring * kStride;
        return ring * kStride + segment % kRockSegments;
    };
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const Vector3f& a = vertices[triangles[i]];
        // Left at its full length, which is twice the triangle's area, so large faces weigh more.
        // The triangles without area at the poles add practically nothing.
        const Vector3f face = Cross(vertices[triangles[i + 1]] - a, vertices[triangles[i + 2]] - a);
        for (size_t k = 0; k < 3; ++k)
            summed[welded(triangles[i + k])] += face;
    }
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vector3f normal = summed[welded(static_cast<uint32_t>(i))];
        // If the faces around a point cancel out there is no direction to normalise, and the
        // sphere's normal is kept.
        if (Magnitude(normal) > 1e-6f)
            normals[i] = NormalizeVector3(normal);
    }
}

void ProceduralMesh::AddButtonPlate(const Vector3f& size)
{
    const Vector3f half = size * 0.5f;
    // The radius comes from the shorter side, so the corners stay circular and never meet: a plate
    // of 2 by 1 gets 0.5 * 0.35 = 0.175.
    const float corner = std::min(half.x, half.y) * 0.35f;
    // The outline, clockwise seen from the front (-z), with rounded corners.
    std::vector<Vector2f> outline;
    // Listed clockwise from the upper right, matching the angles below: corner 0 runs from 90 to 0
    // degrees, corner 1 from 0 to -90, and so on. The straight edges arise between the last point
    // of one corner and the first of the next.
    const Vector2f centres[4] = {{half.x - corner, half.y - corner},
                                 {half.x - corner, -half.y + corner},
                                 {-half.x + corner, -half.y + corner},
                                 {-half.x + corner, half.y - corner}};
    for (int c = 0; c < 4; ++c)
    {
        for (int step = 0; step <= kCornerSegments; ++step)
        {
            const float angle =
                0.5f * kPi *
                (1.0f - static_cast<float>(c) - static_cast<float>(step) / static_cast<float>(kCornerSegments));
            outline.push_back(centres[c] + Vector2f(std::cos(angle), std::sin(angle)) * corner);
        }
    }
    const auto coordinate = [&half](const Vector2f& p) {
        // Maps the plate's full width and height to 0 to 1, so the texture covers the face
        // whatever its size.
        return Vector2f(p.x / (2.0f * half.x) + 0.5f, p.y / (2.0f * half.y) + 0.5f);
    };
    for (const float face : {-1.0f, 1.0f})
    {
        const Vector3f normal(0.0f, 0.0f, face);
        const uint32_t centre = AddVertex(Vector3f(0.0f, 0.0f, face * half.z), normal, Vector2f(0.5f, 0.5f));
        for (const Vector2f& p : outline)
            AddVertex(Vector3f(p.x, p.y, face * half.z), normal, coordinate(p));
        // The remainder closes the fan from the last outline point to the first. The same order
        // serves both faces, as AddOrientedTriangle turns the triangles of the back.
        for (uint32_t i = 0; i < outline.size(); ++i)
            AddOrientedTriangle(centre, centre + 1 + i, centre + 1 + (i + 1) % static_cast<uint32_t>(outline.size()));
    }
    // The rim: each outline point twice, with a normal pointing out of the plate.
    const uint32_t rim = static_cast<uint32_t>(vertices.size());
    const uint32_t count = static_cast<uint32_t>(outline.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = outline[i];
        const Vector2f& next = outline[(i + 1) % count];
        const Vector2f& previous = outline[(i + count - 1) % count];
        // Taken between the two neighbours, which smooths the normal round the corners. The
        // outline runs clockwise, so a quarter turn to the left points outward: along the top edge
        // the tangent (1, 0) gives (0, 1).
        const Vector2f tangent = next - previous;
        const Vector3f normal(-tangent.y, tangent.x, 0.0f);
        AddVertex(Vector3f(p.x, p.y, -half.z), normal, coordinate(p));
        AddVertex(Vector3f(p.x, p.y, half.z), normal, coordinate(p));
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Front points have even offsets and back points odd ones, so a + 1 lies right behind a.
        // The remainder joins the last pair to the first.
        const uint32_t a = rim + 2 * i, b = rim + 2 * ((i + 1) % count);
        AddOrientedTriangle(a, b, a + 1);
        AddOrientedTriangle(b, b + 1, a + 1);
    }
}

// Two triangles wound clockwise seen from the side the normal points to.
void ProceduralMesh::AddQuad(const Vector3f& center, const Vector3f& right, const Vector3f& up)
{
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    const Vector3f normal = NormalizeVector3(Cross(up, right));
    const Vector3f corners[4] = {center - right - up, center - right + up, center + right + up, center + right - up};
    const Vector2f coordinates[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f),
                                     Vector2f(1.0f, 0.0f)};
    for (int i = 0; i < 4; ++i)
    {
        vertices.push_back(corners[i]);
        normals.push_back(normal);
        uv.push_back(coordinates[i]);
    }
    // The corners run lower left, upper left, upper right, lower right, and both triangles keep
    // that direction. They are written directly, without AddOrientedTriangle.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        triangles.push_back(first + index);
}

// Adds rings from the top pole (+y) to the bottom one. Each ring repeats its first point at the
// end, so that the texture coordinate can reach 1 there instead of jumping back to 0.
void ProceduralMesh::AddSphere(const Vector3f& radii, int rings, int segments)
{
    for (int ring = 0; ring <= rings; ++ring)
    {
        const float latitude = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float longitude =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
            const Vector3f unit(std::sin(latitude) * std::cos(longitude), std::cos(latitude),
                                std::sin(latitude) * std::sin(longitude));
            vertices.push_back(Vector3f(unit.x * radii.x, unit.y * radii.y, unit.z * radii.z));
            normals.push_back(unit);
            uv.push_back(Vector2f(static_cast<float>(segment) / static_cast<float>(segments),
                                  1.0f - static_cast<float>(ring) / static_cast<float>(rings)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t ring = 0; ring < static_cast<uint32_t>(rings); ++ring)
    {
        for (uint32_t segment = 0; segment < static_cast<uint32_t>(segments); ++segment)
        {
            // No offset for vertices already present is added, so the sphere must come first in an
            // empty mesh.
            const uint32_t a = ring * stride + segment;
            const uint32_t b = a + stride;
            // The order makes both triangles face outward. At each pole one of the two has no
            // area, because two of its corners coincide.
            for (uint32_t index : {a, a + 1, b, a + 1, b + 1, b})
                triangles.push_back(index);
        }
    }
}

// Replaces the content of the mesh with one submesh holding all triangles. The old content is
// cleared before anything is checked, so after a false result the mesh no longer holds it and may
// be partly filled.
bool ProceduralMesh::FillMesh(Mesh& mesh) const
{
    mesh.Clear();
    if (!mesh.SetVertices(vertices.data(), vertices.size()) || !mesh.SetNormals(normals.data(), normals.size()) ||
        !mesh.SetUV(uv.data(), uv.size()))
        return false;
    mesh.SetSubMeshCount(1);
    if (!mesh.SetTriangles(triangles.data(), triangles.size(), 0, false))
        return false;
    // The bounds come last because they depend on the vertices set above.
    mesh.RecalculateBounds();
    return true;
}
