// Internal calls of VorixEngine.Texture, Texture2D, Cubemap and RenderTexture: sampler
// settings, script-created textures, pixel access behind the readable and read-permission
// checks, image loading and PNG encoding, atlases, screen reads and render textures.
#include "Runtime/Export/TextureBindings.h"

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DDecodeTarget.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// Forwards script calls to the native texture objects behind the managed ones, with small helpers
// for the checks and conversions they share. A new Texture2D or Cubemap is produced, reset, given
// its image, tied to its managed object and only then awakened. Setting pixels of a Texture2D
// needs the readable check; handing its pixels back to a script also needs the read permission,
// and a failed check raises a managed exception before any pixel is touched. Reading the screen
// depends on one flag that all textures share and that other bindings can switch through the two
// functions after the namespace.
bool& ScreenReadAllowed()
{
    // A function-local static is set up on first use, so a call from another file's static
    // initialisation still finds true. Callers get a reference, which is how the setter changes
    // the flag.
    static bool allowed = true;
    return allowed;
}

// Element class for the colour arrays made here. ColorsOf views such arrays as ColorRGBAf, so the
// managed colour must keep the same size and field order as the native one.
MonoClass* ColorClass()
{
    return GetMonoManagerPtr()->GetCommonClasses().color;
}

// Scripts may touch the pixels only of textures that keep them in memory.
void CheckReadable(const Texture2D& texture)
{
    if (!texture.IsReadable())
        RaiseVorixException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
}

// Separate from the readable check: a texture can keep its pixels in memory and still not be open
// to scripts. Only functions that give pixel data back to the script call it.
void CheckReadAllowed(const Texture2D& texture)
{
    if (!texture.GetReadAllowed())
        RaiseSecurityException("No read access to the texture data: %s", texture.GetName());
}

// For calls that write or upload pixels. They need the pixels in memory but reveal nothing to the
// script, so the read permission isn't asked for.
Texture2D& ReadableTexture(MonoObject* self)
{
    Texture2D& texture = *ScriptObjectTo<Texture2D>(self);
    CheckReadable(texture);
    return texture;
}

// For calls that return pixels. The readable check runs first, so a texture failing both raises
// the readable error and not the security one.
Texture2D& ReadableAndAllowedTexture(MonoObject* self)
{
    Texture2D& texture = ReadableTexture(self);
    CheckReadAllowed(texture);
    return texture;
}

// Width x height colours, or null when the count does not fit an int.
MonoArray* NewColorArray(int width, int height)
{
    // A negative side counts as zero and gives an empty array. The product is taken in 64 bits
    // because 32 would overflow before the test below: 46340 x 46340 is 2147395600 and fits, while
    // 46341 x 46341 is 2147488281 and gives null.
    const int64_t count = width < 0 || height < 0 ? 0 : int64_t{width} * height;
    if (count > INT_MAX)
        return nullptr;
    return mono_array_new(mono_domain_get(), ColorClass(), static_cast<uintptr_t>(count));
}

// Points at the first element inside the managed array, not at a copy, so what is written through
// it is what the script sees. A null array gives a null pointer, matching the length 0 from
// LengthOf.
ColorRGBAf* ColorsOf(MonoArray* colors)
{
    return colors != nullptr ? reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(colors, sizeof(ColorRGBAf), 0))
                             : nullptr;
}

int LengthOf(MonoArray* array)
{
    return array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
}

// Side of a cube-map face at a mip level; never below 1.
int CubemapMipSize(const Cubemap& cubemap, int mipLevel)
{
    // Shifting an int by a negative count or by 32 and more is undefined, so such levels are
    // answered before the shift.
    if (mipLevel < 0 || mipLevel >= 31)
        return 1;
    // A face of 128 is 16 at level 3. At level 9 the shift gives 0, which is raised to 1.
    return std::max(1, cubemap.GetDataWidth() >> mipLevel);
}

