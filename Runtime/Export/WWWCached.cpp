// The cached download's state machine: a cache request; when it yields no bundle, a download
// into the cache followed by a second cache request; done with a bundle or an error text.
#include "Runtime/Export/WWWCached.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AsyncCachedVorixWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kDataAccessError = "WWWCached data can only be accessed using the assetBundle property!";
constexpr const char* kCachedLoadFailed = "Cannot load cached data.";
} // namespace

// The base is told not to cache because this object never feeds a web stream itself; the inner
// download made by StartDownload does the caching. A null URL becomes an empty string.
WWWCached::WWWCached(const char* url, int version) : WWW(false, version), m_URL(url != nullptr ? url : "")
{
    // The cache is asked at construction, so a version already stored needs no download.
    m_CacheRequest = QueueCachedWebStreamLoad(m_URL, m_CacheVersion);
}

WWWCached::~WWWCached()
{
    if (m_CacheRequest != nullptr)
        m_CacheRequest->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

int WWWCached::Retain()
{
    return m_RefCounter.Retain();
}

void WWWCached::Release()
{
    // The object deletes itself when the last reference goes, so a caller must not touch it after
    // its own Release.
    if (m_RefCounter.Release() < 1)
        delete this;
}

bool WWWCached::RequestHasBundle() const
{
    // An instance ID of 0 stands for no bundle, even when the request is done.
    return m_CacheRequest != nullptr && m_CacheRequest->IsDone() && m_CacheRequest->GetBundleInstanceID() != 0;
}

// Besides answering, this moves the state machine on: a download starts and the second cache
// request is queued only when somebody polls.
bool WWWCached::IsDone()
{
    if (m_Done)
        return true;
    if (m_Download == nullptr && m_CacheRequest != nullptr)
        return CheckCacheRequest();
    if (m_Download != nullptr)
        return CheckDownload();
    // Neither a request nor a download: nothing can come any more.
    m_Error = kCachedLoadFailed;
    m_Done = true;
    return true;
}

bool WWWCached::CheckCacheRequest()
{
    if (!m_CacheRequest->IsDone())
        return false;
    if (m_CacheRequest->GetBundleInstanceID() != 0)
        return true;
    // Downloading is tried once. If the cache still has no bundle after the reload, the flag sends
    // the flow to the error below and not into another download. A refused request skips the
    // download too.
    if (!m_DownloadedAndReloading && !m_CacheRequest->IsRefused())
    {
        m_CacheRequest->Release();
        m_CacheRequest = nullptr;
        StartDownload();
        return false;
    }
    m_Error = m_CacheRequest->GetMessage();
    // GetError takes an empty text to mean no error, so a failure without a message needs this
    // one.
    if (m_Error.empty())
        m_Error = kCachedLoadFailed;
    m_Done = true;
    return true;
}

void WWWCached::StartDownload()
{
    PrintConsole("starting www download: %s\n", m_URL.c_str());
    // Caching is on here, so the inner download's web stream gets the URL and version that the
    // second cache request asks for.
    m_Download = CreateWWW(m_URL.c_str(), nullptr, -1, WWWHeaders(), true, m_CacheVersion);
    m_Download->Retain();
    m_Download->SetThreadPriority(m_ThreadPriority);
}

bool WWWCached::CheckDownload()
{
    if (!m_Download->IsDone())
        return false;
    // The entry is written by the stream's thread after the last byte arrived: the second
    // cache request may only look for it once that thread has committed it.
    VorixWebStream* stream = m_Download->GetWebStream();
    if (stream != nullptr && !stream->IsDecompressionFinished())
        return false;
    // A stream the decompression refused wrote no cache entry: its error is the download's.
    const char* error = m_Download->GetError();
    // The download's own error wins; the stream's is asked for only without one.
    if (error == nullptr && stream != nullptr)
        error = stream->GetError();
    if (error != nullptr)
    {
        // The text is copied before the Release below, as it belongs to the download or its
        // stream. The call still answers false, and the next IsDone sees m_Done.
        m_Error = error;
        m_Done = true;
    }
    else
    {
        m_DownloadedAndReloading = true;
        PrintConsole("loading from cache: %s\n", m_URL.c_str());
        m_CacheRequest = QueueCachedWebStreamLoad(m_URL, m_CacheVersion);
    }
    m_Download->Release();
    m_Download = nullptr;
    return false;
}

void WWWCached::LogDataAccess() const
{
    ErrorString(kDataAccessError);
}

const uint8_t* WWWCached::GetData()
{
    LogDataAccess();
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    LogDataAccess();
    return nullptr;
}

size_t WWWCached::GetSize()
{
    LogDataAccess();
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    LogDataAccess();
    return 0;
}

double WWWCached::GetETA()
{
    if (m_DownloadedAndReloading || RequestHasBundle())
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

float WWWCached::GetProgress()
{
    // The value follows the inner download and stays at 1 from the reload on. A bundle found in
    // the cache at once goes from 0 straight to 1.
    if (m_DownloadedAndReloading || RequestHasBundle())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    // The stored text comes first because the inner download is already gone when its error has
    // been taken over.
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

bool WWWCached::HasDownloadedData()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatToString(
            "You are trying to load data from a www stream which had the following error when downloading.\n%s",
            error));
        return false;
    }
    // Without an inner download the bundle comes from the cache, so callers are let through to
    // wait for it.
    return m_Download != nullptr ? m_Download->HasDownloadedData() : true;
}

void WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
            m_Download->BlockUntilDone();
        // The calling thread is blocked here, so the preload manager is updated by hand to let the
        // cache request finish.
        if (m_CacheRequest != nullptr)
            GetPreloadManager().Update();
        Thread::Sleep(0.05);
    }
}

void WWWCached::SetThreadPriority(int priority)
{
    // Stored for StartDownload, as the inner download may not exist yet.
    m_ThreadPriority = priority;
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    // A loaded bundle is unloaded only if GetAssetBundle never handed it out; one that was taken
    // may be in use by scripts.
    if (m_CacheRequest != nullptr && !m_BundleTaken && RequestHasBundle())
    {
        if (AssetBundle* bundle = PPtr<AssetBundle>::FromInstanceID(m_CacheRequest->GetBundleInstanceID()))
            AssetBundle::Unload(*bundle, true);
    }
    m_Done = true;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    // Null after a failed download, because the first request was released before it and no second
    // one was made.
    if (m_CacheRequest == nullptr)
        return nullptr;
    m_BundleTaken = true;
    return PPtr<AssetBundle>::FromInstanceID(m_CacheRequest->GetBundleInstanceID());
}
