// JPEG decoding from memory into a texture, over libjpeg.
#pragma once

#include "Runtime/Graphics/ImageDecodeTarget.h"

#include <cstddef>
#include <cstdint>

// Decodes colour and grayscale JPEGs into an RGB24 image whose last row is the top of the
// picture. Data that ends early is completed with an end-of-image marker: the library
// then finishes a partial picture or fails.
bool DecodeJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size);