// Formats that Texture2D creation refuses. The PVRTC test is a range, so it holds only while those
// enumerators stay next to each other, from RGB2 up to RGBA4.
bool IsScriptCompressedFormat(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5 ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4) || format == kTexFormatETC_RGB4;
}

// The script-creation order: construct, new instance ID, reset; the caller initialises the image.
template <class T> T* NewScriptTexture()
{
    // Produce returns the base object type; the cast is sound because the class ID comes from the
    // same T.
    auto* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    if (texture != nullptr)
        texture->Reset();
    return texture;
}

// Last step of creation for both Texture2D and Cubemap. A texture that couldn't be produced and
// one whose image failed to initialise end in the same exception, and the managed object is left
// without a native one.
void BindCreatedTexture(MonoObject* managed, Texture2D* texture, bool initialised)
{
    if (texture == nullptr || !initialised)
    {
        // Destroyed before raising, since the raise leaves this function and nothing else holds
        // the half-made texture yet. The lines after the block rely on that exit when they
        // dereference the pointer.
        DestroyObjectNow(texture);
        RaiseVorixException("Failed to create texture because of invalid parameters.");
    }
    // The wrapper is attached before the awake call, so the texture already has its managed object
    // when it wakes.
    AttachManagedWrapper(managed, *texture);
    texture->PostLoadAwake(kAwakeCreatedFromCode);
}

// Depth buffer bits of the script API to a depth format and back.
int DepthBitsToDepthFormat(int bits)
{
    return static_cast<int>(DepthBitsToFormat(bits));
}

// Any format other than the 16 and 24 bit ones reads back as 0. The script therefore sees the bits
// of the stored format, which need not be the number it once set.
int DepthFormatToDepthBits(int format)
{
    if (format == kRenderTextureDepth16)
        return 16;
    return format == kRenderTextureDepth24 ? 24 : 0;
}

RenderTexture& RenderTextureOf(MonoObject* self)
{
    return *ScriptObjectTo<RenderTexture>(self);
}
} // namespace

bool IsScriptScreenReadAllowed()
{
    return ScreenReadAllowed();
}

void SetScriptScreenReadAllowed(bool allowed)
{
    ScreenReadAllowed() = allowed;
}

// ---------------------------------------------------------------------------------------------
// Texture

int32_t Texture_Internal_GetWidth(MonoObject* texture)
{
    return ScriptObjectTo<Texture>(texture)->GetDataWidth();
}

int32_t Texture_Internal_GetHeight(MonoObject* texture)
{
    return ScriptObjectTo<Texture>(texture)->GetDataHeight();
}

int32_t Texture_get_filterMode(MonoObject* self)
{
    return ScriptObjectTo<Texture>(self)->GetFilterMode();
}

void Texture_set_filterMode(MonoObject* self, int32_t value)
{
    ScriptObjectTo<Texture>(self)->SetFilterMode(value);
}

int32_t Texture_get_anisoLevel(MonoObject* self)
{
    return ScriptObjectTo<Texture>(self)->GetAnisoLevel();
}

void Texture_set_anisoLevel(MonoObject* self, int32_t value)
{
    ScriptObjectTo<Texture>(self)->SetAnisoLevel(value);
}

int32_t Texture_get_wrapMode(MonoObject* self)
{
    return ScriptObjectTo<Texture>(self)->GetWrapMode();
}

void Texture_set_wrapMode(MonoObject* self, int32_t value)
{
    ScriptObjectTo<Texture>(self)->SetWrapMode(value);
}

float Texture_get_mipMapBias(MonoObject* self)
{
    return ScriptObjectTo<Texture>(self)->GetMipMapBias();
}

void Texture_set_mipMapBias(MonoObject* self, float value)
{
    ScriptObjectTo<Texture>(self)->SetMipMapBias(value);
}

void Texture_Internal_GetTexelSize(MonoObject* texture, Vector2f* output)
{
    *output = ScriptObjectTo<Texture>(texture)->GetTexelSize();
}

