// Cube maps: face checks and the cube upload.
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Checks the face size of a cube map, then lets Texture2D store the six faces as its images.
// UploadTexture hands them to the device in one call when cube maps, a device and pixels are
// present.
bool IsPowerOfTwoSide(int n)
{
    // A power of two shares no bit with its predecessor: 64 & 63 is 0, but 48 & 47 is 32. Zero
    // would pass that test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(BaseAllocator* allocator, ObjectCreationMode mode) : Texture2D(allocator, mode)
{
}

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int)
{
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height))
    {
        ErrorString("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorString("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    SetDirty();
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount);
}

void Cubemap::UploadTexture(int, bool)
{
    if (!GetGraphicsCaps().hasCubeMaps || !IsGfxDevice() || !HasPixels())
        return;
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kFaceCount)
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    GetGfxDevice().UploadTextureCube(GetTextureID(), GetRawImageData(0), GetCompleteImageSize(), GetGLWidth(),
                                     GetTextureFormat(), CountUploadMipmaps());
    // The wrap mode must be set before ApplySettings, which would otherwise apply the old one.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    MarkUploaded();
}

void Cubemap::Apply(bool updateMipMaps)
{
    if (updateMipMaps)
        UpdateImageData();
    else
        UpdateImageDataKeepMipMaps();
}
