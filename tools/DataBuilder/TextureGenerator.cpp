// Gradients, value noise and checker boards drawn into RGBA32 images.
#include "tools/DataBuilder/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using Json = nlohmann::json;

// Noise doubles its lattice with every octave, so this cap also bounds the shift there: 1024 cells
// at the eighth octave give 1024 << 7 = 131072, well inside an int.
constexpr int kMaxOctaves = 8;

// The string under the key, the fallback when the key is missing, and an empty string (which
// no caller accepts) when it holds something else.
std::string StringOf(const Json& description, const char* key, const std::string& fallback)
{
    const auto found = description.find(key);
    if (found == description.end())
        return fallback;
    // A value of the wrong type must not pass for a missing one. A "direction" of 3 becomes an
    // empty string, which LinearGradient rejects instead of quietly drawing the vertical default.
    return found->is_string() ? found->get<std::string>() : std::string();
}

struct Colour
{
    float channel[4] = {0, 0, 0, 1};
};

// Colours have no default, so a missing key fails just like a wrong type or length. Numbers
// outside 0 to 1 are clamped rather than refused. On failure some channels may already be
// overwritten, so callers return without using the colour.
bool ReadColour(const Json& generate, const char* key, Colour& colour, std::string& error)
{
    const auto found = generate.find(key);
    bool valid = found != generate.end() && found->is_array() && found->size() == 4;
    for (size_t i = 0; valid && i < 4; ++i)
    {
        valid = (*found)[i].is_number();
        if (valid)
            colour.channel[i] = std::clamp((*found)[i].get<float>(), 0.0f, 1.0f);
    }
    if (!valid)
        error = std::string("field generate.") + key + ": a colour is four numbers from 0 to 1";
    return valid;
}

// Only a missing key takes the fallback; a present but unsuitable value is an error and leaves
// count untouched. A number written as 2.0 is refused too, because the JSON library holds it as a
// float.
bool ReadCount(const Json& generate, const char* key, int fallback, int maximum, int& count, std::string& error)
{
    const auto found = generate.find(key);
    if (found == generate.end())
    {
        count = fallback;
        return true;
    }
    if (!found->is_number_integer() || found->get<int>() < 1 || found->get<int>() > maximum)
    {
        error = std::string("field generate.") + key + ": a whole number from 1 to " + std::to_string(maximum);
        return false;
    }
    count = found->get<int>();
    return true;
}

// Writes one pixel as the blend from a (t = 0) to b (t = 1), alpha included. Clamping t here lets
// RadialGradient pass distances beyond its radius, which then come out as the plain outer colour.
void Store(Image& image, int x, int y, const Colour& a, const Colour& b, float t)
{
    uint8_t* pixel = image.GetRowPtr(y) + x * 4;
    t = std::clamp(t, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        const float value = a.channel[i] + (b.channel[i] - a.channel[i]) * t;
        // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, while 1.0 gives 255.5, which
        // truncates to 255 and still fits the byte.
        pixel[i] = static_cast<uint8_t>(value * 255.0f + 0.5f);
    }
}

// A lattice value from 0 to 1 for cell (x, y) of a lattice that wraps at period cells.
float LatticeValue(int x, int y, int period, uint32_t seed)
{
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 8 becomes 7, and 8 becomes 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic wraps by definition, so the same cell, period and seed give the same
    // value on every run.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly, so the result covers 0 to 1 with both ends reachable.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float Smooth(float t)
{
    // The slope is zero at 0 and 1, so neighbouring cells meet without a visible crease; 0.25, for
    // example, becomes 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

// Value noise at (u, v) in 0..1 over a lattice of period cells, smoothly interpolated.
float ValueNoise(float u, float v, int period, uint32_t seed)
{
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0));
    const float fy = Smooth(y - static_cast<float>(y0));
    // Blends along x on the lower and upper edges of the cell, then between them along y. With
    // period 8 and u = 0.95, x is 7.6, so the cell lies between columns 7 and 8; LatticeValue
    // wraps 8 to 0, which makes the right edge run on into the left.
    const float bottom = LatticeValue(x0, y0, period, seed) +
                         (LatticeValue(x0 + 1, y0, period, seed) - LatticeValue(x0, y0, period, seed)) * fx;
    const float top = LatticeValue(x0, y0 + 1, period, seed) +
                      (LatticeValue(x0 + 1, y0 + 1, period, seed) - LatticeValue(x0, y0 + 1, period, seed)) * fx;
    return bottom + (top - bottom) * fy;
}

bool LinearGradient(const Json& generate, Image& image, std::string& error)
{
    Colour from, to;
    if (!ReadColour(generate, "from", from, error) || !ReadColour(generate, "to", to, error))
        return false;
    const std::string direction = StringOf(generate, "direction", "vertical");
    if (direction != "vertical" && direction != "horizontal")
    {
        error = "field generate.direction: " + direction + " is not vertical or horizontal";
        return false;
    }
    const bool vertical = direction == "vertical";
    // Dividing by the last index makes both end colours exact: at height 5, rows 0, 2 and 4 get 0,
    // 0.5 and 1. The minimum of 1 avoids a division by zero for a single row or column, which is
    // then all "from".
    const int steps = std::max(1, (vertical ? image.GetHeight() : image.GetWidth()) - 1);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
            Store(image, x, y, from, to, static_cast<float>(vertical ? y : x) / static_cast<float>(steps));
    }
    return true;
}

