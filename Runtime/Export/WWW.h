// The download front behind the script class WWW: the abstract download with its received
// bytes, progress and error, and the hand-over of a compressed web stream while it arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/GameCode/DelayedCallManager.h"

class VorixWebStream;

class WWW
{
public:
    // Kinds answered by GetType.
    enum Type
    {
        kPlainDownload = 1,
        kCachedDownload = 2,
    };

    WWW(bool useCache, int cacheVersion) : m_UseCache(useCache), m_CacheVersion(cacheVersion) {}
    // Releases the web stream.
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    // Returns the new count.
    virtual int Retain() = 0;
    virtual void Release() = 0;
    virtual const uint8_t* GetData() = 0;
    // Usable while the download runs, between LockPartialData and UnlockPartialData.
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Estimated seconds left.
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    // Finished, successfully or not.
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null when there is none.
    virtual const char* GetError() = 0;
    virtual const char* GetURL() = 0;
    virtual const char* GetResponseHeaders() { return m_ResponseHeaders.c_str(); }
    virtual bool HasDownloadedData() = 0;
    virtual void BlockUntilDone() = 0;
    virtual bool HasCrossDomainPolicy() { return true; }
    virtual int GetType() = 0;
    virtual VorixWebStream* GetWebStream() { return m_WebStream; }
    // Stored, and applied to the web stream's decompression thread when there is one.
    virtual void SetThreadPriority(int priority);

    int GetThreadPriority() const { return m_ThreadPriority; }

    // Called after every data arrival (last false) and at the end (last true): decides from the
    // first bytes whether the download is a compressed web stream, then hands the stream every
    // byte that it has not been given yet.
    void FeedWebStream(bool last);

    // The reference a managed object holds: counted when it is taken, and given back by the
    // object's Dispose (released at once on the main thread) or its finalizer (queued on the
    // finalizer's thread and made by the main thread's next ProcessPendingReleases, so downloads
    // and their connections only ever change on the main thread).
    static void HoldForScript(WWW* download);
    static void ReleaseFromScript(WWW* download);
    static void ProcessPendingReleases();
    // At quit, after the managed runtime has stopped: releases the references of managed objects
    // that were never finalized.
    static void ReleaseScriptReferencesAtQuit();
    static int GetScriptReferenceCount();

protected:
    VorixWebStream* m_WebStream = nullptr;
    bool m_StreamDecided = false;
    size_t m_HandedToStream = 0;
    bool m_UseCache;
    int m_CacheVersion;
    int m_ThreadPriority = 2;
    // Stays empty: the URL connection reports no response headers.
    std::string m_ResponseHeaders;
};

using WWWHeaders = std::map<std::string, std::string>;

// A new plain download with reference count 0 (the caller retains). A post length of -1 or 0
// means no body; headers are sent only with a body.
WWW* CreateWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool useCache,
               int cacheVersion);

// Resumes a coroutine once the download is done: a delayed call on the behaviour polls the
// download every frame after Update, calls continueCallback(behaviour, userData) when it is
// done and removes itself. The download is retained until the call is removed; the clean-up
// then gets the user data (when there is any).
void WaitForWWWInCoroutine(WWW& download, DelayedCallback continueCallback, Object* behaviour, void* userData,
                           DelayedCallCleanup cleanup);
// The delayed callback of those waits: stopping a behaviour's coroutines cancels its calls.
void PollWWWWait(Object* behaviour, void* data);
