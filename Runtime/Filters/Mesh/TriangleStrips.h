// Triangle strips: counting their real triangles, expanding them into triangle lists, and
// turning a triangle list into one strip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions i in [0, count - 2) whose three indices are pairwise different.
uint32_t CountStripTriangles(const uint16_t* strip, size_t count);
uint32_t CountStripTriangles(const uint32_t* strip, size_t count);

// Appends the strip's non-degenerate triangles with their winding: (a, b, c) at even
// positions, (b, a, c) at odd ones; degenerate positions still advance the parity.
void StripToTriangleList(const uint16_t* strip, size_t count, std::vector<uint32_t>& out);
void StripToTriangleList(const uint32_t* strip, size_t count, std::vector<uint32_t>& out);

// Replaces out with one strip holding the triangles and returns 1; returns 0 and leaves out
// alone when no single strip can be built (an edge shared by three triangles, no triangles).
int Stripify(const uint32_t* triangles, size_t indexCount, std::vector<uint32_t>& out);
