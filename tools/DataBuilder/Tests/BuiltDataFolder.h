// A data folder built by the data builder into a scratch folder, and its shared assets loaded
// back by a fresh persistent manager as the player's references load them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

class BuiltDataFolder
{
public:
    BuiltDataFolder();
    // Destroys what was loaded and removes the folder.
    ~BuiltDataFolder();
    BuiltDataFolder(const BuiltDataFolder&) = delete;
    BuiltDataFolder& operator=(const BuiltDataFolder&) = delete;

    // Builds the description (with content files from contentFolder and generatedFolder);
    // false with the builder's message.
    bool Build(const std::string& description, std::string& error, const std::string& contentFolder = "",
               const std::string& generatedFolder = "");
    // Loads and awakes every object of the shared assets file; the loaded asset of that name,
    // or null.
    Object* LoadSharedAsset(const std::string& name);

    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::vector<int32_t> m_Loaded;
};
