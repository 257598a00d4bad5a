// The strip builder: strips grown both ways from each start face, the longest of three start
// edges kept, its winding fixed, and all strips joined with degenerate triangles.
#include "Runtime/Filters/Mesh/StripBuilder.h"

#include "Runtime/Filters/Mesh/RadixSorter.h"

#include <algorithm>

// Compute works over the adjacency table that a successful Init must have left: it orders the
// faces, has BuildBestStrip grow a strip from one untagged face at a time, then calls JoinStrips.
// The tags, one byte per face, keep a face from entering two strips. Finished strips gather as
// flat indices beside one length per strip, and the join cuts them apart again by those lengths.
// It relies on each strip having the right winding when it starts at an even index.
bool StripBuilder::Init(uint32_t faceCount, const uint32_t* indices)
{
    m_Adjacency = std::make_unique<TriangleAdjacency>();
    if (m_Adjacency->Init(indices, faceCount))
        return true;
    m_Adjacency.reset();
    return false;
}

bool StripBuilder::Init(uint32_t faceCount, const uint16_t* indices)
{
    m_Adjacency = std::make_unique<TriangleAdjacency>();
    if (m_Adjacency->Init(indices, faceCount))
        return true;
    // Compute tests only for a null table, so a refused one must not stay.
    m_Adjacency.reset();
    return false;
}

// Walks from face to face across the edge of the last two vertices until there is no neighbour or
// the neighbour is tagged; n faces give n + 2 vertices. The first face's own tag is not checked,
// which lets a second pass restart on it.
uint32_t StripBuilder::FollowStrip(uint32_t face, uint32_t first, uint32_t second, uint32_t* strip, uint32_t* faces,
                                   std::vector<uint8_t>& tags) const
{
    uint32_t a = first;
    uint32_t b = second;
    strip[0] = a;
    strip[1] = b;
    uint32_t length = 2;
    for (;;)
    {
        const TriangleAdjacency::Face& record = m_Adjacency->GetFace(face);
        const uint32_t c = TriangleAdjacency::OppositeVertex(record, a, b);
        strip[length] = c;
        faces[length - 2] = face;
        tags[face] = 1;
        const uint32_t edge = TriangleAdjacency::EdgeNumber(record, b, c);
        const uint32_t link = edge == TriangleAdjacency::kNoEdge ? TriangleAdjacency::kNoNeighbour : record.link[edge];
        ++length;
        if (link == TriangleAdjacency::kNoNeighbour)
            break;
        const uint32_t next = link & TriangleAdjacency::kFaceMask;
        if (tags[next] != 0)
            break;
        a = b;
        b = c;
        face = next;
    }
    return length;
}

