// The asset bundle of a downloaded web stream: its files handed to the persistent manager
// under its lock, the bundle object found or made, and the bundle and stream linked.
#include "Runtime/Misc/AssetBundleUtility.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kNotABundle = "The vorix3d file is not a valid asset bundle.";
// The bundle object of a bundle's first file.
constexpr int32_t kBundleLocalID = 1;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

AssetBundle* ResolveBundle(int32_t instanceID)
{
    return dynamic_pptr_cast<AssetBundle*>(PPtr<Object>::FromInstanceID(instanceID).Dereference());
}

// Registers every file of the directory as an in-memory serialized file, unless one of them
// is already known; false with the error logged.
bool RegisterStreamFiles(PersistentManager& manager, const CompressedFileStream::Directory& directory,
                         const std::string& url)
{
    manager.Lock();
    for (const auto& entry : directory)
    {
        if (manager.IsStreamLoaded(entry.first))
        {
            manager.Unlock();
            ErrorString(FormatToString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                                       "same files are already loaded",
                                       url.c_str()));
            return false;
        }
    }
    for (const auto& [name, file] : directory)
    {
        if (!manager.LoadMemoryBlockStream(name, file.blocks, file.end, file.start))
        {
            manager.Unlock();
            ErrorString(FormatToString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                       "version or build target.",
                                       url.c_str()));
            return false;
        }
    }
    manager.Unlock();
    return true;
}

// The first file's object 1 when it is a bundle; else a new bundle, linked to the stream
// before its load hook runs.
AssetBundle* FindOrMakeBundle(PersistentManager& manager, VorixWebStream& stream, const std::string& firstFile)
{
    AssetBundle* bundle = nullptr;
    if (manager.GetClassIDAtPath(firstFile, kBundleLocalID) == AssetBundle::GetClassIDStatic())
        bundle = ResolveBundle(manager.GetInstanceIDFromPathAndFileID(firstFile, kBundleLocalID));
    const bool made = bundle == nullptr;
    if (made)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
        bundle->Reset();
    }
    bundle->SetWebStream(&stream);
    stream.SetBundleInstanceID(bundle->GetInstanceID());
    if (made)
        bundle->PostLoadAwake(kAwakeCreatedFromCode);
    return bundle;
}
} // namespace

AssetBundle* OpenAssetBundleFromWebStream(VorixWebStream* stream, const std::string& url)
{
    // A stream whose files went to the download cache has no memory blocks to register.
    if (stream == nullptr || stream->GetSink() == nullptr || stream->GetSink()->IsDiskCache())
    {
        ErrorString("Failed to load asset bundle");
        return nullptr;
    }
    const CompressedFileStream::Directory& directory = stream->GetDirectory();
    if (directory.empty())
    {
        ErrorString(kNotABundle);
        return nullptr;
    }
    // Asking again for the bundle of the same download gives the same bundle.
    if (AssetBundle* existing = ResolveBundle(stream->GetBundleInstanceID()))
        return existing;
    const std::string& firstFile = directory.begin()->first;
    if (!StartsWith(firstFile, "BuildPlayer-") && !StartsWith(firstFile, "CustomAssetBundle"))
    {
        ErrorString(kNotABundle);
        return nullptr;
    }
    PersistentManager& manager = GetPersistentManager();
    if (!RegisterStreamFiles(manager, directory, url))
        return nullptr;
    AssetBundle* bundle = FindOrMakeBundle(manager, *stream, firstFile);
    DontDestroyOnLoadIfPlaying(bundle);
    return bundle;
}