int32_t Texture_GetNativeTextureID(MonoObject* self)
{
    // Scripts get the ID as a signed 32-bit number, whatever the width of the native type.
    return static_cast<int32_t>(ScriptObjectTo<Texture>(self)->GetTextureID());
}

int32_t Texture_get_masterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}

void Texture_set_masterTextureLimit(int32_t value)
{
    Texture::SetMasterTextureLimit(value);
}

int32_t Texture_get_anisotropicFiltering()
{
    return Texture::GetAnisoLimit();
}

void Texture_set_anisotropicFiltering(int32_t value)
{
    Texture::SetAnisoLimit(value);
}

// ---------------------------------------------------------------------------------------------
// Texture2D

void Texture2D_Internal_Create(MonoObject* managed, int32_t width, int32_t height, int32_t format, MonoBoolean mipmap)
{
    // Tested before anything is produced, so a refused format leaves no native object to clean up.
    if (IsScriptCompressedFormat(format))
        RaiseVorixException("Failed to create texture (can't create with compressed format).");
    Texture2D* texture = NewScriptTexture<Texture2D>();
    // The null test comes first and short-circuits, so InitTexture runs only on a real object. Its
    // result is passed on rather than handled here, leaving clean-up and the error to
    // BindCreatedTexture. The last argument asks for a single image, where a cube map asks for one
    // per face.
    const bool initialised =
        texture != nullptr &&
        texture->InitTexture(width, height, static_cast<TextureFormat>(format), mipmap ? Texture2D::kMipMapFlag : 0, 1);
    BindCreatedTexture(managed, texture, initialised);
}

int32_t Texture2D_get_mipmapCount(MonoObject* self)
{
    return ScriptObjectTo<Texture2D>(self)->CountMipmaps();
}

int32_t Texture2D_get_format(MonoObject* self)
{
    return ScriptObjectTo<Texture2D>(self)->GetTextureFormat();
}

void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int32_t x, int32_t y, const ColorRGBAf* color)
{
    ReadableTexture(self).SetPixel(0, x, y, *color);
}

ColorRGBAf Texture2D_GetPixel(MonoObject* self, int32_t x, int32_t y)
{
    return ReadableAndAllowedTexture(self).GetPixel(0, x, y);
}

ColorRGBAf Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
{
    return ReadableAndAllowedTexture(self).GetPixelBilinear(u, v);
}

void Texture2D_SetPixels(MonoObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                         MonoArray* colors, int32_t miplevel)
{
    // The array's length travels with its pointer, because the block size given by the script says
    // nothing about how many colours were really supplied.
    ReadableTexture(self).SetPixels(x, y, blockWidth, blockHeight, LengthOf(colors), ColorsOf(colors), miplevel);
}

MonoArray* Texture2D_GetPixels(MonoObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                               int32_t miplevel)
{
    Texture2D& texture = ReadableAndAllowedTexture(self);
    // Allocated only after both checks have passed. A block of more than INT_MAX colours returns
    // null to the script instead of raising; otherwise the pixels are written straight into the
    // new array.
    MonoArray* colors = NewColorArray(blockWidth, blockHeight);
    if (colors == nullptr)
        return nullptr;
    texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, ColorsOf(colors));
    return colors;
}

MonoBoolean Texture2D_LoadImage(MonoObject* self, MonoArray* data)
{
    Texture2D& texture = *ScriptObjectTo<Texture2D>(self);
    // Read before the decode target gets hold of the texture, so the choice reflects the format
    // the texture had when the script made the call. Only the DXT formats ask for a compressed
    // result; a PVRTC or ETC texture doesn't.
    const int format = texture.GetTextureFormat();
    const bool compress = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    const uint8_t* bytes =
        data != nullptr ? reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(data, 1, 0)) : nullptr;
    // A null data array reaches the loader as a null pointer with length 0, and the script gets
    // the loader's verdict as the return value.
    Texture2DDecodeTarget target(texture);
    return LoadImageIntoTexture(target, bytes, static_cast<size_t>(LengthOf(data)), compress);
}

