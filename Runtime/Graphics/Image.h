// An image that owns its pixels: an ImageReference over a buffer it allocated.
#pragma once

#include "Runtime/Graphics/ImageReference.h"

#include <cstdint>
#include <memory>

class Image : public ImageReference
{
public:
    Image() = default;
    // Row bytes = width x bytes per pixel. Pixels are allocated (with one pixel of slack)
    // only when the reference would be valid and the size fits; otherwise they stay null.
    Image(int width, int height, TextureFormat format);

    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Converts (and with mode 2 scales) the pixels into a new buffer of that size and
    // format when any of the three differs.
    void Reformat(int width, int height, TextureFormat format, int mode);

private:
    std::unique_ptr<uint8_t[]> m_Storage;
};
