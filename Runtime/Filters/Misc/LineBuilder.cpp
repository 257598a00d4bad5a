// The ribbon builder: each point's offset across the line, at right angles to the eye, with
// the width and colour interpolated along the point list.
#include "Runtime/Filters/Misc/LineBuilder.h"

#include "Runtime/Filters/Particles/ColorRGBA32Lerp.h"

#include <cmath>

namespace
{
// Colour at t in 0..1 from the five gradient entries, blended byte-wise with an 8-bit factor.
ColorRGBA32 SampleGradient(const ColorRGBA32* gradient, float t)
{
    // Scales t to 18 bits: the top two select the segment, the next eight the blend. For t = 0.5
    // the value is 0x1FFFF, so segment 1 with fraction 255, just short of entry 2.
    const uint32_t g = static_cast<uint32_t>(t * static_cast<float>(0x3ffff));
    const uint32_t index = g >> 16;
    const uint32_t fraction = (g >> 8) & 0xFFu;
    if (index + 1 >= kLineGradientSize)
        return gradient[kLineGradientSize - 1];
    return LerpColorRGBA32(gradient[index], gradient[index + 1], fraction);
}

ColorRGBA32 BlendColors(ColorRGBA32 start, ColorRGBA32 end, float t)
{
    return ColorRGBA32(Lerp(ColorRGBAf(start), ColorRGBAf(end), t));
}

// In camera space the eye is the origin, so q is also the view ray and the cross product is at
// right angles to both ray and segment. Only x and y are kept and scaled: (3, 4) with half width
// 10 gives (6, 8).
Vector2f Offset(const Vector3f& q, const Vector3f& d, float halfWidth)
{
    const Vector3f n = Cross(q, d);
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    // A segment of no length, or one pointing straight at the eye, has no sideways direction; both
    // vertices then fall on the point.
    if (length == 0.0f)
        return Vector2f(0.0f, 0.0f);
    const float scale = halfWidth / length;
    return Vector2f(n.x * scale, n.y * scale);
}
} // namespace

void BuildLineStrip(const LineParameters& parameters, const Vector3f* points, size_t count)
{
    // A single point would make the divisor of t zero.
    if (count < 2 || parameters.vertexOutput == nullptr)
        return;
    const Matrix4x4f& view = parameters.viewMatrix;
    LineVertex* out = parameters.vertexOutput;
    const float last = static_cast<float>(count - 1);
    Vector3f direction = Vector3f::zero;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f q = view.MultiplyPoint3(points[i]);
        // The last point keeps the previous segment's direction.
        if (i + 1 < count)
            direction = q - view.MultiplyPoint3(points[i + 1]);
        const float t = static_cast<float>(i) / last;
        const float halfWidth = (parameters.startWidth * (1.0f - t) + parameters.endWidth * t) * 0.5f;
        const Vector2f o = Offset(q, direction, halfWidth);
        const ColorRGBA32 color = parameters.gradient != nullptr
                                      ? SampleGradient(parameters.gradient, t)
                                      : BlendColors(parameters.startColor, parameters.endColor, t);
        // Each point emits its minus side with v = 1, then its plus side with v = 0. The triangle
        // strip depends on this alternation.
        out->position = Vector3f(q.x - o.x, q.y - o.y, q.z);
        out->color = color;
        out->uv = Vector2f(t, 1.0f);
        ++out;
        out->position = Vector3f(q.x + o.x, q.y + o.y, q.z);
        out->color = color;
        out->uv = Vector2f(t, 0.0f);
        ++out;
        // Bounds grow by the points as passed in, before the view transform and without the width.
        if (parameters.boundsOutput != nullptr)
            parameters.boundsOutput->Encapsulate(points[i]);
    }
    if (parameters.boundsOutput != nullptr)
        parameters.boundsOutput->Encapsulate(points[count - 1]);
}
