// The caching manager: cache folders under the cache root, their "__info" expiration times,
// cleaning, space accounting, and the names of entry folders.
#include "Runtime/Misc/CachingManager.h"

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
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
struct CacheRootSetting
{
    Mutex mutex;
    std::string path;
};

CacheRootSetting& GetCacheRootSetting()
{
    static CacheRootSetting setting;
    return setting;
}

std::string DefaultCacheRootFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (dataHome != nullptr && dataHome[0] == '/')
        folder = dataHome;
    else if (const char* home = std::getenv("HOME"))
        folder = AppendPathName(home, ".local/share");
    else
        folder = "/tmp";
    return AppendPathName(folder, "Fennoway/Cache");
}

int NowInSeconds()
{
    return static_cast<int>(std::time(nullptr));
}

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Makes the folder and every missing folder above it.
bool CreateFolderPath(const std::string& path)
{
    if (path.empty() || IsDirectoryCreated(path))
        return !path.empty();
    const std::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && !CreateFolderPath(parent))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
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
        if (lstat(entry.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            sum += SumOfFileSizes(entry);
        else if (S_ISREG(status.st_mode))
            sum += status.st_size;
    }
    return sum;
}

uint32_t RotateRight(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

// One 64-byte block of SHA-256 into the state.
void Sha256Compress(uint32_t state[8], const uint8_t* block)
{
    static constexpr uint32_t kRound[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(block[i * 4]) << 24 | static_cast<uint32_t>(block[i * 4 + 1]) << 16 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 8 | static_cast<uint32_t>(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t v[8];
    std::copy(state, state + 8, v);
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t s1 = RotateRight(v[4], 6) ^ RotateRight(v[4], 11) ^ RotateRight(v[4], 25);
        const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
        const uint32_t s0 = RotateRight(v[0], 2) ^ RotateRight(v[0], 13) ^ RotateRight(v[0], 22);
        const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        std::copy_backward(v, v + 7, v + 8);
        v[4] += t1;
        v[0] = t1 + s0 + majority;
    }
    for (int i = 0; i < 8; ++i)
        state[i] += v[i];
}

// SHA-256 of a byte string.
std::array<uint8_t, 32> Sha256Digest(const std::string& text)
{
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message = text;
    const uint64_t bitLength = static_cast<uint64_t>(text.size()) * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56)
        message.push_back('\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<char>((bitLength >> shift) & 0xFF));
    for (size_t block = 0; block < message.size(); block += 64)
        Sha256Compress(state, reinterpret_cast<const uint8_t*>(message.data()) + block);
    std::array<uint8_t, 32> digest{};
    for (size_t i = 0; i < 8; ++i)
    {
        for (size_t j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(state[i] >> (24 - 8 * j));
    }
    return digest;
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
    if (setting.path.empty())
        setting.path = DefaultCacheRootFolder();
    return setting.path;
}

CachingManager& GetCachingManager()
{
    static CachingManager manager;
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
    GetIndex(caches, false);
    CleanTempFolders();
    SetEnabled(true);
}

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
    index = CacheIndex{name, 0, INT_MAX};
    const std::string folder = GetCacheFolder(name);
    const std::string infoPath = AppendPathName(folder, kInfoFileName);
    std::string text;
    if (IsRegularFile(infoPath) && ReadStringFromFile(text, infoPath) && !text.empty() &&
        (text[0] >= '0' && text[0] <= '9'))
        index.expirationTime = ClampToInt(std::strtoll(text.c_str(), nullptr, 10));
    if (withSize)
        index.bytesUsed = ClampToInt(SumOfFileSizes(folder));
    return true;
}

void CachingManager::GetIndex(std::vector<CacheIndex>& caches, bool withSizes)
{
    caches.clear();
    const std::string root = GetCacheRootFolder();
    std::set<std::string> entries;
    GetFolderContentsAtPath(root, entries);
    const int now = NowInSeconds();
    for (const std::string& entry : entries)
    {
        const std::string name = GetLastPathNameComponent(entry);
        if (name == kTempFolderName || !IsDirectoryCreated(entry))
            continue;
        CacheIndex index;
        ReadCacheInfo(name, index, withSizes);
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

void CachingManager::AddSpaceUsed(int64_t bytes)
{
    int used = m_SpaceUsed.load(std::memory_order_acquire);
    while (!m_SpaceUsed.compare_exchange_weak(used, ClampToInt(used + bytes), std::memory_order_acq_rel))
    {
    }
}

std::string CachingManager::GetCacheFolder(const std::string& cacheName) const
{
    return AppendPathName(GetCacheRootFolder(), cacheName);
}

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

std::string CachingManager::GetTempFolder(const std::string& name, bool create)
{
    if (!IsValidCacheName(name))
        return std::string();
    const std::string folder = AppendPathName(AppendPathName(GetCacheRootFolder(), kTempFolderName), name);
    if (create)
        return CreateFolderPath(folder) ? folder : std::string();
    return IsDirectoryCreated(folder) ? folder : std::string();
}

std::string CachingManager::EntryNameOfURL(const std::string& url)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::array<uint8_t, 32> digest = Sha256Digest(url);
    std::string name;
    name.reserve(64);
    for (uint8_t byte : digest)
    {
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 0xF]);
    }
    return name;
}

bool CachingManager::IsValidCacheName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == kTempFolderName)
        return false;
    return name.find('/') == std::string::npos;
}