bool RadialGradient(const Json& generate, Image& image, std::string& error)
{
    Colour inner, outer;
    if (!ReadColour(generate, "inner", inner, error) || !ReadColour(generate, "outer", outer, error))
        return false;
    // The defaults cover missing keys only. A present value of any type is returned as it stands,
    // so the checks below must come before the conversions.
    const Json center = generate.value("center", Json::array({0.5, 0.5}));
    const Json radius = generate.value("radius", Json(0.5));
    if (!center.is_array() || center.size() != 2 || !center[0].is_number() || !center[1].is_number())
    {
        error = "field generate.center: two numbers, u and v";
        return false;
    }
    if (!radius.is_number() || radius.get<float>() <= 0.0f)
    {
        error = "field generate.radius: a number above 0";
        return false;
    }
    const float cu = center[0].get<float>(), cv = center[1].get<float>(), r = radius.get<float>();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Distances are measured from pixel centres in units of the picture's width. Scaling
            // dv by height / width keeps the rings circular: in a 200 x 100 picture, the top edge
            // is 0.25 from the middle, not 0.5.
            const float du = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.GetWidth()) - cu;
            const float dv = ((static_cast<float>(y) + 0.5f) / static_cast<float>(image.GetHeight()) - cv) *
                             static_cast<float>(image.GetHeight()) / static_cast<float>(image.GetWidth());
            Store(image, x, y, inner, outer, std::sqrt(du * du + dv * dv) / r);
        }
    }
    return true;
}

bool Noise(const Json& generate, Image& image, std::string& error)
{
    Colour low, high;
    int cells = 0, octaves = 0, seed = 0;
    if (!ReadColour(generate, "low", low, error) || !ReadColour(generate, "high", high, error) ||
        !ReadCount(generate, "cells", 8, 1024, cells, error) ||
        !ReadCount(generate, "octaves", 4, kMaxOctaves, octaves, error) ||
        !ReadCount(generate, "seed", 1, 1 << 30, seed, error))
        return false;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Sampling at x / width, without a half-pixel offset, never reaches u = 1. That
            // position belongs to column 0 of the next repeat, so no column is doubled at the
            // seam.
            const float u = static_cast<float>(x) / static_cast<float>(image.GetWidth());
            const float v = static_cast<float>(y) / static_cast<float>(image.GetHeight());
            float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
            for (int octave = 0; octave < octaves; ++octave)
            {
                // Each octave doubles the cells and halves the weight. Since every period is a
                // whole number, each layer tiles and so does their sum; the changed seed gives
                // each layer its own lattice values.
                sum += ValueNoise(u, v, cells << octave, static_cast<uint32_t>(seed + octave)) * amplitude;
                total += amplitude;
                amplitude *= 0.5f;
            }
            // Dividing by the summed weights (1.875 for four octaves) brings the result back to 0
            // to 1.
            Store(image, x, y, low, high, sum / total);
        }
    }
    return true;
}

bool Checker(const Json& generate, Image& image, std::string& error)
{
    Colour a, b;
    int cells = 0;
    if (!ReadColour(generate, "a", a, error) || !ReadColour(generate, "b", b, error) ||
        !ReadCount(generate, "cells", 8, 1024, cells, error))
        return false;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Integer division spreads the squares over the whole picture even when the size is
            // not a multiple of cells: width 10 with 4 cells gives squares 3, 2, 3 and 2 pixels
            // wide.
            const int cx = x * cells / image.GetWidth();
            const int cy = y * cells / image.GetHeight();
            Store(image, x, y, a, b, (cx + cy) % 2 == 0 ? 0.0f : 1.0f);
        }
    }
    return true;
}
} // namespace

// Checks the description, allocates the image, then hands both to the drawing function for the
// kind, which validates its own keys before touching a pixel. The caller's image is replaced
// before the kind is known, so after a failure its contents are not a finished picture.
bool TextureGenerator::Generate(const Json& description, int width, int height, Image& image, std::string& error)
{
    // This must come first, because the value() calls in RadialGradient throw on JSON that is not
    // an object.
    if (!description.is_object())
    {
        error = "field generate: an object with a kind";
        return false;
    }
    image = Image(width, height, kTexFormatRGBA32);
    if (image.GetImageData() == nullptr)
    {
        error = "field size: the picture cannot be made at that size";
        return false;
    }
    const std::string kind = StringOf(description, "kind", "");
    if (kind == "linearGradient")
        return LinearGradient(description, image, error);
    if (kind == "radialGradient")
        return RadialGradient(description, image, error);
    if (kind == "noise")
        return Noise(description, image, error);
    if (kind == "checker")
        return Checker(description, image, error);
    error = "field generate.kind: " + kind + " is not linearGradient, radialGradient, noise or checker";
    return false;
}
