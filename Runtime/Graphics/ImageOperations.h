// Operations on image buffers: conversion and scaling through the blitter, edge padding,
// flipping, clearing, mip-chain building, copies of compressed 4x4 blocks and the size
// check of decoded images.
#pragma once

#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

// Image blit modes.
enum ImageBlitMode : int
{
    kImageBlitConvert = 0,       // convert formats; the overlapping top-left rectangle is copied
    kImageBlitBilinearScale = 2, // convert and scale: bilinear for equal formats, nearest otherwise
};

void ImageBlit(const ImageReference& destination, const ImageReference& source, int mode);

// Repeats the last used pixel of each used row to its right and the last used row (so
// extended) into every row above it.
void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight);

void FlipImageY(const ImageReference& image);

// Flag 1 writes the colour channels, flag 2 alpha.
void ClearImage(const ImageReference& image, const ColorRGBA32& color, uint32_t channelFlags);

// Levels 1 .. CalculateMipMapCount - 1, each halved with bilinear filtering from the level
// above and stored right after it.
void CreateMipMaps(uint8_t* pixels, int width, int height, int depth, int bytesPerPixel, TextureFormat format);

// Copies rows of 4x4 blocks between levels of different sizes; with clear, the rest of
// the destination level becomes zero.
void CopyCompressedImageBlocks(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool clear);

// Each 8-byte DXT1 block becomes a 16-byte DXT5 block with an opaque alpha block.
void CopyDXT1BlocksAsDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                          int destinationWidth);

// False when 16 x width x height would not fit in a signed 32-bit integer (or either
// value is 0xFFFFFFFD or more).
bool IsImageSizeSafe(uint32_t width, uint32_t height);
