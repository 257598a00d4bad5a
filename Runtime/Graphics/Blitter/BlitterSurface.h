// A rectangle of pixels in memory as the blitter sees it; the pixels are not owned.
#pragma once

#include "Runtime/Graphics/Blitter/PixelFormat.h"

#include <cstdint>

struct BlitterSurface
{
    int32_t width = 0;
    int32_t height = 0;
    // Bytes from the start of one row to the start of the next.
    int32_t pitch = 0;
    PixelFormat format;
    void* pixels = nullptr;

    BlitterSurface() = default;
    BlitterSurface(int32_t width_, int32_t height_, int32_t pitch_, const PixelFormat& format_, void* pixels_)
        : width(width_), height(height_), pitch(pitch_), format(format_), pixels(pixels_)
    {
    }

    bool IsEmpty() const { return width <= 0 || height <= 0 || pixels == nullptr; }
};
