// A Texture2D as the target of the image decoders (loading an image from memory into it).
#pragma once

#include "Runtime/Graphics/ImageDecodeTarget.h"
#include "Runtime/Graphics/Texture2D.h"

// Lets an image decoder fill a Texture2D through the ImageDecodeTarget interface by forwarding its
// calls to the wrapped texture. InitTexture allocates pixels without initialising them, so it must
// succeed before a decoder writes through GetImageReference; UpdateImageData then rebuilds the mip
// chain and uploads.
class Texture2DDecodeTarget : public ImageDecodeTarget
{
public:
    explicit Texture2DDecodeTarget(Texture2D& texture) : m_Texture(texture) {}

    int GetDataWidth() const override { return m_Texture.GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture.GetDataHeight(); }
    TextureFormat GetTextureFormat() const override { return m_Texture.GetTextureFormat(); }
    bool HasMipMap() const override { return m_Texture.HasMipMap(); }
    bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount) override
    {
        return m_Texture.InitTexture(width, height, format, flags, imageCount);
    }
    bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        return m_Texture.GetImageReference(image, imageIndex, mipLevel);
    }
    void UpdateImageData() override { m_Texture.UpdateImageData(); }

private:
    // Held by reference and not owned, so the texture must outlive this adapter.
    Texture2D& m_Texture;
};
