// Which triangle lies across each edge of each triangle of an indexed triangle list, found by
// sorting the edges instead of hashing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TriangleAdjacency
{
public:
    static constexpr uint32_t kNoNeighbour = 0xFFFFFFFFu;
    static constexpr uint32_t kFaceMask = 0x3FFFFFFFu;
    static constexpr uint32_t kNoEdge = 255;

    // Vertices A, B, C, then one link per edge: 0 = (A, B), 1 = (A, C), 2 = (B, C). A link is
    // the neighbour's face number with the neighbour's edge number in bits 30 and 31.
    struct Face
    {
        uint32_t vertex[3];
        uint32_t link[3];
    };

    // False when an edge is shared by three or more faces.
    bool Init(const uint32_t* indices, uint32_t faceCount);
    bool Init(const uint16_t* indices, uint32_t faceCount);

    uint32_t GetFaceCount() const { return static_cast<uint32_t>(m_Faces.size()); }
    const Face& GetFace(uint32_t face) const { return m_Faces[face]; }

    // 0, 1 or 2 for the edge (p, q) of the face in either direction, kNoEdge when absent.
    static uint32_t EdgeNumber(const Face& face, uint32_t p, uint32_t q);
    // The vertex of the face that is not on the edge (p, q), kNoNeighbour when (p, q) is no edge.
    static uint32_t OppositeVertex(const Face& face, uint32_t p, uint32_t q);

private:
    struct Edge
    {
        uint32_t smaller;
        uint32_t larger;
        uint32_t face;
    };

    template <class T> bool Build(const T* indices, uint32_t faceCount);
    bool LinkEdges(const std::vector<Edge>& edges, const uint32_t* ranks);
    bool LinkFaces(uint32_t a, uint32_t b, uint32_t p, uint32_t q);

    std::vector<Face> m_Faces;
};
