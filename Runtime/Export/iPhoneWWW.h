// A plain download over the host's URL connection, whose delegate collects the received bytes
// and the end of the transfer on the main thread.
#pragma once

#include "Platform/Host/URLConnection.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Threads/RefCounter.h"

#include <memory>
#include <string>
#include <vector>

class iPhoneWWW;

// The delegate of one download's connection, with the download's state in its fields.
class ConnectionDelegate final : public URLConnectionDelegate
{
public:
    explicit ConnectionDelegate(iPhoneWWW& owner);

    void DidReceiveResponse(int64_t expectedContentLength) override;
    void DidReceiveData(const uint8_t* bytes, size_t length) override;
    void DidFinishLoading() override;
    void DidFailWithError(const std::string& description) override;

    bool finished = false;
    bool uploadFinished = false;
    bool aborted = false;
    std::vector<uint8_t> data;
    // Null when there is no error.
    std::unique_ptr<std::string> error;
    char user[256] = {};
    char passwd[256] = {};
    double eta;
    // The expected content length; -1 when the server did not announce it.
    int estimated_size = 0;
    int alloc_size = 2;
    int size = 0;
    double startTime;
    iPhoneWWW* www;
    std::unique_ptr<URLConnection> connection;
};

class iPhoneWWW final : public WWW
{
public:
    iPhoneWWW(const char* url, const uint8_t* postData, int postLength, const WWWHeaders& headers, bool useCache,
              int cacheVersion);
    ~iPhoneWWW() override;

    int Retain() override;
    // At 0 a finished download is deleted; an unfinished one keeps a reference and is
    // aborted, so its connection ends at the next data.
    void Release() override;
    const uint8_t* GetData() override { return m_Delegate->data.data(); }
    const uint8_t* GetPartialData() override { return m_Delegate->data.data(); }
    size_t GetSize() override { return size_t(m_Delegate->size); }
    size_t GetPartialSize() override { return size_t(m_Delegate->size); }
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    bool IsDone() override { return m_Delegate->finished; }
    float GetProgress() override;
    float GetUploadProgress() override { return m_Delegate->uploadFinished ? 1.0f : 0.0f; }
    const char* GetError() override { return m_Delegate->error ? m_Delegate->error->c_str() : nullptr; }
    const char* GetURL() override { return m_URL.c_str(); }
    bool HasDownloadedData() override { return m_Delegate->finished; }
    // Pumps the URL connections until this download has finished, then completes its stream.
    void BlockUntilDone() override;
    int GetType() override { return kPlainDownload; }

    // Splits "user:password@" off the authority of the URL (after "://", or at the start when
    // there is none); each part is cut at 255 characters. Answers the URL without them.
    static std::string RemoveCredentials(const std::string& url, char (&user)[256], char (&password)[256]);
    // The request for the URL: with a body a POST carrying "Content-Length" and then the given
    // headers, without one a GET with no custom header.
    static URLRequest BuildRequest(const std::string& url, const uint8_t* postData, int postLength,
                                   const WWWHeaders& headers);

    // The aborted download's connection ended (cancelled, finished or failed): the reference
    // that the abort took is given back, which may delete the download.
    void EndAbort();

    // At quit, once nothing pumps the connections any more: every aborted download still
    // waiting for its connection has it cancelled and ends as cancelled, which frees those
    // that nobody else holds.
    static void EndAbortedDownloadsAtQuit();
    static size_t GetAbortedDownloadCount();

private:
    // Takes the reference that keeps an aborted download alive until its connection ends.
    void Abort();

    std::unique_ptr<ConnectionDelegate> m_Delegate;
    std::string m_URL;
    RefCounter m_RefCounter;
    bool m_HoldsAbortReference = false;
};
