// PNG decoding from memory into a texture and PNG encoding of an image into memory, over libpng.
#pragma once

#include "Runtime/Graphics/ImageDecodeTarget.h"
#include "Runtime/Graphics/ImageReference.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes into an ARGB32 image whose last row is the top of the picture. Truncated or
// corrupt data and sizes beyond the decoding limit fail.
bool DecodePNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size);

// RGB24 and RGB565 images become RGB PNGs, every other convertible format RGBA; the last
// image row is the top of the PNG. False for an image without pixels or with float pixels.
bool EncodePNG(const ImageReference& image, std::vector<uint8_t>& bytes);
