// Axis-aligned float rectangle (x, y, width, height): viewports, GUI and texture rectangles.
#pragma once

struct Rectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    constexpr float GetXMin() const { return x; }
    constexpr float GetYMin() const { return y; }
    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }

    // Left and bottom edges inside, right and top edges outside.
    constexpr bool Contains(float px, float py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }

    constexpr bool operator==(const Rectf& r) const
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    constexpr bool operator!=(const Rectf& r) const { return !(*this == r); }
};
static_assert(sizeof(Rectf) == 16, "Rectf must match the managed and serialized layout");
