// The data builder's 2D textures: a picture from a PNG file of the content (or drawn by the
// builder) stored in the texture format the description asks for, with its mip maps and
// sampling settings.
//
// Description keys (besides "name" and "class": "Texture2D"):
//   "source":   a PNG file, relative to the content folder ("Textures/Sand.png"); or
//   "generate": a picture the builder draws (see TextureGenerator.h) with
//   "size":     [width, height] of the generated picture, 1 to 2048 each
//   "format":   "RGBA32" (default), "RGB24", "RGB565", "Alpha8" (the picture's alpha) or
//               "ETC1" (compressed RGB; width and height powers of two)
//   "mipMaps":  true (default) or false
//   "filter":   "point", "bilinear" (default) or "trilinear"
//   "wrap":     "repeat" (default) or "clamp"
//   "aniso":    anisotropy level 0 to 16 (default 1; 0 turns it off)
//   "mipBias":  mip level bias (default 0)
//   "readable": keep the pixels after upload for scripts to read (default true)
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class AssetSources;
class Image;
class Texture2D;

class TextureAssetBuilder
{
public:
    static bool Build(Texture2D& texture, const nlohmann::json& description, const AssetSources& sources,
                      std::string& error);

    // The picture a description names or generates, as RGBA32 with row 0 at the bottom.
    static bool ReadPicture(const nlohmann::json& description, const AssetSources& sources, Image& picture,
                            std::string& error);
    // Stores an RGBA32 picture into the texture in the format (with mip maps when asked).
    static bool StorePicture(Texture2D& texture, const Image& picture, int format, bool mipMaps, std::string& error);
};