void Texture2D_Apply(MonoObject* self, MonoBoolean updateMipmaps)
{
    Texture2D& texture = ReadableTexture(self);
    // Compressed textures take the second path even when the script asks for new mipmaps, so their
    // existing levels are kept. Either way the image data is updated.
    if (updateMipmaps && !IsCompressedTextureFormat(texture.GetTextureFormat()))
        texture.UpdateImageData();
    else
        texture.UpdateImageDataKeepMipMaps();
}

MonoBoolean Texture2D_INTERNAL_CALL_Resize(MonoObject* self, int32_t width, int32_t height, int32_t format,
                                           MonoBoolean hasMipMap)
{
    return ScriptObjectTo<Texture2D>(self)->Resize(width, height, static_cast<TextureFormat>(format), hasMipMap);
}

MonoBoolean Texture2D_Internal_ResizeWH(MonoObject* self, int32_t width, int32_t height)
{
    Texture2D& texture = ReadableTexture(self);
    // Format and mipmap setting are taken from the texture itself, so only the size changes. The
    // full resize above lets the script choose all of them.
    return texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap());
}

void Texture2D_INTERNAL_CALL_Compress(MonoObject* self, MonoBoolean highQuality)
{
    ScriptObjectTo<Texture2D>(self)->Compress(highQuality);
}

MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int32_t padding, int32_t maximumAtlasSize)
{
    Texture2D& atlas = *ScriptObjectTo<Texture2D>(self);
    const int count = LengthOf(textures);
    std::vector<Texture2D*> inputs(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        // Null entries are allowed in the list and stay null in the inputs.
        Texture2D* input = ScriptObjectToOrNull<Texture2D>(mono_array_get(textures, MonoObject*, i));
        if (input != nullptr && !input->IsReadable())
        {
            ErrorString("Texture atlas needs textures to have Readable flag set!", input->GetInstanceID());
            // An unreadable texture is logged and dropped, not raised, so one bad entry doesn't
            // stop the whole atlas. Its slot stays in place as null, which keeps rectangle i
            // belonging to texture i of the script's array.
            input = nullptr;
        }
        inputs[static_cast<size_t>(i)] = input;
    }
    std::vector<Rectf> rects(static_cast<size_t>(count));
    if (!PackTextures(atlas, maximumAtlasSize, count, inputs.data(), rects.data(), padding, true))
        return nullptr;
    return CreateManagedArrayFromBuffer(rects.data(), rects.size(), GetMonoManagerPtr()->GetCommonClasses().rect);
}

void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int32_t destX, int32_t destY,
                                        MonoBoolean recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture(self);
    // The permission is tested before the device, so a forbidden read raises even when there is no
    // graphics device. With permission but no device the call does nothing.
    if (!IsScriptScreenReadAllowed())
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    if (!IsGfxDevice())
        return;
    // The casts drop the fraction toward zero: an x of 10.9 reads from column 10 and a width of
    // 63.5 becomes 63. The device is asked whether it is rendering to a texture at this moment, so
    // the call depends on the current target.
    texture.ReadPixels(0, static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->width),
                       static_cast<int>(source->height), destX, destY, GetGfxDevice().IsRenderingToTexture(),
                       recalculateMipMaps);
}

MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    Texture2D& texture = ReadableAndAllowedTexture(self);
    const TextureFormat format = texture.GetTextureFormat();
    // From here on each failure logs an error against the texture and returns null, whereas the
    // checks above raise. A script must therefore test the result as well as catch exceptions.
    if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
    {
        ErrorString("Unsupported image format - the texture needs to be ARGB32 or RGB24", texture.GetInstanceID());
        return nullptr;
    }
    ImageReference image;
    if (!texture.GetImageReference(&image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference", texture.GetInstanceID());
        return nullptr;
    }
    std::vector<uint8_t> png;
    if (!EncodePNG(image, png))
    {
        ErrorString("Failed to encode to PNG", texture.GetInstanceID());
        return nullptr;
    }
    return CreateManagedArrayFromBuffer(png.data(), png.size(), mono_get_byte_class());
}

