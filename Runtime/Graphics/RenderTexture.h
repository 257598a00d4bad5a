// A texture that cameras and image filters draw into: its size and formats, the colour and depth
// surfaces the device makes for it, the one active render target and the global on/off switch.
#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/LinkedList.h"

struct RenderTextureGLES;

// Depth buffer of a render texture.
enum RenderTextureDepthFormat : int
{
    kRenderTextureDepthNone = 0,
    kRenderTextureDepth16 = 1,
    kRenderTextureDepth24 = 2,
};

class RenderTexture : public Texture
{
    VORIX_OBJECT_CLASS(RenderTexture, Texture)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // Bit 0 of SetActive's flags: keep the viewport as it is.
    enum : int
    {
        kActivateKeepViewport = 1,
    };

    RenderTexture(BaseAllocator* allocator, ObjectCreationMode mode);
    ~RenderTexture() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    int GetDimension() const override;
    // A render texture has no image in memory.
    bool ExtractImage(ImageReference& /*destination*/, int /*imageIndex*/) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    // The surfaces' contents are lost with the device's textures; nothing to reload.
    void ReloadToDevice() override {}

    // The device supports render textures and the global switch is on.
    static bool IsEnabled();
    // Turning off makes the screen active and releases every render texture first.
    static void SetEnabled(bool enabled);
    // The screen becomes the target and every render texture releases its surfaces (level load).
    static void ReleaseAll();

    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }

    // Makes the texture (face of a cube map, or -1) the render target; null is the screen. A
    // texture without surfaces is created first and replaced by the screen when that fails.
    // False when the device target did not change.
    static bool SetActive(RenderTexture* texture, int face = -1, int flags = 0);
    static RenderTexture* GetActive();
    // Copies a rectangle of the current target into the texture, clipped to its size.
    void GrabPixels(int x, int y, int width, int height);
    // Binds the texture to that global texture property and resets the property's transform.
    void SetGlobalShaderProperty(int propertyNameID);

    // Setters refused (logged, unchanged) while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int depthFormat);
    void SetColorFormat(int colorFormat);
    void SetMipMap(bool mipMap);
    void SetCubemap(bool cubemap);
    // Never refused: a created texture is made again with the new flag.
    void SetPowerOfTwo(bool powerOfTwo);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool IsCubemap() const { return m_IsCubemap; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }

    RenderTextureGLES* GetColorSurface() const { return m_ColorSurface; }
    RenderTextureGLES* GetDepthSurface() const { return m_DepthSurface; }
    unsigned GetSecondaryTextureID() const { return m_SecondaryTexID; }

private:
    void DestroySurfaces();
    bool CheckCreateSize();
    void UpdateTexelSize();
    bool RefuseWhileCreated(const char* message) const;
    void JoinTextureList();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_DepthFormat = kRenderTextureDepth24;
    int32_t m_ColorFormat = 0;
    bool m_IsPowerOfTwo = false;
    bool m_IsCubemap = false;
    bool m_MipMap = false;

    unsigned m_SecondaryTexID = 0;
    RenderTextureGLES* m_ColorSurface = nullptr;
    RenderTextureGLES* m_DepthSurface = nullptr;
    int m_ColorBytes = 0;
    int m_DepthBytes = 0;
    bool m_UsesSecondaryTexture = false;
    ListNode<RenderTexture> m_TextureListNode{this};
};