uint32_t StripBuilder::BuildBestStrip(uint32_t face)
{
    const uint32_t faceCount = m_Adjacency->GetFaceCount();
    const TriangleAdjacency::Face& record = m_Adjacency->GetFace(face);
    const uint32_t A = record.vertex[0];
    const uint32_t B = record.vertex[1];
    const uint32_t C = record.vertex[2];
    const uint32_t starts[3][2] = {{A, B}, {C, A}, {B, C}};

    std::vector<uint32_t> strips[3];
    std::vector<uint32_t> faceLists[3];
    uint32_t lengths[3] = {};
    uint32_t firsts[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        std::vector<uint32_t>& strip = strips[k];
        std::vector<uint32_t>& faces = faceLists[k];
        strip.assign(size_t(faceCount) + 5, TriangleAdjacency::kNoNeighbour);
        faces.assign(size_t(faceCount) + 2, TriangleAdjacency::kNoNeighbour);
        // Each trial marks its own copy, so a losing strip leaves its faces free.
        std::vector<uint8_t> tags = m_Tags;

        const uint32_t forward = FollowStrip(face, starts[k][0], starts[k][1], strip.data(), faces.data(), tags);
        // Reversed, the run ends with the start face's three vertices, so the second pass rewrites
        // them in place and goes on past them.
        std::reverse(strip.begin(), strip.begin() + forward);
        std::reverse(faces.begin(), faces.begin() + (forward - 2));
        // Grow again from the start face, now in the other direction.
        const uint32_t backward = FollowStrip(face, strip[forward - 3], strip[forward - 2], strip.data() + forward - 3,
                                              faces.data() + forward - 3, tags);
        // Both runs hold the start face: 5 forward and 4 backward indices make 6, for 4 faces.
        lengths[k] = forward + backward - 3;
        firsts[k] = forward;
    }

    int best = 0;
    for (int k = 1; k < 3; ++k)
    {
        if (lengths[k] > lengths[best])
            best = k;
    }
    const uint32_t length = lengths[best];
    for (uint32_t i = 0; i + 2 < length; ++i)
        m_Tags[faceLists[best][i]] = 1;

    std::vector<uint32_t>& strip = strips[best];
    strip.resize(length);
    // An odd forward run leaves the start face at an even position with reversed winding.
    if ((firsts[best] & 1) != 0)
    {
        // With 3 or 4 indices, swapping the second and third flips the winding throughout without
        // adding an index.
        if (length == 3 || length == 4)
        {
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip.begin(), strip.end());
            // After the reversal the start face sits at length - forward, which must be even: 6 -
            // 5 = 1 needs a repeated first index to move it to 2.
            if (((length - firsts[best]) & 1) != 0)
                strip.insert(strip.begin(), strip.front());
        }
    }
    m_IndexBlocks.Append(strip.data(), strip.size());
    m_LengthBlocks.Append(static_cast<uint32_t>(strip.size()));
    // The face count comes from the length before any repeated index was added, so the total in
    // Compute stays exact.
    return length - 2;
}

bool StripBuilder::Compute()
{
    if (m_Adjacency == nullptr)
        return false;
    const uint32_t faceCount = m_Adjacency->GetFaceCount();
    m_Tags.assign(faceCount, 0);
    std::vector<uint32_t> connectivity(faceCount, 0);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        for (uint32_t link : m_Adjacency->GetFace(f).link)
            connectivity[f] += link != TriangleAdjacency::kNoNeighbour ? 1 : 0;
    }
    // Faces with fewest neighbours first, ties in face order.
    RadixSorter sorter;
    sorter.Sort(connectivity.data(), faceCount, true);
    const uint32_t* order = sorter.GetRanks();

    uint32_t done = 0;
    uint32_t position = 0;
    m_StripCount = 0;
    while (done < faceCount)
    {
        // Tags are only set during this loop, so passed faces need no second look, and done <
        // faceCount means an untagged one is left.
        while (m_Tags[order[position]] != 0)
            ++position;
        done += BuildBestStrip(order[position]);
        ++m_StripCount;
    }
    m_Tags.clear();
    m_Lengths = m_LengthBlocks.Collapse();
    m_Indices = m_IndexBlocks.Collapse();
    JoinStrips();
    return true;
}

void StripBuilder::JoinStrips()
{
    m_Joined.clear();
    size_t start = 0;
    for (size_t k = 0; k < m_Lengths.size(); ++k)
    {
        const uint32_t* strip = m_Indices.data() + start;
        uint32_t length = m_Lengths[k];
        start += length;
        if (k > 0)
        {
            // Two degenerate joins: the previous strip's last index, then this one's first.
            m_Joined.push_back(m_Joined.back());
            m_Joined.push_back(strip[0]);
        }
        // An odd total so far flips the winding of what follows.
        if ((m_Joined.size() & 1) != 0)
        {
            // A leading repeat already puts the first real triangle at an odd index; dropping it
            // at an odd total keeps that parity.
            if (strip[1] == strip[0])
            {
                ++strip;
                --length;
            }
            else
            {
                // Joining 5 6 7 after 0 1 2 gives 0 1 2 2 5 5 5 6 7, so the second strip starts at
                // even index 6.
                m_Joined.push_back(strip[0]);
            }
        }
        m_Joined.insert(m_Joined.end(), strip, strip + length);
    }
    if (!m_Lengths.empty())
        m_StripCount = 1;
}
