// Opening a cached web stream: the entry's "__info" is checked, its files are registered
// with the persistent manager as whole-file streams, and its asset bundle is found or made.
#include "Runtime/Misc/AsyncCachedVorixWebStream.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The load hook's mode for a bundle made on the loading thread.
constexpr AwakeFromLoadMode kAwakeMadeOnLoadingThread = static_cast<AwakeFromLoadMode>(2);
constexpr int32_t kBundleLocalID = 1;

// Empty lines are dropped, so a final newline adds no name: "3\na\n" gives "3" and "a", and an
// empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        // Text after the last newline still counts as a line. Setting the end to the text's size
        // then puts the start one past it, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The names are read from disk and joined to the entry folder: one plain component only.
bool IsPlainFileName(const std::string& name)
{
    return name != "." && name != ".." && name.find('/') == std::string::npos;
}
} // namespace

AsyncCachedVorixWebStream::AsyncCachedVorixWebStream(const std::string& url, int version)
    : m_URL(url), m_Version(version)
{
}

// The pending bundle belongs to the operation only until IntegrateMainThread gives it an instance
// ID and clears the pointer; after that the destructor leaves the bundle alone.
AsyncCachedVorixWebStream::~AsyncCachedVorixWebStream()
{
    if (m_PendingBundle != nullptr)
        Object::DestructAndFree(m_PendingBundle);
}

// The first line of "__info" is the version and the others are file names, so "3\na\nb\n" opened
// as version 3 yields "a" and "b". Each failure sets its own message, which Perform leaves in
// place for the caller.
bool AsyncCachedVorixWebStream::ReadEntryInfo(const std::string& entryFolder, std::vector<std::string>& fileNames)
{
    const std::string infoPath = AppendPathName(entryFolder, CachingManager::kInfoFileName);
    std::string info;
    if (!IsRegularFile(infoPath) || !ReadStringFromFile(info, infoPath))
    {
        m_Message = "Cannot read __info file.";
        return false;
    }
    std::vector<std::string> lines = SplitLines(info);
    // At least one name must follow the version, because MakeBundle takes the front of the list
    // without checking that there is one.
    if (lines.size() < 2)
    {
        m_Message = "__info format wrong.";
        return false;
    }
    // The match is exact: an entry of version 3 is refused to a request for version 2 as well as
    // to one for version 4.
    if (StringToLong(lines[0]) != m_Version)
    {
        m_Message = "Cached version outdated.";
        return false;
    }
    fileNames.assign(lines.begin() + 1, lines.end());
    for (const std::string& name : fileNames)
    {
        if (!IsPlainFileName(name))
        {
            m_Message = "__info format wrong.";
            return false;
        }
    }
    return true;
}

// Each file is registered under its bare name, with its path in the entry folder as the source.
// The loop stops at the first failure, and MakeBundle then does not run.
bool AsyncCachedVorixWebStream::LoadEntryFiles(const std::string& entryFolder,
                                               const std::vector<std::string>& fileNames)
{
    PersistentManager& persistent = GetPersistentManager();
    for (const std::string& name : fileNames)
    {
        persistent.Lock();
        const bool clash = persistent.IsStreamLoaded(name);
        persistent.Unlock();
        if (clash)
        {
            // A clash sets the flag as well as the message, so a caller can tell it from the other
            // failures without comparing text.
            m_Message = kRefusedMessage;
            m_Refused = true;
            return false;
        }
        if (!persistent.LoadStream(name, AppendPathName(entryFolder, name)))
        {
            m_Message = "Cannot load cached AssetBundle.";
            return false;
        }
    }
    return true;
}

// The bundle is looked up as object 1 of the first listed file, so the order of names in "__info"
// matters. If that object has another class or does not resolve to a bundle, an empty bundle is
// made instead.
void AsyncCachedVorixWebStream::MakeBundle(const std::vector<std::string>& fileNames)
{
    PersistentManager& persistent = GetPersistentManager();
    const std::string& first = fileNames.front();
    AssetBundle* bundle = nullptr;
    if (persistent.GetClassIDAtPath(first, kBundleLocalID) == AssetBundle::GetClassIDStatic())
    {
        const int32_t instanceID = persistent.GetInstanceIDFromPathAndFileID(first, kBundleLocalID);
        bundle = dynamic_pptr_cast<AssetBundle*>(InstanceIDToObjectThreadSafe(instanceID));
    }
    // The thread decides both how a new bundle is created and which load hooks it gets, so both
    // choices below use this one answer.
    const bool onMainThread = Thread::CurrentThreadIsMainThread();
    const bool made = bundle == nullptr;
    if (made)
    {
        // On the loading thread the bundle enters the instance-ID map on the main thread.
        const ClassInfo* info = FindClassInfo(AssetBundle::GetClassIDStatic());
        Object* object = onMainThread
                             ? Object::Produce(AssetBundle::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault)
                             : info->factory(GetDefaultAllocator(), kCreateObjectFromNonMainThread);
        bundle = static_cast<AssetBundle*>(object);
        bundle->Reset();
    }
    // The names are set before a new bundle's load hooks run, and a bundle that was found gets
    // them too.
    bundle->SetCachedFileNames(fileNames);
    if (made && onMainThread)
    {
        bundle->PostLoadAwake(kAwakeCreatedFromCode);
    }
    else if (made)
    {
        // Off the main thread, ThreadAwake comes first and PostLoadAwake follows with the
        // loading-thread mode; the main-thread branch above calls PostLoadAwake alone.
        bundle->ThreadAwake();
        bundle->PostLoadAwake(kAwakeMadeOnLoadingThread);
    }
    // An ID of 0 means the bundle is not in the instance-ID map yet. The pointer is then kept, and
    // owned, until IntegrateMainThread can assign an ID.
    if (bundle->GetInstanceID() != 0)
        m_BundleInstanceID = bundle->GetInstanceID();
    else
        m_PendingBundle = bundle;
}

// The steps are chained, so a failed one skips the rest and leaves the bundle ID at 0 with a
// message set. Progress reaches 1 on failure too, while the done flag waits for
// IntegrateMainThread.
void AsyncCachedVorixWebStream::Perform()
{
    const std::string entryFolder = GetCachingManager().GetEntryFolder(m_URL, false);
    std::vector<std::string> fileNames;
    if (entryFolder.empty())
        m_Message = "Cannot find cache folder for " + m_URL;
    else if (ReadEntryInfo(entryFolder, fileNames) && LoadEntryFiles(entryFolder, fileNames))
        MakeBundle(fileNames);
    SetProgress(1.0F);
}

void AsyncCachedVorixWebStream::IntegrateMainThread()
{
    if (m_PendingBundle != nullptr)
    {
        m_PendingBundle->AssignNewInstanceID();
        // The ID can be read only after it has been assigned, and the pointer is cleared last so
        // that the destructor does not free a bundle that is now in use.
        m_BundleInstanceID = m_PendingBundle->GetInstanceID();
        m_PendingBundle = nullptr;
    }
    // Done is set after the bundle ID is stored, because the getters promise a valid result only
    // once the operation is done.
    SetDone(true);
}

AsyncCachedVorixWebStream* QueueCachedWebStreamLoad(const std::string& url, int version)
{
    AsyncCachedVorixWebStream* operation = new AsyncCachedVorixWebStream(url, version);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
