// The data builder's render textures: the size and surfaces of a texture that cameras draw
// into at run time (no pixels are stored).
//
// Description keys (besides "name" and "class": "RenderTexture"):
//   "size":   [width, height], 1 to 2048 each (default [256, 256])
//   "depth":  bits of the depth buffer: 0 (none), 16 or 24 (default 24)
//   "format": "ARGB32" (default, colour) or "Depth" (a depth surface only)
//   "filter": "point", "bilinear" (default) or "trilinear"
//   "wrap":   "repeat" (default) or "clamp"
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class AssetSources;
class RenderTexture;

class RenderTextureAssetBuilder
{
public:
    static bool Build(RenderTexture& texture, const nlohmann::json& description, const AssetSources& sources,
                      std::string& error);
};
