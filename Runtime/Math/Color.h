// Colours: ColorRGBAf (four floats) and ColorRGBA32 (four bytes r, g, b, a in memory order
// packed in one 32-bit field), with the conversions between them.
#pragma once

#include "Runtime/Math/FloatConversion.h"

#include <bit>
#include <cstdint>

// Holds colours in two forms, four floats for arithmetic and one packed 32-bit value for compact
// storage. Sums, products and blends work on the float form and treat alpha like the other
// channels, without clamping, so results may leave [0, 1]. Clamping happens on the way to bytes,
// when a float colour is packed. Both conversions are explicit, so a change of form always shows
// at the call.
struct ColorRGBA32;

struct ColorRGBAf
{
    // A default colour has alpha 0, whereas the constructor given only r, g and b sets alpha to 1.
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}
    // Each byte divided by 255.
    explicit ColorRGBAf(const ColorRGBA32& c);

    // Callers may index the result 0 to 3 as r, g, b, a, so the four floats must stay adjacent and
    // in this order.
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    constexpr ColorRGBAf& operator+=(const ColorRGBAf& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    constexpr ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    // Exact comparison with no tolerance; a NaN component makes a colour unequal even to itself.
    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};
static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf must match the managed and serialized layout");

constexpr ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
constexpr ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
// Component-wise product.
constexpr ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
constexpr ColorRGBAf operator*(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}
constexpr ColorRGBAf operator*(float s, const ColorRGBAf& c)
{
    return c * s;
}
constexpr ColorRGBAf Lerp(const ColorRGBAf& x, const ColorRGBAf& y, float t)
{
    return ColorRGBAf((1.0f - t) * x.r + t * y.r, (1.0f - t) * x.g + t * y.g, (1.0f - t) * x.b + t * y.b,
                      (1.0f - t) * x.a + t * y.a);
}

// The shifts below fix r in the low bits; only little-endian storage makes that the first byte in
// memory.
static_assert(std::endian::native == std::endian::little, "ColorRGBA32 packs r in the lowest byte");

struct ColorRGBA32
{
    // r in the first byte in memory, then g, b, a.
    uint32_t rgba = 0;

    constexpr ColorRGBA32() = default;
    constexpr explicit ColorRGBA32(uint32_t packed) : rgba(packed) {}
    // Each byte is widened before its shift, since a promoted signed int would overflow for a >=
    // 128 shifted by 24. Bytes 1, 2, 3, 4 pack to 0x04030201.
    constexpr ColorRGBA32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : rgba(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
               (static_cast<uint32_t>(a) << 24))
    {
    }
    // Each component clamped to [0, 1], scaled by 255 and rounded.
    explicit ColorRGBA32(const ColorRGBAf& c)
        : ColorRGBA32(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b), NormalizedToByte(c.a))
    {
    }

    // The narrowing cast drops the higher channels: 0x04030201 >> 8 is 0x040302, so GetG returns
    // 2.
    constexpr uint8_t GetR() const { return static_cast<uint8_t>(rgba); }
    constexpr uint8_t GetG() const { return static_cast<uint8_t>(rgba >> 8); }
    constexpr uint8_t GetB() const { return static_cast<uint8_t>(rgba >> 16); }
    constexpr uint8_t GetA() const { return static_cast<uint8_t>(rgba >> 24); }

    constexpr bool operator==(const ColorRGBA32& c) const { return rgba == c.rgba; }
    constexpr bool operator!=(const ColorRGBA32& c) const { return rgba != c.rgba; }
};
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is one packed 32-bit value");

// Defined down here because the getters need ColorRGBA32 to be complete.
inline ColorRGBAf::ColorRGBAf(const ColorRGBA32& c)
    : r(ByteToNormalized(c.GetR())), g(ByteToNormalized(c.GetG())), b(ByteToNormalized(c.GetB())),
      a(ByteToNormalized(c.GetA()))
{
}
