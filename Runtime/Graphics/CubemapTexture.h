// Cube maps: a Texture2D holding six square power-of-two faces as its images. This device has
// no cube-map textures, so a cube map stays a CPU-side image that scripts read and write.
#pragma once

#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    VORIX_OBJECT_CLASS(Cubemap, Texture2D)

public:
    static constexpr int kFaceCount = 6;

    Cubemap(BaseAllocator* allocator, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDimCube; }
    // Square power-of-two faces; the image count is always 6, whatever is passed.
    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) override;
    // Nothing without device cube maps (always the case here).
    void UploadTexture(int imageIndex, bool force) override;

    // The script's Apply: rebuilds the mip chains of all faces first when asked.
    void Apply(bool updateMipMaps);
};
