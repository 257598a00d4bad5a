// 2D textures from PNG files or generated pictures, converted or compressed into their format.
#include "tools/DataBuilder/TextureAssetBuilder.h"

#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecodeTarget.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/DescriptionFields.h"
#include "tools/DataBuilder/ETC1Encoder.h"
#include "tools/DataBuilder/TextureGenerator.h"

namespace
{
using Json = nlohmann::json;

// Limit for each side of a generated picture. At 2048 x 2048, RGBA32 pixels take 2048 * 2048 * 4 =
// 16,777,216 bytes. The size of a source PNG is not checked against it.
constexpr int kMaxGeneratedSize = 2048;

struct FormatName
{
    const char* name;
    TextureFormat format;
};
// ReadFormat uses the position in this table as the choice, and its choice starts at entry 0,
// RGBA32. A new first entry would change that starting value.
constexpr FormatName kFormats[] = {
    {"RGBA32", kTexFormatRGBA32}, {"RGB24", kTexFormatRGB24},   {"RGB565", kTexFormatRGB565},
    {"Alpha8", kTexFormatAlpha8}, {"ETC1", kTexFormatETC_RGB4},
};

// The PNG decoder's target: an image in memory instead of a texture.
class ImageTarget : public ImageDecodeTarget
{
public:
    // Only a reference is kept, so the image must outlive the target.
    explicit ImageTarget(Image& image) : m_Image(image) {}

    int GetDataWidth() const override { return m_Image.GetWidth(); }
    int GetDataHeight() const override { return m_Image.GetHeight(); }
    TextureFormat GetTextureFormat() const override { return m_Image.GetFormat(); }
    bool HasMipMap() const override { return false; }
    // The last two arguments are ignored because the target holds one image without mip levels.
    // Missing pixel memory after the assignment is reported as failure.
    bool InitTexture(int width, int height, TextureFormat format, int, int) override
    {
        m_Image = Image(width, height, format);
        return m_Image.GetImageData() != nullptr;
    }
    // Only image 0 at level 0 exists. An image without pixels is refused too, so the caller
    // doesn't get a reference to null data.
    bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) override
    {
        if (imageIndex != 0 || mipLevel != 0 || m_Image.GetImageData() == nullptr)
            return false;
        *image = m_Image;
        return true;
    }
    // Nothing is left to do here, since GetImageReference hands out the image's own memory.
    void UpdateImageData() override {}

private:
    Image& m_Image;
};

// n & (n - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 is 8. The n > 0 test is needed
// because 0 would otherwise pass.
bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Builds the list of allowed names from kFormats, so the index that comes back also selects the
// matching format.
bool ReadFormat(const Json& description, TextureFormat& format, std::string& error)
{
    std::vector<std::string> names;
    for (const FormatName& entry : kFormats)
        names.emplace_back(entry.name);
    int chosen = 0;
    if (!DescriptionFields::ReadChoice(description, "format", names, chosen, error))
        return false;
    format = kFormats[chosen].format;
    return true;
}

