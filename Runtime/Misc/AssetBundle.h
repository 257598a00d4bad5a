// The directory object of a downloaded asset bundle: lower-case asset paths to the asset and
// the slice of objects to preload with it; unloading a bundle's files with or without its
// loaded objects.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class VorixWebStream;

class AssetBundle : public NamedObject
{
    VORIX_OBJECT_CLASS(AssetBundle, NamedObject)
    VORIX_DECLARE_OBJECT_SERIALIZE()

public:
    struct AssetInfo
    {
        // The first entry of m_PreloadTable to load with the asset, and how many.
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    using Container = std::multimap<std::string, AssetInfo>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    // Hide flags exactly 4: bundle objects survive the closing of a scene.
    AssetBundle(BaseAllocator* allocator, ObjectCreationMode mode);
    ~AssetBundle() override;

    // A bundle holds no asset in memory: the unused-asset scan does not follow its references.
    bool SkipsReferenceScan() const override { return true; }

    // The entries stored under the lower-cased path; empty when none.
    Range FindAssetsByPath(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }

    const std::vector<PPtr<Object>>& GetPreloadTable() const { return m_PreloadTable; }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }
    // For the bundle opener and the data builder, which fill the fields before use or write.
    std::vector<PPtr<Object>>& GetPreloadTable() { return m_PreloadTable; }
    Container& GetContainer() { return m_Container; }
    AssetInfo& GetMainAsset() { return m_MainAsset; }

    // The stream the bundle was opened from, set once by the bundle opener: the bundle takes
    // a reference of its own on it, released by the destructor.
    void SetWebStream(VorixWebStream* stream);
    VorixWebStream* GetWebStream() const { return m_WebStream; }
    // The data files of a bundle opened from the download cache (its cache record).
    void SetCachedFileNames(std::vector<std::string> fileNames)
    {
        m_CachedFileNames = std::move(fileNames);
        m_HasCacheRecord = true;
    }

    // The bundle's data files: from its stream when the stream keeps the data in memory, else
    // from its cache record. False when it has neither.
    bool GetBundleFileNames(std::vector<std::string>& fileNames) const;

    // Unloads the bundle's files with the loading thread held; with unloadAll its loaded
    // objects are destroyed too, else they stay usable detached from their files. The bundle
    // object itself is destroyed.
    static void Unload(AssetBundle& bundle, bool unloadAllLoadedObjects);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The file names of the directory of a stream that keeps its data in memory.
    bool GetStreamFileNames(std::vector<std::string>& fileNames) const;
    // Forgets the instance IDs of the bundle's files and closes their readers, with the loading
    // thread held; for a bundle destroyed without Unload.
    void CloseFiles();

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;

    // Run time only.
    VorixWebStream* m_WebStream = nullptr;
    std::vector<std::string> m_CachedFileNames;
    bool m_HasCacheRecord = false;
    // Set by Unload, which closes the files itself after the bundle is gone.
    bool m_FilesClosedByUnload = false;
};

// Destroys the loaded objects of one bundle file and forgets the file's instance IDs.
void UnloadAssetBundle(const std::string& pathName);
