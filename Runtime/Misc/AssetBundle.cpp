// The asset bundle's field list and path lookup, and the unloading of a bundle's files.
#include "Runtime/Misc/AssetBundle.h"

#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <set>

namespace
{
// Hide flag 4 alone: the bundle outlives scene closing and the unused-asset unload.
constexpr int kAssetBundleHideFlags = kDontSave;
} // namespace

template <class TransferFunction> void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode)
{
    SetHideFlags(kAssetBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    // A bundle destroyed as any object (Object.Destroy, the end of the run) closes its files
    // first: their readers point into the stream's blocks, which may go with the stream
    // reference released below, and the file names would stay taken for every later bundle.
    if (!m_FilesClosedByUnload)
        CloseFiles();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void AssetBundle::CloseFiles()
{
    PersistentManager* persistent = GetPersistentManagerIfExists();
    std::vector<std::string> fileNames;
    if (persistent == nullptr || !GetBundleFileNames(fileNames))
        return;
    PreloadManager* preload = GetPreloadManagerIfExists();
    if (preload != nullptr)
        preload->LockLoadingThread();
    for (const std::string& fileName : fileNames)
    {
        persistent->ForgetFileInstanceIDs(fileName);
        persistent->UnloadStream(fileName);
    }
    if (preload != nullptr)
        preload->UnlockLoadingThread();
}

void AssetBundle::SetWebStream(VorixWebStream* stream)
{
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

AssetBundle::Range AssetBundle::FindAssetsByPath(const std::string& path) const
{
    return m_Container.equal_range(ToLowerCopy(path));
}

bool AssetBundle::GetStreamFileNames(std::vector<std::string>& fileNames) const
{
    // A stream written into the download cache keeps no data in memory: the cache record
    // names its files.
    const CompressedFileStream* sink = m_WebStream->GetSink();
    if (sink == nullptr || sink->IsDiskCache())
        return false;
    for (const auto& entry : sink->GetDirectory())
        fileNames.push_back(entry.first);
    return true;
}

bool AssetBundle::GetBundleFileNames(std::vector<std::string>& fileNames) const
{
    if (m_WebStream != nullptr && GetStreamFileNames(fileNames))
        return true;
    if (!m_HasCacheRecord)
        return false;
    fileNames = m_CachedFileNames;
    return true;
}

void AssetBundle::Unload(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    PreloadManager& preload = GetPreloadManager();
    preload.LockLoadingThread();
    std::vector<std::string> fileNames;
    if (!bundle.GetBundleFileNames(fileNames))
    {
        ErrorString("Resource file has already been unloaded.");
        preload.UnlockLoadingThread();
        return;
    }
    PersistentManager& persistent = GetPersistentManager();
    // The bundle object lives in one of its own files: detached first, it is not among the
    // file objects that unload-all destroys, and is destroyed exactly once below.
    persistent.DetachObjectFromFile(bundle.GetInstanceID(), PersistentManager::kDetachUnloadOnly);
    for (const std::string& fileName : fileNames)
    {
        if (unloadAllLoadedObjects)
            UnloadAssetBundle(fileName);
        else
            persistent.ForgetFileInstanceIDs(fileName);
    }
    bundle.m_FilesClosedByUnload = true;
    DestroyObjectNow(&bundle);
    for (const std::string& fileName : fileNames)
        persistent.UnloadStream(fileName);
    preload.UnlockLoadingThread();
}

void UnloadAssetBundle(const std::string& pathName)
{
    PersistentManager& persistent = GetPersistentManager();
    std::set<int32_t> loaded;
    persistent.GetLoadedInstanceIDsOfFile(pathName, loaded);
    {
        ObjectRegistryLock lock;
        for (int32_t instanceID : loaded)
        {
            if (Object* object = InstanceIDToObjectLocked(instanceID))
                Object::DestructAndFree(object);
        }
    }
    loaded.clear();
    persistent.GetLoadedInstanceIDsOfFile(pathName, loaded);
    if (!loaded.empty())
        ErrorString("UnloadAssetBundle failed");
    persistent.ForgetFileInstanceIDs(pathName);
}
