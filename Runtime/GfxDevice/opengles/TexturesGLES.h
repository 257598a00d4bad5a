// The OpenGL ES side of textures: a texture format's GL formats, the upload of a mip chain
// (with format fallbacks, software ETC1 decoding and the skipped top levels) and the read-back
// of framebuffer pixels into an image.
#pragma once

#include "Runtime/Graphics/TextureFormat.h"

class ImageReference;

// The internal format, format and type of a texture format; -1 where GL has none, 0 for
// numbers outside the table.
void GetTextureFormatGLES(TextureFormat format, int& internalFormat, int& glFormat, int& glType);
// The format a texture is converted to when the device cannot take its own.
TextureFormat GetFallbackTextureFormatGLES(TextureFormat format);

// Uploads levels [0, mipCount) of the chain at pixels, leaving out the first
// masterTextureLimit levels (never the last one) and levels the device cannot hold.
// The upload flag is ignored on this platform.
void UploadTextureGLES(unsigned textureID, int dimension, const uint8_t* pixels, int width, int height,
                       TextureFormat format, int mipCount, bool uploadFlag, int masterTextureLimit);

// Reads the framebuffer rectangle into the image with its bottom-left corner at
// (destinationX, destinationY). False for image formats other than Alpha8, RGB24, RGBA32
// and ARGB32, and for a rectangle that does not fit in the image.
bool ReadPixelsIntoImageGLES(const ImageReference& image, int x, int y, int width, int height, int destinationX,
                             int destinationY);

// Sub-rectangle updates do nothing on this platform.
void UploadTextureSubData2DGLES(unsigned textureID, const uint8_t* pixels, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format);
