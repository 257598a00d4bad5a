// The built-in textures: their fill rules, creation, publication and the default-texture table.
#include "Runtime/Shaders/BuiltinTextures.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <cstring>

namespace
{
// Makes small textures in code and hands them out by property name, by getter or by texture
// dimension. CreateBuiltinTextures drives it all: each texture is produced hidden, filled pixel by
// pixel through a fill rule and uploaded, then published in the global property sheet, kept in the
// shared set, or entered by device id in the default table. The getters only read that state, so
// they give null or 0 until creation has run.
enum
{
    kDefaultTextureTableSize = 6,
    // Dimensions count from 1, so entry 6 is the last slot of the table, at array index 5.
    kBlackTextureEntry = 6,
    kBuiltinHideFlags = kHideAndDontSave
};

// Holds just the textures that have a getter of their own; the others are reached through the
// property sheet or the default table.
struct BuiltinTextureSet
{
    Texture2D* white = nullptr;
    Texture2D* haloFalloff = nullptr;
    Texture2D* attenuation = nullptr;
    bool created = false;
};

BuiltinTextureSet& Builtins()
{
    static BuiltinTextureSet set;
    return set;
}

unsigned* DefaultTextureTable()
{
    static unsigned table[kDefaultTextureTableSize] = {};
    return table;
}

// A fill rule is a bare function pointer and cannot carry a colour, so the colour is part of the
// instantiation. It writes four bytes per pixel and must not be used with a narrower format.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A> void FillConstant(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

// The column number becomes the value of all four bytes, so a width of 256 gives each value from 0
// to 255 once.
void FillGreyscaleRamp(uint8_t* pixel, int x, int, int, int)
{
    std::memset(pixel, x, 4);
}

// Falls with the squared distance from the centre. In the 64 x 64 image, (32, 32) gives 255, (48,
// 32) has r2 = 0.25 and gives 191, and (0, 32) gives 0. Both sides must be at least 2, or the half
// sizes become 0 and are divided by.
void FillHaloFalloff(uint8_t* pixel, int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float dx = float(x - halfWidth) / float(halfWidth);
    const float dy = float(y - halfHeight) / float(halfHeight);
    const float r2 = dx * dx + dy * dy;
    *pixel = r2 > 1.0f ? 0 : static_cast<uint8_t>(std::floor(0.5f + (1.0f - r2) * 255.0f));
}

// The light attenuation curve 1 / (1 + 25 t), faded linearly to 0 from t = 0.64 to 1.
float Attenuation(int x, int width)
{
    const float t = float(x) / float(width);
    if (t > 1.0f)
        return 0.0f;
    // At t = 1 the bare curve is still 1/26, about 10 of 255, so the fade is what brings the far
    // end down to nothing. It starts with a factor of 1 at 0.64, which avoids a step. For x = 768
    // of 1024, t = 0.75 gives 0.0506 * 0.694 = 0.035, stored as 9.
    float a = 1.0f / (1.0f + 25.0f * t);
    if (t >= 0.64f)
        a *= 1.0f - (t - 0.64f) / 0.36f;
    return a;
}

void FillAttenuation8(uint8_t* pixel, int x, int, int width, int)
{
    *pixel = static_cast<uint8_t>(std::floor(0.5f + Attenuation(x, width) * 255.0f));
}

// Clamping keeps filtering at one edge from blending in texels of the opposite edge, which would
// spoil a ramp or falloff.
Texture2D* CreateClampedTexture(int width, int height, int format, BuiltinTextureFillRule fill)
{
    Texture2D* texture = CreateBuiltinTexture(width, height, format, fill);
    texture->SetWrapMode(kTexWrapClamp);
    return texture;
}

// Publishes the texture under each name as a global texture property.
void Publish(Texture2D* texture, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        GetGlobalPropertySheet().SetTexture(FastPropertyName(name).index, texture);
}
} // namespace

Texture2D* CreateBuiltinTexture(int width, int height, int format, BuiltinTextureFillRule fill)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(width, height, static_cast<TextureFormat>(format), 0, 1);
    uint8_t* pixels = texture->GetRawImageData(0);
    const int pixelBytes = GetBytesFromTextureFormat(static_cast<TextureFormat>(format));
    for (int y = 0; y < height; ++y)
    {
        // The offset is computed in size_t from the row-major position; pixelBytes must match what
        // the fill rule writes.
        for (int x = 0; x < width; ++x)
            fill(pixels + (static_cast<size_t>(y) * width + x) * pixelBytes, x, y, width, height);
    }
    // The rules write only to the image in memory, so the upload has to follow the loops.
    texture->UpdateImageData();
    return texture;
}

