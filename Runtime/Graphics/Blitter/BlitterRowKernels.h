// The blitter's row kernels, chosen once per blit by their lookup key. Each returns null
// when the family has no member for the key (a layout of 0 or more than 4 bytes, a
// canonical pair without a fixed kernel).
#pragma once

#include "Runtime/Graphics/Blitter/BlitterContext.h"
#include "Runtime/Graphics/Blitter/PixelFormat.h"

#include <cstdint>

// Same layout, nearest-neighbour scaling: whole pixels copied.
BlitterRowKernel GetSameLayoutStretchKernel(int bytesPerPixel);

// General conversion through the context's descriptors and fill word; mode is
// kBlitterModeConvert (direct) or kBlitterModeConvertStretch.
BlitterRowKernel GetConversionKernel(int mode, int sourceBytes, int destinationBytes);
BlitterRowKernel GetIntensityConversionKernel(int mode, int sourceBytes, int destinationBytes);

// Conversion between two distinct canonical layouts with constant shifts (the 8-bit
// intensity layout has none).
BlitterRowKernel GetFixedConversionKernel(int mode, CanonicalLayout source, CanonicalLayout destination);

// Bilinear filtering of one layout through the context's eight-bit descriptors.
BlitterRowKernel GetBilinearKernel(int bytesPerPixel);
BlitterRowKernel GetIntensityBilinearKernel(int bytesPerPixel);
// Bilinear filtering at each channel's own width: RGB565, RGB888, ARGB1555, ARGB4444, ARGB8888.
BlitterRowKernel GetFixedBilinearKernel(CanonicalLayout layout);

// Each pixel of the row becomes value | (pixel & keepMask).
using BlitterClearKernel = void (*)(void* row, int32_t count, uint32_t value, uint32_t keepMask);
BlitterClearKernel GetClearKernel(int bytesPerPixel);
