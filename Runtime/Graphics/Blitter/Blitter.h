// The pixel-format blitter: copies rectangles between surfaces, converting layouts and
// scaling on the way; clears selected channels; flips rows. It allocates nothing.
#pragma once

#include "Runtime/Graphics/Blitter/BlitterContext.h"
#include "Runtime/Graphics/Blitter/BlitterSurface.h"

#include <cstdint>

// Scale modes of Blitter::Blit.
enum BlitterScaleMode : int
{
    kBlitterScaleNone = 0,     // copy the common top-left rectangle
    kBlitterScaleNearest = 1,  // scale the whole source to the whole destination
    kBlitterScaleBilinear = 2, // as 1, filtered when both layouts are equal
};

// Channel flags of Blitter::Clear.
enum BlitterClearFlags : uint32_t
{
    kBlitterClearColor = 1, // red, green and blue, or intensity
    kBlitterClearAlpha = 2,
};

class Blitter
{
public:
    static void Blit(const BlitterSurface& destination, const BlitterSurface& source, int scaleMode);
    // colour is 0xAARRGGBB; channels not selected by flags keep their bits.
    static void Clear(const BlitterSurface& surface, uint32_t color, uint32_t flags);
    static void FlipVertical(const BlitterSurface& surface);

    static void SetupContext(BlitterContext& context, const PixelFormat& destinationFormat,
                             const PixelFormat& sourceFormat, int kernelMode);

    // Stores the low 24 bits of the value, least significant byte first.
    static void Write24(void* destination, uint32_t value)
    {
        uint8_t* p = static_cast<uint8_t*>(destination);
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }

private:
    static void CopyRows(const BlitterSurface& destination, const BlitterSurface& source);
    static void ConvertRows(const BlitterContext& context, const BlitterSurface& destination,
                            const BlitterSurface& source);
    static void ScaleRows(const BlitterContext& context, const BlitterSurface& destination,
                          const BlitterSurface& source);
    static void SetupConversion(BlitterContext& context, const PixelFormat& destinationFormat,
                                const PixelFormat& sourceFormat);
    static void SetupBilinear(BlitterContext& context, const PixelFormat& format);
};
