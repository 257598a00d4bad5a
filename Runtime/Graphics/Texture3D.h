// 3D textures: a Texture2D whose images are the depth slices. This device has no 3D textures,
// so the upload only reports that and the slices stay CPU-side.
#pragma once

#include "Runtime/Graphics/Texture2D.h"

class Texture3D : public Texture2D
{
    VORIX_OBJECT_CLASS(Texture3D, Texture2D)

public:
    Texture3D(BaseAllocator* allocator, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDim3D; }
    // Width, height and depth must be powers of two; the depth is the image count.
    bool InitTexture(int width, int height, TextureFormat format, int flags, int depth) override;
    void UploadTexture(int imageIndex, bool force) override;

    int GetDepth() const { return GetImageCount(); }
    // The levels of a chain that halves all three sides; 1 without mip maps.
    int CountMipmaps3D() const;
};