// Decodes into a temporary image first, so picture is replaced only after the whole PNG has been
// read. A missing file, a failed read and a failed decode share one error message.
bool ReadPNG(const std::string& name, const AssetSources& sources, Image& picture, std::string& error)
{
    const std::string path = sources.Find(name);
    std::string bytes;
    Image decoded;
    ImageTarget target(decoded);
    if (path.empty() || !ReadStringFromFile(bytes, path) ||
        !DecodePNGIntoTexture(target, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    {
        error = "field source: " + name + " is not a readable PNG";
        return false;
    }
    // The decoder chooses the format of its image through InitTexture. Converting to RGBA32 here
    // gives later steps one layout, whatever the PNG held.
    picture = Image(decoded.GetWidth(), decoded.GetHeight(), kTexFormatRGBA32);
    ImageBlit(picture, decoded, kImageBlitConvert);
    return true;
}

bool ReadSize(const Json& description, int& width, int& height, std::string& error)
{
    const auto found = description.find("size");
    // The order of the tests matters: the array type and length are checked before the elements
    // are touched, and each element's type before its value is read.
    const bool valid = found != description.end() && found->is_array() && found->size() == 2 &&
                       (*found)[0].is_number_integer() && (*found)[1].is_number_integer() &&
                       (*found)[0].get<int>() >= 1 && (*found)[0].get<int>() <= kMaxGeneratedSize &&
                       (*found)[1].get<int>() >= 1 && (*found)[1].get<int>() <= kMaxGeneratedSize;
    if (!valid)
    {
        error = "field size: a generated texture needs [width, height], each 1 to " + std::to_string(kMaxGeneratedSize);
        return false;
    }
    width = (*found)[0].get<int>();
    height = (*found)[1].get<int>();
    return true;
}

// Every level of the RGBA32 chain compressed into the texture's own levels.
void StoreETC1(Texture2D& texture, const Image& picture, bool mipMaps)
{
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    // The buffer has room for the whole RGBA32 chain even when mipMaps is false; then only level 0
    // is filled and encoded.
    std::vector<uint8_t> chain(static_cast<size_t>(CalculateImageMipMapSize(width, height, kTexFormatRGBA32)) + 4);
    // Level 0 goes to the start of the buffer with unpadded rows of width * 4 bytes. CreateMipMaps
    // derives the smaller levels from it, so this copy must come first.
    ImageBlit(ImageReference(width, height, width * 4, kTexFormatRGBA32, chain.data()), picture, kImageBlitConvert);
    const int levels = mipMaps ? CalculateMipMapCount(width, height) : 1;
    if (mipMaps)
        CreateMipMaps(chain.data(), width, height, 1, 4, kTexFormatRGBA32);
    uint8_t* destination = texture.GetRawImageData();
    for (int level = 0; level < levels; ++level)
    {
        // A side that reaches 0 is held at 1. For 8 x 2 the levels are 8 x 2, 4 x 1, 2 x 1 and 1 x
        // 1.
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        const ImageReference source(w, h, w * 4, kTexFormatRGBA32,
                                    chain.data() + CalculateMipMapOffset(width, height, kTexFormatRGBA32, level));
        // The same level sits at different offsets in the two chains. For 8 x 8, level 1 starts at
        // byte 256 in RGBA32 but at byte 32 in ETC1, which takes 8 bytes for each 4 x 4 block.
        ETC1Encoder::EncodeImage(source, destination + CalculateMipMapOffset(width, height, kTexFormatETC_RGB4, level));
    }
}

// Values are read into locals first, so one bad field leaves all the texture's settings unchanged.
bool ReadSettings(Texture2D& texture, const Json& description, std::string& error)
{
    GLTextureSettings& settings = texture.GetSettings();
    int filter = 1, wrap = 0, aniso = 1;
    float mipBias = 0.0f;
    bool readable = true;
    // The positions in these lists are stored directly as the filter and wrap modes, so their
    // order must match the engine's numbering. The starting values 1 and 0 stand for bilinear and
    // repeat.
    if (!DescriptionFields::ReadChoice(description, "filter", {"point", "bilinear", "trilinear"}, filter, error) ||
        !DescriptionFields::ReadChoice(description, "wrap", {"repeat", "clamp"}, wrap, error) ||
        !DescriptionFields::ReadInt(description, "aniso", 0, 16, aniso, error) ||
        !DescriptionFields::ReadFloat(description, "mipBias", mipBias, error) ||
        !DescriptionFields::ReadBool(description, "readable", readable, error))
        return false;
    settings.m_FilterMode = filter;
    settings.m_WrapMode = wrap;
    settings.m_Aniso = aniso;
    settings.m_MipBias = mipBias;
    texture.SetIsReadable(readable);
    return true;
}
} // namespace

bool TextureAssetBuilder::ReadPicture(const Json& description, const AssetSources& sources, Image& picture,
                                      std::string& error)
{
    const bool hasSource = description.contains("source");
    if (hasSource == description.contains("generate"))
    {
        error = "field source: a texture takes either a source PNG or a generate description";
        return false;
    }
    if (hasSource)
    {
        std::string name;
        return DescriptionFields::ReadString(description, "source", name, error) &&
               ReadPNG(name, sources, picture, error);
    }
    int width = 0, height = 0;
    // The size belongs to generated pictures only. The generator runs only after both sides have
    // passed the range check, never with the initial zeros.
    return ReadSize(description, width, height, error) &&
           TextureGenerator::Generate(description["generate"], width, height, picture, error);
}

bool TextureAssetBuilder::StorePicture(Texture2D& texture, const Image& picture, int format, bool mipMaps,
                                       std::string& error)
{
    const auto textureFormat = static_cast<TextureFormat>(format);
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    // Checked before InitTexture, so a refused size leaves the texture untouched. For example, 64
    // x 48 fails because 48 & 47 is 32.
    if (textureFormat == kTexFormatETC_RGB4 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    {
        error = "field format: ETC1 needs a width and height that are powers of two, not " + std::to_string(width) +
                " x " + std::to_string(height);
        return false;
    }
    if (!texture.InitTexture(width, height, textureFormat, mipMaps ? Texture2D::kMipMapFlag : 0, 1))
    {
        error =
            "field source: a texture of " + std::to_string(width) + " x " + std::to_string(height) + " cannot be made";
        return false;
    }
    if (textureFormat == kTexFormatETC_RGB4)
    {
        // StoreETC1 writes into memory that InitTexture has just set up, and it encodes the mip
        // levels itself, so this branch returns before RebuildMipMap.
        StoreETC1(texture, picture, mipMaps);
        return true;
    }
    ImageReference level;
    if (!texture.GetImageReference(&level, 0, 0))
    {
        error = "field format: the texture's pixels cannot be written";
        return false;
    }
    // Only level 0 is written here, converted to the texture's format. RebuildMipMap must follow,
    // as the smaller levels come from these pixels.
    ImageBlit(level, picture, kImageBlitConvert);
    texture.RebuildMipMap();
    return true;
}

// The steps stop at the first failure, and the description's simple fields are read before any
// picture is loaded or generated. Settings are applied before the picture is made, so after a
// false return the texture may already carry new ones.
bool TextureAssetBuilder::Build(Texture2D& texture, const Json& description, const AssetSources& sources,
                                std::string& error)
{
    TextureFormat format = kTexFormatRGBA32;
    bool mipMaps = true;
    Image picture;
    return ReadFormat(description, format, error) &&
           DescriptionFields::ReadBool(description, "mipMaps", mipMaps, error) &&
           ReadSettings(texture, description, error) && ReadPicture(description, sources, picture, error) &&
           StorePicture(texture, picture, format, mipMaps, error);
}
