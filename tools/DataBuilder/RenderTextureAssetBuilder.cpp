// Render textures: size, colour format, depth buffer and sampling settings.
#include "tools/DataBuilder/RenderTextureAssetBuilder.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "tools/DataBuilder/DescriptionFields.h"

namespace
{
using Json = nlohmann::json;

// The limit is inclusive: 2048 itself passes. ReadSize puts the same constant into its message, so
// the check and the text stay in step.
constexpr int kMaxSize = 2048;

bool ReadSize(const Json& description, int& width, int& height, std::string& error)
{
    // A missing key is no mistake: width and height keep what the caller put there, which is how
    // Build's 256 by 256 stands.
    const auto found = description.find("size");
    if (found == description.end())
        return true;
    // The order of the tests matters: the list [256] fails on its length before the second element
    // is touched, and a text fails on its type before a number is asked of it.
    const bool valid = found->is_array() && found->size() == 2 && (*found)[0].is_number_integer() &&
                       (*found)[1].is_number_integer() && (*found)[0].get<int>() >= 1 &&
                       (*found)[0].get<int>() <= kMaxSize && (*found)[1].get<int>() >= 1 &&
                       (*found)[1].get<int>() <= kMaxSize;
    if (!valid)
    {
        error = "field size: [width, height] is expected, each 1 to " + std::to_string(kMaxSize);
        return false;
    }
    width = (*found)[0].get<int>();
    height = (*found)[1].get<int>();
    return true;
}

bool ReadDepth(const Json& description, int& depthFormat, std::string& error)
{
    int bits = 24;
    if (!DescriptionFields::ReadInt(description, "depth", 0, 24, bits, error))
        return false;
    // The bounds given to ReadInt are not enough: 8 lies between 0 and 24 but is no depth offered
    // here.
    if (bits != 0 && bits != 16 && bits != 24)
    {
        error = "field depth: " + std::to_string(bits) + " is not 0, 16 or 24";
        return false;
    }
    depthFormat = bits == 0 ? kRenderTextureDepthNone : bits == 16 ? kRenderTextureDepth16 : kRenderTextureDepth24;
    return true;
}
} // namespace

bool RenderTextureAssetBuilder::Build(RenderTexture& texture, const Json& description, const AssetSources&,
                                      std::string& error)
{
    // The choices are positions in the lists below, so filter 1 means "bilinear" and wrap 0
    // "repeat"; reordering a list changes the default.
    int width = 256, height = 256, depthFormat = kRenderTextureDepth24, colorFormat = 0, filter = 1, wrap = 0;
    if (!ReadSize(description, width, height, error) || !ReadDepth(description, depthFormat, error) ||
        !DescriptionFields::ReadChoice(description, "format", {"ARGB32", "Depth"}, colorFormat, error) ||
        !DescriptionFields::ReadChoice(description, "filter", {"point", "bilinear", "trilinear"}, filter, error) ||
        !DescriptionFields::ReadChoice(description, "wrap", {"repeat", "clamp"}, wrap, error))
        return false;
    // The texture is touched only after every key was read, so a refused description leaves it as
    // it was.
    texture.SetWidth(width);
    texture.SetHeight(height);
    texture.SetColorFormat(colorFormat);
    texture.SetDepthFormat(depthFormat);
    texture.GetSettings().m_FilterMode = filter;
    texture.GetSettings().m_WrapMode = wrap;
    return true;
}
