// Loading an image from memory into a texture: JPEG first, PNG second, a placeholder
// when neither accepts the bytes. Also the size limit and target preparation that both
// decoders share.
#pragma once

#include "Runtime/Graphics/ImageDecodeTarget.h"

#include <cstddef>
#include <cstdint>

// Images come from downloads: a decoder refuses a declared width or height above this
// before anything is sized, whatever the target would accept.
constexpr int kMaxDecodedImageSize = 8192;

// compress is the script's request for a compressed texture; this device has no run-time
// texture compression, so the image always stays uncompressed. True also for the placeholder.
bool LoadImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* bytes, size_t size, bool compress);

// The 8 x 8 RGB24 question mark shown when an image cannot be decoded (row 0 at the bottom).
const uint8_t* GetPlaceholderImagePixels();

// Logs and returns false when the declared size is 0 or beyond kMaxDecodedImageSize.
bool CheckDecodedImageSize(const char* codec, uint64_t width, uint64_t height);

// Resizes the texture when its size or format differ (keeping its mip-map flag) and
// returns a view of image 0, level 0 that is checked to hold width x height pixels of
// that format.
bool PrepareDecodeTarget(ImageDecodeTarget& texture, int width, int height, TextureFormat format,
                         ImageReference& image);