// ---------------------------------------------------------------------------------------------
// Cubemap

void Cubemap_Internal_Create(MonoObject* managed, int32_t size, int32_t format, MonoBoolean mipmap)
{
    Cubemap* cubemap = NewScriptTexture<Cubemap>();
    // The single size serves as width and height because cube faces are square, and the image
    // count is the number of faces.
    const bool initialised =
        cubemap != nullptr && cubemap->InitTexture(size, size, static_cast<TextureFormat>(format),
                                                   mipmap ? Texture2D::kMipMapFlag : 0, Cubemap::kFaceCount);
    BindCreatedTexture(managed, cubemap, initialised);
}

void Cubemap_INTERNAL_CALL_SetPixel(MonoObject* self, int32_t face, int32_t x, int32_t y, const ColorRGBAf* color)
{
    ScriptObjectTo<Cubemap>(self)->SetPixel(face, x, y, *color);
}

ColorRGBAf Cubemap_GetPixel(MonoObject* self, int32_t face, int32_t x, int32_t y)
{
    return ScriptObjectTo<Cubemap>(self)->GetPixel(face, x, y);
}

MonoArray* Cubemap_GetPixels(MonoObject* self, int32_t face, int32_t miplevel)
{
    Cubemap& cubemap = *ScriptObjectTo<Cubemap>(self);
    // A script names only a face and a level, so the block is always the whole face at that level.
    // Cubemap_SetPixels derives the same size, which lets an array read here be written back to
    // the same level.
    const int size = CubemapMipSize(cubemap, miplevel);
    MonoArray* colors = NewColorArray(size, size);
    cubemap.GetPixels(0, 0, size, size, miplevel, ColorsOf(colors), face);
    return colors;
}

void Cubemap_SetPixels(MonoObject* self, MonoArray* colors, int32_t face, int32_t miplevel)
{
    Cubemap& cubemap = *ScriptObjectTo<Cubemap>(self);
    const int size = CubemapMipSize(cubemap, miplevel);
    cubemap.SetPixels(0, 0, size, size, LengthOf(colors), ColorsOf(colors), miplevel, face);
}

void Cubemap_Apply(MonoObject* self, MonoBoolean updateMipmaps)
{
    ScriptObjectTo<Cubemap>(self)->Apply(updateMipmaps);
}

int32_t Cubemap_get_format(MonoObject* self)
{
    return ScriptObjectTo<Cubemap>(self)->GetTextureFormat();
}

// ---------------------------------------------------------------------------------------------
// RenderTexture

void RenderTexture_Internal_CreateRenderTexture(MonoObject* managed)
{
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
    // Without a native object the call returns quietly, and the managed one stays unattached.
    if (texture == nullptr)
        return;
    // Same order as for the other textures, but no image is initialised here; size and formats
    // have their own setters, and Create is a separate call.
    texture->Reset();
    AttachManagedWrapper(managed, *texture);
    texture->PostLoadAwake(kAwakeCreatedFromCode);
}

MonoObject* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    // The script gives depth in bits and the pool takes a depth format, hence the conversion. With
    // no pool the script receives null.
    return GetOrCreateManagedWrapper(
        pool->GetTempBuffer(width, height, DepthBitsToDepthFormat(depthBuffer), format, false, false));
}

void RenderTexture_ReleaseTemporary(MonoObject* temp)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(ScriptObjectToOrNull<RenderTexture>(temp));
}

int32_t RenderTexture_Internal_GetWidth(MonoObject* texture)
{
    return RenderTextureOf(texture).GetWidth();
}

void RenderTexture_Internal_SetWidth(MonoObject* texture, int32_t width)
{
    RenderTextureOf(texture).SetWidth(width);
}

