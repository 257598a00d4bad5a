// The two-dimensional image asset: one or more images with optional mip chains in a texture
// format, their power-of-two device copies, upload (also queued from the loading thread),
// reload when the master texture limit changes, the serialized form and CPU pixel access.
#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

class ImageReference;

class Texture2D : public Texture
{
    VORIX_OBJECT_CLASS(Texture2D, Texture)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // Flag bits of InitTexture.
    enum : int
    {
        kMipMapFlag = 1,
    };

    Texture2D(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Texture2D() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // Loading thread: joins the upload queue.
    void ThreadAwake() override;
    void Reset() override;

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageReference& destination, int imageIndex) const override
    {
        return ExtractImage(destination, true, imageIndex);
    }
    int GetDataWidth() const override { return m_Image.width; }
    int GetDataHeight() const override { return m_Image.height; }
    unsigned GetTextureID() const override { return m_PaddedUploaded ? m_PaddedTexID : m_TexID; }
    int GetGLWidth() const override { return m_Scaled.width; }
    int GetGLHeight() const override { return m_Scaled.height; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToDevice() override;

    virtual void UploadTexture(int imageIndex, bool force);
    virtual TextureFormat GetTextureFormat() const { return m_Image.format; }
    // Refused (false, logged) for sizes above 10000 or below 0 and invalid formats; the
    // pixels are allocated but not initialised.
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount);
    // Rebuilds the mip chain, then as UpdateImageDataKeepMipMaps.
    virtual void UpdateImageData();
    // Rebuilds the device copies, uploads and sets the dirty flag.
    virtual void UpdateImageDataKeepMipMaps();

    // One level of one image; false without pixels or for a compressed format.
    bool GetImageReference(ImageReference* destination, int imageIndex, int mipLevel) const;
    int CountMipmaps() const;
    // Levels of the scaled copy's chain: what is uploaded.
    int CountUploadMipmaps() const;
    void RebuildMipMap();
    // Copies an image into a destination of any size: scaled bilinearly, or (scale off) at
    // the top-left with the edges repeated.
    bool ExtractImage(ImageReference& destination, bool scale, int imageIndex) const;
    // Nothing on this platform.
    void Compress(bool /*highQuality*/) {}
    // Frees the pixels and deletes the device textures that were uploaded.
    void DestroyTexture();

    // Main thread: uploads what the loading thread queued.
    static void UploadQueuedTextures();

    // CPU pixel access on the texture's own image (never uploads).
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex = 0) const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                   int imageIndex = 0);
    // Reads a rectangle of the current render target into image imageIndex at (destinationX,
    // destinationY); flip turns the whole level upside down afterwards.
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destinationX, int destinationY, bool flip,
                    bool rebuildMipMaps);
    // The pixels are not kept.
    bool Resize(int width, int height, TextureFormat format, bool mipMaps);

    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    // Pixels made at run time (the dynamic font's texture): reloading is skipped.
    void SetNotReloadable(bool notReloadable) { m_NotReloadable = notReloadable; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    bool HasPixels() const { return m_Image.pixels != nullptr; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_Image.bytesPerImage; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    unsigned GetPaddedTextureID() const { return m_PaddedTexID; }
    // Image imageIndex, level 0, of the texture's own pixels (null without pixels).
    uint8_t* GetRawImageData(int imageIndex = 0) const;

protected:
    // For the cube-map and 3D uploads, which go through their own device calls.
    void MarkUploaded() { m_Uploaded = true; }

private:
    struct FreeDeleter
    {
        void operator()(uint8_t* pixels) const { std::free(pixels); }
    };
    using PixelStorage = std::unique_ptr<uint8_t, FreeDeleter>;

    // One image set: the texture's own, the scaled device copy or the padded device copy.
    struct ImageRecord
    {
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        TextureFormat format = kTexFormatARGB32;
        int bytesPerImage = 0;
    };

    int BytesPerImage(int width, int height, TextureFormat format) const;
    // Reading: bounds the image count by the images the stored byte count begins.
    void KeepStoredImages(int32_t byteCount);
    // imageCount x bytes per image plus one pixel of slack; 0 when it does not fit.
    size_t StorageBytes(const ImageRecord& record) const;
    void SetupUploadImages();
    void RebuildUploadImages();
    void DeleteImageData();
    void UploadImageRecord(const ImageRecord& record, unsigned textureID, bool uploadFlag);
    void ApplySettingsToDevice();
    // The texture's own 4x4 block holding (x, y) of image 0, level 0, decoded to colours.
    bool ReadCompressedBlockPixels(int x, int y, int width, int height, ColorRGBAf* colors, int imageIndex) const;
    template <class TransferFunction> void TransferImageData(TransferFunction& transfer);

    ImageRecord m_Image;
    ImageRecord m_Scaled;
    ImageRecord m_Padded;
    PixelStorage m_ImageStorage;
    PixelStorage m_ScaledStorage;
    PixelStorage m_PaddedStorage;
    unsigned m_PaddedTexID = 0;
    bool m_ReadAllowed = true;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = kTexDim2D;
    int32_t m_LightmapFormat = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_NotReloadable = false;
};

// Wraps (repeat, mode 0) or clamps (any other mode) a pixel coordinate into 0..size-1.
int TextureWrapCoordinate(int coordinate, int size, int wrapMode);
ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t);
// The smallest level of a w x h chain that is still at least the target size.
int ChooseMipForSize(int width, int height, int targetWidth, int targetHeight);
