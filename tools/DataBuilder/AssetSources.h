// Where the data builder finds the files an asset description names: the content folder the
// game's descriptions live in, then the folder the build's generators wrote into.
#pragma once

#include <string>

class AssetSources
{
public:
    AssetSources(std::string contentFolder, std::string generatedFolder)
        : m_ContentFolder(std::move(contentFolder)), m_GeneratedFolder(std::move(generatedFolder))
    {
    }

    // The path of the file named relative to the content folder, else relative to the
    // generated folder; empty when neither holds it or the name leaves its folder.
    std::string Find(const std::string& relativePath) const;

    const std::string& GetContentFolder() const { return m_ContentFolder; }
    const std::string& GetGeneratedFolder() const { return m_GeneratedFolder; }

private:
    std::string m_ContentFolder;
    std::string m_GeneratedFolder;
};