int32_t RenderTexture_Internal_GetHeight(MonoObject* texture)
{
    return RenderTextureOf(texture).GetHeight();
}

void RenderTexture_Internal_SetHeight(MonoObject* texture, int32_t height)
{
    RenderTextureOf(texture).SetHeight(height);
}

int32_t RenderTexture_get_depth(MonoObject* self)
{
    return DepthFormatToDepthBits(RenderTextureOf(self).GetDepthFormat());
}

void RenderTexture_set_depth(MonoObject* self, int32_t value)
{
    // The bits are converted before storing, so the render texture holds only the format and the
    // getter has to map it back.
    RenderTextureOf(self).SetDepthFormat(DepthBitsToDepthFormat(value));
}

MonoBoolean RenderTexture_get_isPowerOfTwo(MonoObject* self)
{
    return RenderTextureOf(self).IsPowerOfTwo();
}

void RenderTexture_set_isPowerOfTwo(MonoObject* self, MonoBoolean value)
{
    RenderTextureOf(self).SetPowerOfTwo(value);
}

int32_t RenderTexture_get_format(MonoObject* self)
{
    return RenderTextureOf(self).GetColorFormat();
}

void RenderTexture_set_format(MonoObject* self, int32_t value)
{
    RenderTextureOf(self).SetColorFormat(value);
}

MonoBoolean RenderTexture_get_useMipMap(MonoObject* self)
{
    return RenderTextureOf(self).GetMipMap();
}

void RenderTexture_set_useMipMap(MonoObject* self, MonoBoolean value)
{
    RenderTextureOf(self).SetMipMap(value);
}

MonoBoolean RenderTexture_get_isCubemap(MonoObject* self)
{
    return RenderTextureOf(self).IsCubemap();
}

void RenderTexture_set_isCubemap(MonoObject* self, MonoBoolean value)
{
    RenderTextureOf(self).SetCubemap(value);
}

MonoBoolean RenderTexture_INTERNAL_CALL_Create(MonoObject* self)
{
    return RenderTextureOf(self).Create();
}

void RenderTexture_INTERNAL_CALL_Release(MonoObject* self)
{
    RenderTextureOf(self).Release();
}

MonoBoolean RenderTexture_INTERNAL_CALL_IsCreated(MonoObject* self)
{
    return RenderTextureOf(self).IsCreated();
}

void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* propertyName)
{
    RenderTexture& texture = RenderTextureOf(self);
    // The string made from the managed name is a temporary that lives until the end of this
    // statement, long enough for the name to be turned into an index. Splitting the line while
    // keeping only the c_str pointer would leave it dangling.
    texture.SetGlobalShaderProperty(FastPropertyName(ManagedStringToString(propertyName).c_str()).index);
}

MonoObject* RenderTexture_get_active()
{
    return GetOrCreateManagedWrapper(RenderTexture::GetActive());
}

void RenderTexture_set_active(MonoObject* value)
{
    // Null is a valid argument and is handed on as a null render texture, so this conversion must
    // stay the one that accepts null.
    RenderTexture::SetActive(ScriptObjectToOrNull<RenderTexture>(value), -1, 0);
}

MonoBoolean RenderTexture_get_enabled()
{
    return RenderTexture::IsEnabled();
}

void RenderTexture_set_enabled(MonoBoolean value)
{
    RenderTexture::SetEnabled(value);
}

void RenderTexture_Internal_GetTexelOffset(MonoObject* self, Vector2f* output)
{
    RenderTexture& texture = RenderTextureOf(self);
    *output = Vector2f(0.0f, 0.0f);
    // The offset stays zero without a device or on one that doesn't use half-texel offsets.
    // Otherwise it is half a texel on each axis: a texel size of 0.25 gives 0.125.
    if (IsGfxDevice() && GetGfxDevice().UsesHalfTexelOffset())
        *output = Vector2f(texture.GetTexelSize().x * 0.5f, texture.GetTexelSize().y * 0.5f);
}
