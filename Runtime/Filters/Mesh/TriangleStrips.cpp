// Strip counting and expansion, and the front of the strip builder.
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include "Runtime/Filters/Mesh/StripBuilder.h"

namespace
{
template <class T> bool IsRealTriangle(const T* s, size_t i)
{
    return s[i] != s[i + 1] && s[i] != s[i + 2] && s[i + 1] != s[i + 2];
}

template <class T> uint32_t CountTriangles(const T* strip, size_t count)
{
    uint32_t triangles = 0;
    // Written as i + 2 < count because count - 2 would wrap around for strips shorter than two.
    for (size_t i = 0; i + 2 < count; ++i)
        triangles += IsRealTriangle(strip, i) ? 1 : 0;
    return triangles;
}

template <class T> void AppendStripTriangles(const T* strip, size_t count, std::vector<uint32_t>& out)
{
    // An upper bound: a strip has fewer triangles than indices.
    out.reserve(out.size() + 3 * count);
    for (size_t i = 0; i + 2 < count; ++i)
    {
        if (!IsRealTriangle(strip, i))
            continue;
        const uint32_t a = strip[i];
        const uint32_t b = strip[i + 1];
        const uint32_t c = strip[i + 2];
        // Neighbouring strip triangles run in opposite directions, so odd ones swap their first
        // two indices: 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3).
        if ((i & 1) == 0)
            out.insert(out.end(), {a, b, c});
        else
            out.insert(out.end(), {b, a, c});
    }
}
} // namespace

uint32_t CountStripTriangles(const uint16_t* strip, size_t count)
{
    return CountTriangles(strip, count);
}

uint32_t CountStripTriangles(const uint32_t* strip, size_t count)
{
    return CountTriangles(strip, count);
}

void StripToTriangleList(const uint16_t* strip, size_t count, std::vector<uint32_t>& out)
{
    AppendStripTriangles(strip, count, out);
}

void StripToTriangleList(const uint32_t* strip, size_t count, std::vector<uint32_t>& out)
{
    AppendStripTriangles(strip, count, out);
}

int Stripify(const uint32_t* triangles, size_t indexCount, std::vector<uint32_t>& out)
{
    StripBuilder builder;
    // Indices beyond the last whole triangle are dropped: 7 indices make 2 faces.
    const uint32_t faceCount = static_cast<uint32_t>(indexCount / 3);
    // The steps run in this order and stop at the first failure. The result is copied only after
    // all have passed, which keeps out unchanged on a 0 return.
    if (!builder.Init(faceCount, triangles) || !builder.Compute() || builder.GetStripCount() != 1)
        return 0;
    out = builder.GetStrip();
    return 1;
}
