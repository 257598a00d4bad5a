// The state of one blit (channel descriptors, fill word, both layouts, the chosen row
// kernel) and the per-row job handed to that kernel.
#pragma once

#include "Runtime/Graphics/Blitter/ChannelDescriptor.h"
#include "Runtime/Graphics/Blitter/PixelFormat.h"

#include <cstdint>

// Kernel modes: which family of row kernels a blit uses.
enum BlitterKernelMode : int
{
    kBlitterModeStretch = 1,        // same layout, nearest-neighbour scaling
    kBlitterModeConvert = 2,        // different layouts, no scaling
    kBlitterModeConvertStretch = 3, // different layouts, nearest-neighbour scaling
    kBlitterModeBilinear = 5,       // same layout, bilinear scaling
};

struct BlitterJob
{
    void* destination = nullptr;
    const void* source = nullptr;
    // Bilinear kernels only: the row below the source row (the source row itself at the last row).
    const void* nextSource = nullptr;
    int32_t count = 0;
    // 16.16 fixed point, in source pixels.
    uint32_t xStart = 0;
    uint32_t xStep = 0;
    // Bilinear kernels only: the low 16 bits of the source y.
    uint32_t yFraction = 0;
};

struct BlitterContext;
using BlitterRowKernel = void (*)(const BlitterContext& context, const BlitterJob& job);

struct BlitterContext
{
    ChannelDescriptor red;
    ChannelDescriptor green;
    ChannelDescriptor blue;
    ChannelDescriptor alpha;
    ChannelDescriptor intensity;
    // ORed into every converted pixel: the destination's alpha when the source has none.
    uint32_t fill = 0;
    PixelFormat destinationFormat;
    PixelFormat sourceFormat;
    int mode = 0;
    BlitterRowKernel kernel = nullptr;
};
