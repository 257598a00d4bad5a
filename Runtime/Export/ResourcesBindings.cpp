// Internal calls of VorixEngine.Resources: loading from the resource folder by path and type,
// every object of a type, the built-in resources and the queued unload of unused assets.
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/LoadByManagedType.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoObjectUtility.h"
#include "Runtime/Utilities/StringUtility.h"

#include <string>
#include <vector>

namespace
{
// A path names itself and, as a folder, every path that continues it after a "/"; the
// empty path is the root folder and names everything.
bool IsPathOrInFolder(const std::string& key, const std::string& folder)
{
    if (key.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.empty() || key.size() == folder.size() || key[folder.size()] == '/';
}

std::vector<int32_t> ResourcesAtPath(const std::string& path)
{
    std::vector<int32_t> candidates;
    const ResourceManager::Range range = GetResourceManager().GetPathRange(path);
    for (auto it = range.first; it != range.second; ++it)
        candidates.push_back(it->second.GetInstanceID());
    return candidates;
}

std::vector<int32_t> ResourcesInFolder(const std::string& path)
{
    const std::string folder = ToLowerCopy(path);
    std::vector<int32_t> candidates;
    const ResourceManager::Range all = GetResourceManager().GetAll();
    for (auto it = all.first; it != all.second; ++it)
    {
        if (IsPathOrInFolder(it->first, folder))
            candidates.push_back(it->second.GetInstanceID());
    }
    return candidates;
}
} // namespace

MonoObject* Resources_Load(MonoString* path, MonoReflectionType* type)
{
    return LoadFirstOfManagedType(ResourcesAtPath(ManagedStringToString(path)), type);
}

MonoArray* Resources_LoadAll(MonoString* path, MonoReflectionType* type)
{
    return LoadAllOfManagedType(ResourcesInFolder(ManagedStringToString(path)), type);
}

// The player has no asset database.
MonoObject* Resources_LoadAssetAtPath(MonoString* /*assetPath*/, MonoReflectionType* /*type*/)
{
    return nullptr;
}

MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsAll);
}

MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    return GetBuiltinResourceOfManagedType(type, ManagedStringToString(path));
}

MonoObject* Resources_UnloadUnusedAssets()
{
    return NewManagedAsyncOperation(QueueUnloadUnusedAssets());
}
