// Compression of RGBA32 pixels into ETC1 blocks (the device's RGB 4-bit-per-pixel format) for
// the data builder: each 4x4 block tries both splits into two halves and both colour modes and
// keeps the encoding with the smallest squared error. Alpha is dropped.
#pragma once

#include <cstdint>

class ImageReference;

class ETC1Encoder
{
public:
    static constexpr int kBlockBytes = 8;

    // Pixel (x, y) of the block is pixels[(y * 4 + x) * 4 .. + 2] (red, green, blue); y counts
    // rows in memory order. Writes the block's 8 bytes, high word first, big-endian.
    static void EncodeBlock(const uint8_t* pixels, uint8_t* destination);

    // Encodes an RGBA32 level into its blocks, block rows from the first image row; a level
    // smaller than a block fills the block by repeating its last column and row. The
    // destination holds ((width + 3) / 4) x ((height + 3) / 4) blocks.
    static void EncodeImage(const ImageReference& source, uint8_t* destination);
};
