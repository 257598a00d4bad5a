// The triangle adjacency table: edges sorted by (larger vertex, smaller vertex, face), then
// each pair of faces on one edge linked through their edge numbers.
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"

#include "Runtime/Filters/Mesh/RadixSorter.h"

#include <algorithm>

// Builds a table telling, for each edge of each triangle, which face lies across it and by which
// of its own edges. Build records three edges per face with their vertices in ascending order,
// then sorts them so that edges with equal vertices become neighbours. LinkEdges walks the sorted
// run and passes each pair to LinkFaces, which finds the edge number in both faces and writes the
// two links. An edge found in one face only keeps kNoNeighbour, while a third face on an edge
// makes the whole build fail.
uint32_t TriangleAdjacency::EdgeNumber(const Face& face, uint32_t p, uint32_t q)
{
    auto matches = [p, q](uint32_t u, uint32_t v) { return (u == p && v == q) || (u == q && v == p); };
    if (matches(face.vertex[0], face.vertex[1]))
        return 0;
    if (matches(face.vertex[0], face.vertex[2]))
        return 1;
    if (matches(face.vertex[1], face.vertex[2]))
        return 2;
    return kNoEdge;
}

uint32_t TriangleAdjacency::OppositeVertex(const Face& face, uint32_t p, uint32_t q)
{
    switch (EdgeNumber(face, p, q))
    {
    case 0:
        return face.vertex[2];
    case 1:
        return face.vertex[1];
    case 2:
        return face.vertex[0];
    default:
        return kNoNeighbour;
    }
}

bool TriangleAdjacency::Init(const uint32_t* indices, uint32_t faceCount)
{
    return Build(indices, faceCount);
}

bool TriangleAdjacency::Init(const uint16_t* indices, uint32_t faceCount)
{
    return Build(indices, faceCount);
}

template <class T> bool TriangleAdjacency::Build(const T* indices, uint32_t faceCount)
{
    m_Faces.assign(faceCount, Face{});
    std::vector<Edge> edges;
    edges.reserve(size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const uint32_t a = indices[3 * f];
        const uint32_t b = indices[3 * f + 1];
        const uint32_t c = indices[3 * f + 2];
        m_Faces[f] = Face{{a, b, c}, {kNoNeighbour, kNoNeighbour, kNoNeighbour}};
        edges.push_back({std::min(a, b), std::max(a, b), f});
        edges.push_back({std::min(a, c), std::max(a, c), f});
        edges.push_back({std::min(b, c), std::max(b, c), f});
    }
    // No faces is a valid, empty table. Leaving here also matters because LinkEdges reads the
    // first rank unconditionally.
    if (edges.empty())
        return true;

    // Three stable passes, last key primary: equal edges end up next to each other.
    const uint32_t edgeCount = static_cast<uint32_t>(edges.size());
    std::vector<uint32_t> keys(edgeCount);
    RadixSorter sorter;
    for (uint32_t Edge::*field : {&Edge::face, &Edge::smaller, &Edge::larger})
    {
        for (uint32_t i = 0; i < edgeCount; ++i)
            keys[i] = edges[i].*field;
        // Each pass starts from the ranks of the one before, so the same sorter must serve all
        // three.
        sorter.Sort(keys.data(), edgeCount, true);
    }
    return LinkEdges(edges, sorter.GetRanks());
}

// Needs at least one edge. After a false return some links may already be set, so the table must
// not be walked.
bool TriangleAdjacency::LinkEdges(const std::vector<Edge>& edges, const uint32_t* ranks)
{
    const Edge* current = &edges[ranks[0]];
    uint32_t faces[2] = {current->face, 0};
    int collected = 1;
    for (size_t i = 1; i < edges.size(); ++i)
    {
        const Edge& edge = edges[ranks[i]];
        if (edge.smaller == current->smaller && edge.larger == current->larger)
        {
            // An edge shared by three faces cannot be walked as a strip.
            if (collected == 2)
                return false;
            faces[collected++] = edge.face;
            continue;
        }
        if (collected == 2 && !LinkFaces(faces[0], faces[1], current->smaller, current->larger))
            return false;
        current = &edge;
        faces[0] = edge.face;
        collected = 1;
    }
    // The last group has no following edge to close it, so a pair still waiting is linked here.
    return collected != 2 || LinkFaces(faces[0], faces[1], current->smaller, current->larger);
}

bool TriangleAdjacency::LinkFaces(uint32_t a, uint32_t b, uint32_t p, uint32_t q)
{
    const uint32_t e = EdgeNumber(m_Faces[a], p, q);
    const uint32_t f = EdgeNumber(m_Faces[b], p, q);
    if (e == kNoEdge || f == kNoEdge)
        return false;
    // Face numbers must stay below 2^30 to leave room for the edge number. For (0, 1, 2) and (2,
    // 1, 3), the shared edge is number 2 in face 0 and 0 in face 1, so the links are 1 and
    // 0x80000000.
    m_Faces[a].link[e] = b | (f << 30);
    m_Faces[b].link[f] = a | (e << 30);
    return true;
}
