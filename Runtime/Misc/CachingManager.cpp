// The caching manager: cache folders under the cache root, their "__info" expiration times,
// cleaning, space accounting, and the names of entry folders.
#include "Runtime/Misc/CachingManager.h"

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SHA256.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sys/stat.h>

namespace
{
// The mutex guards the path, which is why the functions below hand out copies and not references.
struct CacheRootSetting
{
    Mutex mutex;
    std::string path;
};

// A function-local static is constructed on first use, so the setting is ready even for a caller
// that runs during static initialisation.
CacheRootSetting& GetCacheRootSetting()
{
    static CacheRootSetting setting;
    return setting;
}

// The cache's own folder inside the application's Documents folder.
std::string DefaultCacheRootFolder()
{
    return AppendPathName(GetDocumentsDirectory(), "Cache");
}

int NowInSeconds()
{
    return static_cast<int>(std::time(nullptr));
}

// Times and sizes are computed in 64 bits and stored as int; clamping keeps a large value at the
// limit where a plain cast could turn it negative.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The bytes of every file under the folder; links are not followed.
int64_t SumOfFileSizes(const std::string& folder)
{
    std::set<std::string> entries;
    GetFolderContentsAtPath(folder, entries);
    int64_t sum = 0;
    for (const std::string& entry : entries)
    {
        struct stat status;
        // An entry that can't be examined, for instance because it was deleted after the listing,
        // is left out of the sum.
        if (lstat(entry.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            sum += SumOfFileSizes(entry);
        else if (S_ISREG(status.st_mode))
            sum += status.st_size;
    }
    return sum;
}

} // namespace

void SetCacheRootFolder(const std::string& path)
{
    CacheRootSetting& setting = GetCacheRootSetting();
    Mutex::AutoLock lock(setting.mutex);
    setting.path = path;
}

std::string GetCacheRootFolder()
{
    CacheRootSetting& setting = GetCacheRootSetting();
    Mutex::AutoLock lock(setting.mutex);
    // The default is worked out on the first request and then kept. Setting an empty path brings
    // the default back on the next request.
    if (setting.path.empty())
        setting.path = DefaultCacheRootFolder();
    return setting.path;
}

CachingManager& GetCachingManager()
{
    static CachingManager manager;
    // The second static makes Start run once, on the first call, with other threads waiting for
    // it. Start must not call GetCachingManager itself, since that would re-enter this
    // initialisation.
    static const bool started = [] {
        manager.Start();
        return true;
    }();
    (void)started;
    return manager;
}

void CachingManager::Start()
{
    m_ExpirationDelay.store(kMaxExpirationDelay, std::memory_order_release);
    m_SpaceUsed.store(0, std::memory_order_release);
    m_ExpirationTime.store(INT_MAX, std::memory_order_release);
    std::vector<CacheIndex> caches;
    // The list is thrown away: the call is made because GetIndex deletes expired caches as it
    // goes. Sizes are not needed, which spares a walk through each cache.
    GetIndex(caches, false);
    CleanTempFolders();
    SetEnabled(true);
}

// A delay above the maximum is logged and lowered but still applied, so the result tells whether
// the index was written and not whether the value was accepted.
bool CachingManager::SetExpirationDelay(int seconds)
{
    if (seconds > kMaxExpirationDelay)
    {
        ErrorString(FormatToString("Cache expiration may not be higher then %d", kMaxExpirationDelay));
        seconds = kMaxExpirationDelay;
    }
    m_ExpirationDelay.store(seconds, std::memory_order_release);
    return WriteCacheIndex();
}

bool CachingManager::WriteCacheIndex()
{
    // The sum is formed in 64 bits and then clamped: 2,200,000,000 would be stored as
    // 2,147,483,647.
    const int expiration = ClampToInt(static_cast<int64_t>(NowInSeconds()) + GetExpirationDelay());
    m_ExpirationTime.store(expiration, std::memory_order_release);
    const std::string folder = GetCacheFolder(GetCurrentCacheName());
    const std::string text = FormatToString("%d\n", expiration);
    if (!CreateFolderPath(folder) ||
        !WriteBytesToFile(text.data(), static_cast<int64_t>(text.size()), AppendPathName(folder, kInfoFileName)))
    {
        ErrorString("Couldn't write cache index.");
        return false;
    }
    return true;
}

bool CachingManager::ReadCacheInfo(const std::string& name, CacheIndex& index, bool withSize)
{
    // INT_MAX is the time of a cache without a usable "__info"; it is never less than the current
    // time, so GetIndex does not expire such a cache.
    index = CacheIndex{name, 0, INT_MAX};
    const std::string folder = GetCacheFolder(name);
    const std::string infoPath = AppendPathName(folder, kInfoFileName);
    std::string text;
    // The text must begin with a digit, otherwise the default time stays. Parsing stops at the
    // newline that WriteCacheIndex adds, and a number too long for 64 bits saturates and is
    // clamped to INT_MAX.
    if (IsRegularFile(infoPath) && ReadStringFromFile(text, infoPath) && !text.empty() &&
        (text[0] >= '0' && text[0] <= '9'))
        index.expirationTime = ClampToInt(std::strtoll(text.c_str(), nullptr, 10));
    if (withSize)
        index.bytesUsed = ClampToInt(SumOfFileSizes(folder));
    return true;
}

// Listing also cleans: a cache whose time has passed is deleted from disk and left out of the
// result. Callers should not treat this as a read-only query.
void CachingManager::GetIndex(std::vector<CacheIndex>& caches, bool withSizes)
{
    caches.clear();
    const std::string root = GetCacheRootFolder();
    std::set<std::string> entries;
    GetFolderContentsAtPath(root, entries);
    // The time is read once, so each cache in the pass is judged against the same moment.
    const int now = NowInSeconds();
    for (const std::string& entry : entries)
    {
        const std::string name = GetLastPathNameComponent(entry);
        // The temporary folder shares the root with the caches but is handled by CleanTempFolders;
        // loose files in the root are not caches.
        if (name == kTempFolderName || !IsDirectoryCreated(entry))
            continue;
        CacheIndex index;
        ReadCacheInfo(name, index, withSizes);
        // The comparison is strict, so a cache that expires at 1000 is kept at 1000 and deleted at
        // 1001.
        if (index.expirationTime < now)
        {
            DeleteFileOrDirectory(entry);
            continue;
        }
        caches.push_back(index);
    }
}

void CachingManager::CleanTempFolders()
{
    std::set<std::string> folders;
    GetFolderContentsAtPath(AppendPathName(GetCacheRootFolder(), kTempFolderName), folders);
    for (const std::string& folder : folders)
    {
        const std::string lock = AppendPathName(folder, kLockFileName);
        // A locked lock file marks a folder still in use, which is kept. A folder with no lock
        // file, or with one that nobody holds, is taken as left over and deleted.
        if (IsRegularFile(lock) && IsFileOrFolderLocked(lock))
            continue;
        DeleteFileOrDirectory(folder);
    }
}

bool CachingManager::CleanCache(const std::string& name)
{
    // The name may come from a script: it must stay one folder inside the cache root.
    if (!IsValidCacheName(name))
    {
        ErrorString("Cannot delete cache folder, because its name is not a cache name: " + name);
        return false;
    }
    const std::string folder = GetCacheFolder(name);
    if (IsFileOrFolderLocked(folder))
    {
        ErrorString("Cannot delete cache folder, because it is in use.");
        return false;
    }
    const bool deleted = DeleteFileOrDirectory(folder);
    // The space counter is reset only when the cleaned cache is the current one; cleaning another
    // cache leaves it as it is.
    if (name == GetCurrentCacheName())
        m_SpaceUsed.store(0, std::memory_order_release);
    return deleted;
}

bool CachingManager::DeleteFromCache(const std::string&)
{
    return false;
}

int CachingManager::GetVersionFromCache(const std::string&)
{
    return 0;
}

void CachingManager::SetCurrentCacheName(const std::string& name)
{
    // A refused name leaves the previous one in force, so the current name can be joined to the
    // root without another check.
    if (!IsValidCacheName(name))
    {
        ErrorString("The cache name is not a valid folder name: " + name);
        return;
    }
    Mutex::AutoLock lock(m_NameMutex);
    m_CurrentCacheName = name;
}

std::string CachingManager::GetCurrentCacheName()
{
    Mutex::AutoLock lock(m_NameMutex);
    return m_CurrentCacheName;
}

// The clamp has to be part of the atomic update, so a compare-and-exchange loop is used and not a
// plain atomic add. From 2,147,483,000, adding 1,000 stops at 2,147,483,647.
void CachingManager::AddSpaceUsed(int64_t bytes)
{
    int used = m_SpaceUsed.load(std::memory_order_acquire);
    // The body is empty because a failed exchange reloads the current value into used, and the
    // next try adds to that.
    while (!m_SpaceUsed.compare_exchange_weak(used, ClampToInt(used + bytes), std::memory_order_acq_rel))
    {
    }
}

std::string CachingManager::GetCacheFolder(const std::string& cacheName) const
{
    return AppendPathName(GetCacheRootFolder(), cacheName);
}

// With create, only the surrounding cache folder is made and the entry's path is returned whether
// or not the entry exists. Without it, a missing entry gives an empty string, which the cached
// stream load reports as no cache folder.
std::string CachingManager::GetEntryFolder(const std::string& url, bool create)
{
    const std::string cacheFolder = GetCacheFolder(GetCurrentCacheName());
    const std::string entry = AppendPathName(cacheFolder, EntryNameOfURL(url));
    if (create)
    {
        CreateFolderPath(cacheFolder);
        return entry;
    }
    return IsDirectoryCreated(entry) ? entry : std::string();
}

// Unlike GetEntryFolder, create makes the named folder itself. An invalid name, a failed creation
// or a missing folder gives an empty string.
std::string CachingManager::GetTempFolder(const std::string& name, bool create)
{
    if (!IsValidCacheName(name))
        return std::string();
    const std::string folder = AppendPathName(AppendPathName(GetCacheRootFolder(), kTempFolderName), name);
    if (create)
        return CreateFolderPath(folder) ? folder : std::string();
    return IsDirectoryCreated(folder) ? folder : std::string();
}

// The SHA-256 digest is written as 64 lowercase hexadecimal digits, so a URL of any length and
// with any characters becomes one plain folder name.
std::string CachingManager::EntryNameOfURL(const std::string& url)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::array<uint8_t, 32> digest = ComputeSHA256(url);
    std::string name;
    name.reserve(64);
    for (uint8_t byte : digest)
    {
        // The high half of the byte comes first: 0x3A gives "3a". Changing the order or the case
        // would change the names, and existing entries would no longer be found.
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 0xF]);
    }
    return name;
}

// A name must stay a single component below its parent: "/" could lead deeper, and "." and ".."
// would name the parent or the folder above it. The temporary folder's name is reserved because it
// sits beside the caches in the root.
bool CachingManager::IsValidCacheName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == kTempFolderName)
        return false;
    return name.find('/') == std::string::npos;
}
