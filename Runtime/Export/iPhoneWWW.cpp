// A plain download: the request built from the script's URL, body and headers, the delegate
// that collects the bytes, and the reference counting that keeps an abandoned download alive
// until its connection ends.
#include "Runtime/Export/iPhoneWWW.h"

#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

namespace
{
// The text of a download that was cancelled before its connection ended.
constexpr const char* kCancelledError = "WWW request was cancelled";

double SecondsSinceStartup()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The aborted downloads that hold themselves until their connections end, so that the quit
// can end those whose connections never report again.
struct AbortedDownloads
{
    Mutex mutex;
    std::vector<iPhoneWWW*> downloads;
};

AbortedDownloads& GetAbortedDownloads()
{
    static AbortedDownloads aborted;
    return aborted;
}

void ForgetAbortedDownload(iPhoneWWW* download)
{
    AbortedDownloads& aborted = GetAbortedDownloads();
    Mutex::AutoLock lock(aborted.mutex);
    std::erase(aborted.downloads, download);
}
} // namespace

ConnectionDelegate::ConnectionDelegate(iPhoneWWW& owner)
    : data(2, 0), eta(std::numeric_limits<double>::infinity()), startTime(SecondsSinceStartup()), www(&owner)
{
}

void ConnectionDelegate::DidReceiveResponse(int64_t expectedContentLength)
{
    estimated_size = int(std::clamp<int64_t>(expectedContentLength, -1, INT_MAX));
    uploadFinished = true;
}

void ConnectionDelegate::DidReceiveData(const uint8_t* bytes, size_t length)
{
    // The counts are ints; a download that would pass them fails instead of wrapping around.
    if (length > size_t(INT_MAX - size))
    {
        connection->Cancel();
        DidFailWithError("The download is too large.");
        return;
    }
    if (size + int(length) > alloc_size)
    {
        alloc_size = int(std::min<int64_t>(2 * int64_t(alloc_size) + int64_t(length), INT_MAX));
        data.resize(size_t(alloc_size));
    }
    std::memcpy(data.data() + size, bytes, length);
    size += int(length);
    const double elapsed = std::max(SecondsSinceStartup() - startTime, 0.1);
    const double rate = size / elapsed;
    eta = std::max(estimated_size - size, 0) / rate;
    www->FeedWebStream(false);
    if (!aborted)
        return;
    connection->Cancel();
    www->EndAbort();
}

void ConnectionDelegate::DidFinishLoading()
{
    finished = true;
    www->FeedWebStream(true);
    if (aborted)
        www->EndAbort();
}

void ConnectionDelegate::DidFailWithError(const std::string& description)
{
    error = std::make_unique<std::string>(description);
    finished = true;
    // The stream learns that no more bytes come, so its thread ends and a blocking wait returns.
    www->FeedWebStream(true);
    if (aborted)
        www->EndAbort();
}

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool useCache,
                     int cacheVersion)
    : WWW(useCache, cacheVersion), m_Delegate(std::make_unique<ConnectionDelegate>(*this))
{
    m_URL = RemoveCredentials(url != nullptr ? url : "", m_Delegate->user, m_Delegate->passwd);
    URLRequest request = BuildRequest(m_URL, postData, postLength, headers);
    request.user = m_Delegate->user;
    request.password = m_Delegate->passwd;
    m_Delegate->connection = URLConnection::Start(request, m_Delegate.get());
}

iPhoneWWW::~iPhoneWWW() = default;

std::string iPhoneWWW::RemoveCredentials(const std::string& url, char (&user)[256], char (&password)[256])
{
    user[0] = '\0';
    password[0] = '\0';
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // Only an '@' of the authority separates credentials; one in the path or query is data.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", start), url.size());
    const size_t at = url.find('@', start);
    if (at == std::string::npos || at >= authorityEnd)
        return url;
    const std::string credentials = url.substr(start, at - start);
    std::sscanf(credentials.c_str(), "%255[^:]:%255[^@]", user, password);
    return url.substr(0, start) + url.substr(at + 1);
}

