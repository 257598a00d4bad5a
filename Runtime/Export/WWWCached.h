// A cached download: answers from the download cache, and downloads into the cache and opens
// the entry afterwards when it is missing or outdated. Its only data is the asset bundle.
#pragma once

#include "Runtime/Export/WWW.h"
#include "Runtime/Threads/RefCounter.h"

#include <string>

class AssetBundle;
class AsyncCachedVorixWebStream;

class WWWCached final : public WWW
{
public:
    // Queues the first cache request for the URL and version.
    WWWCached(const char* url, int version);
    // Releases the cache request and the inner download.
    ~WWWCached() override;

    int Retain() override;
    // Deleted when the count falls below 1.
    void Release() override;
    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the inner download and unloads a bundle that was not handed out; then done.
    void Cancel() override;
    // Moves the state machine on: cache request, else download and a second cache request.
    bool IsDone() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetURL() override { return m_URL.c_str(); }
    bool HasDownloadedData() override;
    void BlockUntilDone() override;
    int GetType() override { return kCachedDownload; }
    // Forwarded to the inner download, and kept for one made later.
    void SetThreadPriority(int priority) override;

    // Waits until done; the bundle of the cache request, marked as handed out. Null when
    // there is none.
    AssetBundle* GetAssetBundle();

private:
    // Answers whether the cache request produced a bundle.
    bool RequestHasBundle() const;
    bool CheckCacheRequest();
    bool CheckDownload();
    void StartDownload();
    void LogDataAccess() const;

    std::string m_URL;
    RefCounter m_RefCounter;
    bool m_DownloadedAndReloading = false;
    bool m_Done = false;
    WWW* m_Download = nullptr;
    std::string m_Error;
    AsyncCachedVorixWebStream* m_CacheRequest = nullptr;
    bool m_BundleTaken = false;
};