namespace
{
// A hidden one-texel texture of a derived class (all images grey), made like the 2D ones.
template <class T> T* CreateGreyDefault(int imageCount)
{
    auto* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->InitTexture(1, 1, kTexFormatRGBA32, 0, imageCount);
    // One RGBA32 texel is four bytes, so each memset covers a whole image. Uploading is left to
    // the caller.
    for (int image = 0; image < texture->GetImageCount(); ++image)
        std::memset(texture->GetRawImageData(image), 128, 4);
    return texture;
}
} // namespace

void CreateBuiltinTextures()
{
    BuiltinTextureSet& set = Builtins();
    if (set.created)
        return;
    // Set before any work, so a call made while the textures are being created also returns at
    // once.
    set.created = true;

    Publish(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillConstant<0, 127, 0, 127>), {"bump"});
    set.white = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillConstant<255, 255, 255, 255>);
    Publish(set.white, {"white"});
    Texture2D* black = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillConstant<0, 0, 0, 0>);
    // One texture serves four names, so the two lightmap properties read as zero, alpha included,
    // until something else is set for them.
    Publish(black, {"black", "lightmap", "vorix_Lightmap", "vorix_LightmapInd"});
    SetDefaultTextureForDimension(kBlackTextureEntry, black->GetTextureID());
    Publish(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillConstant<255, 0, 0, 0>), {"red"});
    Publish(CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillConstant<127, 127, 127, 127>), {"gray", "grey"});
    Publish(CreateClampedTexture(256, 2, kTexFormatRGBA32, FillGreyscaleRamp), {"greyscaleRamp", "grayscaleRamp"});

    set.haloFalloff = CreateClampedTexture(64, 64, kTexFormatAlpha8, FillHaloFalloff);
    // The 16-bit variant of the ramp needs a 16-bit texture format, which this device lacks.
    set.attenuation = CreateClampedTexture(1024, 1, kTexFormatAlpha8, FillAttenuation8);

    Texture2D* default2D = CreateBuiltinTexture(16, 16, kTexFormatRGBA32, FillConstant<128, 128, 128, 128>);
    SetDefaultTextureForDimension(kTexDim2D, default2D->GetTextureID());
    // The same 2D texture also stands in where the dimension is not specified.
    SetDefaultTextureForDimension(kTexDimAny, default2D->GetTextureID());
    // 3D and cube-map defaults exist only where the device has those texture kinds; this
    // device has neither, so their entries stay 0.
    if (GetGraphicsCaps().has3DTextures)
    {
        Texture3D* default3D = CreateGreyDefault<Texture3D>(1);
        default3D->UpdateImageData();
        SetDefaultTextureForDimension(kTexDim3D, default3D->GetTextureID());
    }
    if (GetGraphicsCaps().hasCubeMaps)
    {
        Cubemap* defaultCube = CreateGreyDefault<Cubemap>(Cubemap::kFaceCount);
        defaultCube->SetWrapMode(kTexWrapClamp);
        defaultCube->UpdateImageData();
        SetDefaultTextureForDimension(kTexDimCube, defaultCube->GetTextureID());
    }
}

Texture2D* GetWhiteTexture()
{
    return Builtins().white;
}

Texture2D* GetHaloFalloffTexture()
{
    return Builtins().haloFalloff;
}

Texture2D* GetAttenuationTexture()
{
    return Builtins().attenuation;
}

unsigned GetDefaultTextureForDimension(int dimension)
{
    // Rejects 0 and anything above 6 before the shift to a zero-based index; an entry that was
    // never set also reads as 0.
    if (dimension < 1 || dimension > kDefaultTextureTableSize)
        return 0;
    return DefaultTextureTable()[dimension - 1];
}

unsigned GetBlackTextureID()
{
    return GetDefaultTextureForDimension(kBlackTextureEntry);
}

void SetDefaultTextureForDimension(int dimension, unsigned textureID)
{
    if (dimension >= 1 && dimension <= kDefaultTextureTableSize)
        DefaultTextureTable()[dimension - 1] = textureID;
}
