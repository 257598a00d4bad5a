// 3D textures: size checks and the 3D upload.
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Restricts 3D textures to power-of-two sides and sends all depth slices to the device in one
// call, starting at slice 0.
bool IsPowerOfTwoSide(int n)
{
    // A power of two has a single set bit: 8 & 7 is 0, but 6 & 5 is 4.
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

Texture3D::Texture3D(BaseAllocator* allocator, ObjectCreationMode mode) : Texture2D(allocator, mode)
{
}

bool Texture3D::InitTexture(int width, int height, TextureFormat format, int flags, int depth)
{
    // Checked before the base call, so a refused size leaves the present images untouched.
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height) || !IsPowerOfTwoSide(depth))
    {
        ErrorString("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, height, format, flags, depth);
}

void Texture3D::UploadTexture(int, bool force)
{
    if (!IsGfxDevice() || !HasPixels())
        return;
    GetGfxDevice().UploadTexture3D(GetTextureID(), GetRawImageData(0), GetGLWidth(), GetGLHeight(), GetDepth(),
                                   GetTextureFormat(), CountMipmaps3D(), force);
    ApplySettings();
    // The base class upload is bypassed, so the uploaded flag has to be set here.
    MarkUploaded();
}

int Texture3D::CountMipmaps3D() const
{
    return HasMipMap() ? CalculateMipMapCount(GetGLWidth(), GetGLHeight(), GetDepth()) : 1;
}
