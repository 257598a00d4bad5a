// Software decoding of compressed texture levels. ETC1 is the only format decoded; every
// other compressed format passes through untouched (the device decodes DXT itself).
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Decodes the blocks of one level into 32-bit pixels (bytes R, G, B, 255) with a row
// stride of destinationWidth pixels. Only sourceSize bytes of the source are read: blocks
// the data does not cover decode as if their missing bytes were zero. Pixels outside
// destinationWidth x destinationHeight are not written, so a level whose size is not a
// multiple of 4 may decode into a buffer of exactly its size.
void DecompressTextureBlocks(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                             int destinationWidth, int destinationHeight, uint32_t* destination);

// Decodes one ETC1 block, read as two big-endian words, into the 4x4 pixels at (x, y).
void DecodeETC1Block(uint32_t high, uint32_t low, uint32_t* destination, int stride, int x, int y);
