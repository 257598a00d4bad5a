// Turns a triangle list into triangle strips: greedy growth from the least connected faces
// over the adjacency table, keeping every triangle's winding, then one strip joined through
// degenerate triangles.
#pragma once

#include "Runtime/Filters/Mesh/BlockArray.h"
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class StripBuilder
{
public:
    // Builds the adjacency table; false when an edge is shared by three or more faces.
    bool Init(uint32_t faceCount, const uint32_t* indices);
    bool Init(uint32_t faceCount, const uint16_t* indices);
    // Builds the strips and joins them; false without an adjacency table.
    bool Compute();

    // After Compute: one strip (or none for no faces).
    uint32_t GetStripCount() const { return m_StripCount; }
    const std::vector<uint32_t>& GetStrip() const { return m_Joined; }

private:
    uint32_t FollowStrip(uint32_t face, uint32_t first, uint32_t second, uint32_t* strip, uint32_t* faces,
                         std::vector<uint8_t>& tags) const;
    uint32_t BuildBestStrip(uint32_t face);
    void JoinStrips();

    std::unique_ptr<TriangleAdjacency> m_Adjacency;
    std::vector<uint32_t> m_Lengths;
    std::vector<uint32_t> m_Indices;
    std::vector<uint32_t> m_Joined;
    std::vector<uint8_t> m_Tags;
    BlockArray m_LengthBlocks;
    BlockArray m_IndexBlocks;
    uint32_t m_StripCount = 0;
};
