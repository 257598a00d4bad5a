// A texture stand-in for the codec tests: an Image with a mip-map flag, the size limit of a
// texture and counters of what the loader did.
#pragma once

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecodeTarget.h"

// Holds the decoded picture in a plain Image, so a test can read the pixels back afterwards.
// InitTexture makes the Image and takes the mip-map flag from bit 0 of its flags; until it has
// produced pixels, GetImageReference fails. The two public counters record calls and are never
// reset, so a target used for two loads adds them up.
class ImageDecodeTestTarget : public ImageDecodeTarget
{
public:
    explicit ImageDecodeTestTarget(int maxSize = 10000) : m_MaxSize(maxSize) {}

    int GetDataWidth() const override { return m_Image.GetWidth(); }
    int GetDataHeight() const override { return m_Image.GetHeight(); }
    TextureFormat GetTextureFormat() const override { return m_Image.GetFormat(); }
    bool HasMipMap() const override { return m_MipMap; }

    bool InitTexture(int width, int height, TextureFormat format, int flags, int /*imageCount*/) override
    {
        // Counted before the size check, so a refused size still raises initCount, and 0 means no
        // size was ever asked for.
        ++initCount;
        if (width < 0 || width > m_MaxSize || height < 0 || height > m_MaxSize)
            return false;
        m_Image = Image(width, height, format);
        m_MipMap = (flags & 1) != 0;
        return true;
    }
    bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        if (imageIndex != 0 || mipLevel != 0 || m_Image.GetImageData() == nullptr)
            return false;
        *image = m_Image;
        return true;
    }
    void UpdateImageData() override { ++updateCount; }

    void SetMipMap(bool mipMap) { m_MipMap = mipMap; }
    const Image& GetImage() const { return m_Image; }

    int initCount = 0;
    int updateCount = 0;

private:
    Image m_Image;
    bool m_MipMap = false;
    int m_MaxSize;
};
