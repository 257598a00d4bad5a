// The built data folder of the builder's tests and the load of its shared assets.
#include "tools/DataBuilder/Tests/BuiltDataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/DataBuilder.h"

// Owns a temporary folder for the data builder's output and the objects loaded back from it. Build
// fills the folder; the first LoadSharedAsset makes the persistent manager and loads the whole
// shared assets file, and later calls only search the kept instance IDs. Build must therefore come
// before the first load, as a later build is not read again.
BuiltDataFolder::BuiltDataFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorix-databuilder-XXXXXX").string();
    // mkdtemp writes the unique name into the pattern itself. If it fails, m_Folder stays empty
    // and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        m_Folder = pattern;
}

BuiltDataFolder::~BuiltDataFolder()
{
    // Objects go in reverse order of loading, while their manager still exists.
    for (auto id = m_Loaded.rbegin(); id != m_Loaded.rend(); ++id)
        DestroyObjectNow(InstanceIDToObject(*id));
    m_Manager.reset();
    std::error_code ignored;
    if (!m_Folder.empty())
        std::filesystem::remove_all(m_Folder, ignored);
}

bool BuiltDataFolder::Build(const std::string& description, std::string& error, const std::string& contentFolder,
                            const std::string& generatedFolder)
{
    const AssetSources sources(contentFolder, generatedFolder);
    return BuildDataFolder(description, sources, m_Folder, error);
}

Object* BuiltDataFolder::LoadSharedAsset(const std::string& name)
{
    if (m_Manager == nullptr)
    {
        SetDataFolderPath(m_Folder);
        m_Manager = std::make_unique<PathNamePersistentManager>(2);
        std::vector<int32_t> localIDs;
        // The lock covers only the listing of local IDs and is released before the objects are
        // loaded. Without the file the list stays empty and the search returns null.
        m_Manager->Lock();
        if (SerializedFile* file = m_Manager->GetStreamOfPath(DataFolderWriter::kFirstSharedAssets))
            file->ListReadableObjects(localIDs);
        m_Manager->Unlock();
        for (int32_t localID : localIDs)
        {
            const int32_t id = m_Manager->GetInstanceIDFromPathAndFileID(DataFolderWriter::kFirstSharedAssets, localID);
            if (PPtrDereference(id) != nullptr)
                m_Loaded.push_back(id);
        }
    }
    // If several assets share the name, the first one loaded is returned.
    for (int32_t id : m_Loaded)
    {
        Object* object = InstanceIDToObject(id);
        if (object != nullptr && name == object->GetName())
            return object;
    }
    return nullptr;
}
