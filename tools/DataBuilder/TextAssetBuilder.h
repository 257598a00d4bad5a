// The data builder's text assets: a text file of the content, or text written in the
// description, that scripts read as a string.
//
// Description keys (besides "name" and "class": "TextAsset"), exactly one of:
//   "source": a text file, relative to the content folder ("Texts/Tip1.txt")
//   "text":   the text itself
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class AssetSources;
class TextAsset;

class TextAssetBuilder
{
public:
    static bool Build(TextAsset& asset, const nlohmann::json& description, const AssetSources& sources,
                      std::string& error);
};