URLRequest iPhoneWWW::BuildRequest(const std::string& url, const uint8_t* postData, int postLength,
                                   const WWWHeaders& headers)
{
    URLRequest request;
    request.url = url;
    if (postData == nullptr || postLength <= 0)
        return request;
    request.method = "POST";
    request.body.assign(postData, postData + postLength);
    request.headers.emplace_back("Content-Length", FormatToString("%d", postLength));
    for (const auto& [name, value] : headers)
    {
        // The body's length is set above; a second, different length would make the request
        // ambiguous to the server.
        if (strcasecmp(name.c_str(), "Content-Length") != 0)
            request.headers.emplace_back(name, value);
    }
    return request;
}

int iPhoneWWW::Retain()
{
    return m_RefCounter.Retain();
}

void iPhoneWWW::Release()
{
    m_RefCounter.GetMutex().Lock();
    if (m_RefCounter.Release() > 0)
    {
        m_RefCounter.GetMutex().Unlock();
        return;
    }
    if (m_Delegate->finished)
    {
        m_RefCounter.GetMutex().Unlock();
        delete this;
        return;
    }
    Abort();
    m_RefCounter.GetMutex().Unlock();
}

void iPhoneWWW::Abort()
{
    Mutex::AutoLock lock(m_RefCounter.GetMutex());
    m_Delegate->aborted = true;
    if (m_HoldsAbortReference)
        return;
    m_HoldsAbortReference = true;
    m_RefCounter.Retain();
    AbortedDownloads& aborted = GetAbortedDownloads();
    Mutex::AutoLock abortedLock(aborted.mutex);
    aborted.downloads.push_back(this);
}

void iPhoneWWW::EndAbort()
{
    if (!m_Delegate->finished)
    {
        // Cancelled at its data: what arrived is incomplete.
        m_Delegate->error = std::make_unique<std::string>(kCancelledError);
        m_Delegate->finished = true;
        FeedWebStream(true);
    }
    m_RefCounter.GetMutex().Lock();
    const bool holds = m_HoldsAbortReference;
    m_HoldsAbortReference = false;
    m_RefCounter.GetMutex().Unlock();
    if (!holds)
        return;
    ForgetAbortedDownload(this);
    Release();
}

void iPhoneWWW::EndAbortedDownloadsAtQuit()
{
    // One at a time: a download that goes may release another one, which then joins the list.
    AbortedDownloads& aborted = GetAbortedDownloads();
    for (;;)
    {
        iPhoneWWW* download = nullptr;
        {
            Mutex::AutoLock lock(aborted.mutex);
            if (aborted.downloads.empty())
                return;
            download = aborted.downloads.front();
            aborted.downloads.erase(aborted.downloads.begin());
        }
        if (download->m_Delegate->connection != nullptr)
            download->m_Delegate->connection->Cancel();
        download->EndAbort();
    }
}

size_t iPhoneWWW::GetAbortedDownloadCount()
{
    AbortedDownloads& aborted = GetAbortedDownloads();
    Mutex::AutoLock lock(aborted.mutex);
    return aborted.downloads.size();
}

void iPhoneWWW::Cancel()
{
    if (!m_Delegate->finished)
        Abort();
}

double iPhoneWWW::GetETA()
{
    return m_Delegate->finished ? 0.0 : m_Delegate->eta;
}

float iPhoneWWW::GetProgress()
{
    if (m_Delegate->estimated_size == 0)
        return 0.0f;
    return float(double(uint32_t(m_Delegate->size)) / double(uint32_t(m_Delegate->estimated_size)));
}

void iPhoneWWW::BlockUntilDone()
{
    while (!m_Delegate->finished)
    {
        URLConnection::PumpAll();
        if (!m_Delegate->finished)
            URLConnection::WaitForActivity(50);
    }
    if (m_WebStream != nullptr)
        m_WebStream->FinishBlocking();
}

WWW* CreateWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool useCache,
               int cacheVersion)
{
    return new iPhoneWWW(url, postData, postLength, headers, useCache, cacheVersion);
}
