// Reading the content manifest and the asset, prefab and scene files it names.
#include "tools/DataBuilder/ContentDescription.h"

#include "Runtime/Serialize/FileUtilities.h"
#include "tools/DataBuilder/AssetSources.h"

namespace
{
using Json = nlohmann::json;

// Takes the entry by value and hands it back with its file name. An entry that already carries the
// key keeps it, and one that is not an object passes through unchanged, since a string key cannot
// be set on a number, string or list.
Json Tagged(Json entry, const std::string& file)
{
    if (entry.is_object() && !entry.contains(ContentDescription::kFileKey))
        entry[ContentDescription::kFileKey] = file;
    return entry;
}
} // namespace

// Parses the manifest, then replaces each of the three lists with its expanded form. After a false
// return the description may be only partly expanded, so it must not be built from.
bool ContentDescription::Read(const std::string& manifestText, const std::string& manifestName,
                              const AssetSources& sources, std::string& error)
{
    // With exceptions switched off, malformed text gives a discarded value, which the next check
    // turns into an error line.
    m_Description = Json::parse(manifestText, nullptr, false);
    if (m_Description.is_discarded() || !m_Description.is_object())
    {
        error = manifestName + ": the description is not a JSON object";
        return false;
    }
    // The root is tagged too, so that mistakes in the global settings are reported against the
    // manifest.
    m_Description[kFileKey] = manifestName;
    for (const char* key : {"assets", "prefabs", "scenes"})
    {
        if (!ExpandList(key, manifestName, sources, error))
            return false;
    }
    return true;
}

bool ContentDescription::ReadFile(const std::string& name, const AssetSources& sources, Json& content,
                                  std::string& error)
{
    const std::string path = sources.Find(name);
    std::string text;
    // Find returns an empty path both for a missing file and for a name that leaves its folder, so
    // both end in the same error.
    if (path.empty() || !ReadStringFromFile(text, path))
    {
        error = name + ": the file cannot be read";
        return false;
    }
    content = Json::parse(text, nullptr, false);
    if (content.is_discarded() || !content.is_object())
    {
        error = name + ": the file is not a JSON object";
        return false;
    }
    return true;
}

// A scene's game objects may be named by file, each file holding one game object with its
// children, so that a large scene is kept in parts.
bool ContentDescription::ExpandGameObjects(Json& scene, const AssetSources& sources, std::string& error)
{
    const auto gameObjects = scene.find("gameObjects");
    if (gameObjects == scene.end() || !gameObjects->is_array())
        return true;
    // Each file name is overwritten by the object read from it, which keeps the order of the list.
    // Only this level is expanded; names inside a loaded object's children are not followed.
    for (Json& entry : *gameObjects)
    {
        if (!entry.is_string())
            continue;
        Json content;
        if (!ReadFile(entry.get<std::string>(), sources, content, error))
            return false;
        entry = std::move(content);
    }
    return true;
}

// Entries given in place keep the manifest's name; named files are read in their place. An
// asset file adds its whole list.
bool ContentDescription::ExpandList(const char* key, const std::string& manifestName, const AssetSources& sources,
                                    std::string& error)
{
    const auto found = m_Description.find(key);
    if (found == m_Description.end())
        return true;
    if (!found->is_array())
    {
        error = manifestName + ": \"" + key + "\" is a list";
        return false;
    }
    const bool assets = std::string(key) == "assets";
    // Built apart from the list being walked, because one asset file can add several entries: a
    // file of three assets followed by one asset in place turns two entries into four. The
    // finished list replaces the old one only after every entry was read.
    Json expanded = Json::array();
    for (const Json& entry : *found)
    {
        if (!entry.is_string())
        {
            expanded.push_back(Tagged(entry, manifestName));
            continue;
        }
        const std::string name = entry.get<std::string>();
        Json content;
        if (!ReadFile(name, sources, content, error))
            return false;
        if (!assets)
        {
            if (std::string(key) == "scenes" && !ExpandGameObjects(content, sources, error))
                return false;
            expanded.push_back(Tagged(std::move(content), name));
            continue;
        }
        const auto list = content.find("assets");
        if (list == content.end() || !list->is_array())
        {
            error = name + ": an asset file holds { \"assets\": [ ... ] }";
            return false;
        }
        for (const Json& asset : *list)
            expanded.push_back(Tagged(asset, name));
    }
    *found = std::move(expanded);
    return true;
}
