// What the image codecs decode into: the texture's side of loading an image from memory.
// Texture2D provides it; the operations are named and behave as the texture's own.
#pragma once

#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/TextureFormat.h"

class ImageDecodeTarget
{
public:
    virtual ~ImageDecodeTarget() = default;

    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual TextureFormat GetTextureFormat() const = 0;
    virtual bool HasMipMap() const = 0;

    // Gives the texture images of that size and format; bit 0 of flags asks for mip maps.
    // False (with the texture unchanged) when the size or format is refused.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) = 0;
    // One level of one image as a view of the texture's pixels; false when there are none.
    virtual bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) = 0;
    // Rebuilds mip maps and hands the new pixels on (upload), after a successful load.
    virtual void UpdateImageData() = 0;
};
