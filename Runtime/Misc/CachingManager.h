// The download cache: the folders of the caches under the cache root, their expiration and
// the space accounting.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// One cache as scripts list it; the field order matches the managed value type.
struct CacheIndex
{
    std::string name;
    int bytesUsed = 0;
    int expirationTime = INT_MAX;
};

class CachingManager
{
public:
    static constexpr int kMaxExpirationDelay = 12960000;
    static constexpr const char* kTempFolderName = "Temp";
    static constexpr const char* kInfoFileName = "__info";
    static constexpr const char* kLockFileName = "__lock";
    static constexpr const char* kDefaultCacheName = "Default";
    static constexpr int kDefaultMaximumSpace = 50 * 1024 * 1024;

    CachingManager() = default;
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    // Resets delay, used space and expiration, removes expired caches and unlocked
    // temporary folders, and enables the cache.
    void Start();

    // Clamped to kMaxExpirationDelay (logged); then the index is written.
    bool SetExpirationDelay(int seconds);
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    // Writes now + delay to the current cache's "__info".
    bool WriteCacheIndex();
    // The index of the named cache: expiration from its "__info", with size the bytes of
    // all its files. Always true.
    bool ReadCacheInfo(const std::string& name, CacheIndex& index, bool withSize);
    // Every cache under the root but "Temp"; expired caches are deleted and left out.
    void GetIndex(std::vector<CacheIndex>& caches, bool withSizes);
    // Deletes the temporary folders whose "__lock" is not held.
    void CleanTempFolders();
    // Deletes the named cache unless something in it is locked.
    bool CleanCache(const std::string& name);
    // Entries are never deleted or looked up by URL: false and 0.
    bool DeleteFromCache(const std::string& url);
    int GetVersionFromCache(const std::string& url);

    bool GetEnabled() const { return m_Enabled.load(std::memory_order_acquire); }
    void SetEnabled(bool enabled) { m_Enabled.store(enabled, std::memory_order_release); }

    // Settings of the application: the current cache's name and its size in bytes.
    void SetCurrentCacheName(const std::string& name);
    std::string GetCurrentCacheName();
    void SetMaximumSpace(int bytes) { m_MaximumSpace.store(bytes, std::memory_order_release); }
    int GetMaximumSpace() const { return m_MaximumSpace.load(std::memory_order_acquire); }
    int GetSpaceUsed() const { return m_SpaceUsed.load(std::memory_order_acquire); }
    int GetSpaceAvailable() const { return GetMaximumSpace() - GetSpaceUsed(); }
    // Bytes committed by a stream written into the cache (any thread).
    void AddSpaceUsed(int64_t bytes);

    // Folders. The entry folder of a URL in the current cache: empty when it does not exist
    // and create is false; with create the cache folder is made (the entry folder itself
    // is moved into place by the writer).
    std::string GetEntryFolder(const std::string& url, bool create);
    // A folder under "Temp", made when create is set; empty when missing or not made.
    std::string GetTempFolder(const std::string& name, bool create);
    std::string GetCacheFolder(const std::string& cacheName) const;

    // The entry folder's name of a URL: the SHA-256 digest of the URL in hexadecimal, so no
    // text of a download ever becomes a path.
    static std::string EntryNameOfURL(const std::string& url);
    // A cache name is one path component, never "." or "..".
    static bool IsValidCacheName(const std::string& name);

private:
    std::atomic<int> m_ExpirationDelay{kMaxExpirationDelay};
    std::atomic<int> m_MaximumSpace{kDefaultMaximumSpace};
    // Read by the decompression and loading threads.
    Mutex m_NameMutex;
    std::string m_CurrentCacheName = kDefaultCacheName;
    std::atomic<int> m_SpaceUsed{0};
    std::atomic<int> m_ExpirationTime{INT_MAX};
    std::atomic<bool> m_Enabled{false};
};

// The one caching manager, created and started on first use.
CachingManager& GetCachingManager();

// The folder that holds every cache. Set before the caching manager's first use; by default
// "Fennoway/Cache" in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
void SetCacheRootFolder(const std::string& path);
std::string GetCacheRootFolder();
