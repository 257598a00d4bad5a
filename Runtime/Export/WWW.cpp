// The download base: the web-stream hand-over shared by every kind of download, and the
// coroutine wait on a download.
#include "Runtime/Export/WWW.h"

#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Threads/MainThreadReleaseQueue.h"

WWW::~WWW()
{
    // Pairs with the Retain in FeedWebStream; the pointer is still null when no web header was
    // ever recognised.
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void WWW::SetThreadPriority(int priority)
{
    // Kept even without a stream, because FeedWebStream applies it to a stream created later.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

void WWW::FeedWebStream(bool last)
{
    // A result that is neither parsed nor invalid leaves the question open, so the next call
    // parses again from the first byte with more data to go on.
    if (!m_StreamDecided)
    {
        VorixWebHeader header;
        LockPartialData();
        const uint8_t* begin = GetPartialData();
        const int result = ParseVorixWebHeader(header, begin, begin + GetPartialSize());
        UnlockPartialData();
        if (result == kVorixWebHeaderParsed)
        {
            // Without caching the stream gets a null URL in place of a cache name.
            m_WebStream = new VorixWebStream(m_UseCache ? GetURL() : nullptr, m_CacheVersion);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_StreamDecided = true;
        }
        else if (result == kVorixWebHeaderInvalid)
            m_StreamDecided = true;
    }
    if (m_WebStream == nullptr)
        return;
    LockPartialData();
    const size_t size = GetPartialSize();
    // With 100 bytes handed over before and 250 now present, 150 bytes are passed from offset 100.
    // At the end the call is made even with no new bytes, so the stream still learns of last.
    if (size >= m_HandedToStream)
        m_WebStream->FeedDownloadedData(GetPartialData() + m_HandedToStream, size - m_HandedToStream, last);
    UnlockPartialData();
    m_HandedToStream = size;
}

namespace
{
void ReleaseDownload(WWW* download)
{
    download->Release();
}

using DownloadReleaseQueue = MainThreadReleaseQueue<WWW, &ReleaseDownload>;

// Never destroyed, so releases still queue safely while the process exits.
DownloadReleaseQueue& GetPendingReleases()
{
    static DownloadReleaseQueue* pending = new DownloadReleaseQueue;
    return *pending;
}
} // namespace

void WWW::HoldForScript(WWW* download)
{
    GetPendingReleases().Hold(download);
}

void WWW::ReleaseFromScript(WWW* download)
{
    GetPendingReleases().Release(download);
}

void WWW::ProcessPendingReleases()
{
    GetPendingReleases().ProcessPending();
}

void WWW::ReleaseScriptReferencesAtQuit()
{
    GetPendingReleases().ReleaseAllHeld();
}

int WWW::GetScriptReferenceCount()
{
    return GetPendingReleases().GetHeldCount();
}

namespace
{
// What a coroutine's wait on a download keeps between frames.
struct WWWWait
{
    WWW* download;
    DelayedCallback continueCallback;
    Object* behaviour;
    void* userData;
    DelayedCallCleanup cleanup;
};

void DeleteWWWWait(void* data)
{
    // Runs however the wait ends, as it is registered as the call's clean-up.
    WWWWait* wait = static_cast<WWWWait*>(data);
    wait->download->Release();
    if (wait->userData != nullptr && wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}
} // namespace

void PollWWWWait(Object* behaviour, void* data)
{
    WWWWait* wait = static_cast<WWWWait*>(data);
    if (!wait->download->IsDone())
        return;
    // The callback comes first because cancelling the call leads to DeleteWWWWait, after which
    // wait must not be read. The match compares addresses only, so other waits on the same
    // behaviour go on.
    wait->continueCallback(behaviour, wait->userData);
    GetDelayedCallManager().CancelCalls(
        behaviour, &PollWWWWait, [](void* callData, void* match) { return callData == match; }, wait);
}

void WaitForWWWInCoroutine(WWW& download, DelayedCallback continueCallback, Object* behaviour, void* userData,
                           DelayedCallCleanup cleanup)
{
    // Taken before the call is scheduled and given back in DeleteWWWWait, so the download outlives
    // its managed object if need be.
    download.Retain();
    WWWWait* wait = new WWWWait{&download, continueCallback, behaviour, userData, cleanup};
    GetDelayedCallManager().ScheduleCall(&PollWWWWait, behaviour, 0.0f, wait, -1.0f, &DeleteWWWWait,
                                         kRunDynamicFrameRate | kNotBeforeNextFrame);
}
