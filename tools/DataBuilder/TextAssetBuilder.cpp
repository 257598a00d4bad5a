// Text assets from a content file or from the description's own text.
#include "tools/DataBuilder/TextAssetBuilder.h"

#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/DescriptionFields.h"

// Each check runs before the first call on the asset, so a false return leaves it as it was and
// the reason in error. Only the source branch sets a path name, the one given in the description
// rather than the path found on disk.
bool TextAssetBuilder::Build(TextAsset& asset, const nlohmann::json& description, const AssetSources& sources,
                             std::string& error)
{
    const bool hasSource = description.contains("source");
    // Equal flags mean that both keys are there or neither is, and both cases are refused.
    if (hasSource == description.contains("text"))
    {
        error = "field source: a text asset takes either a source file or a text";
        return false;
    }
    std::string text;
    if (!hasSource)
    {
        if (!DescriptionFields::ReadString(description, "text", text, error))
            return false;
        asset.SetScript(text, false);
        return true;
    }
    std::string name;
    if (!DescriptionFields::ReadString(description, "source", name, error))
        return false;
    const std::string path = sources.Find(name);
    if (path.empty() || !ReadStringFromFile(text, path))
    {
        error = "field source: " + name + " is not a readable file";
        return false;
    }
    // Scripts read the asset as a string, so bytes that cannot become one fail the build here.
    if (!IsManagedStringConvertible(text))
    {
        error = "field source: " + name + " is not UTF-8 text";
        return false;
    }
    asset.SetScript(text, false);
    asset.SetPathName(name);
    return true;
}
