// URL loading over libcurl: one request per URLConnection, whose response, data pieces and end
// (finish or failure) reach its delegate on the thread that pumps the connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Receives the callbacks of one connection, always from URLConnection::PumpAll, in this order:
// the response once, any number of data pieces, then exactly one of finish or failure. A
// cancelled connection calls nothing more. A delegate may cancel or destroy its connection, and
// start or destroy others, from inside any callback.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;

    // expectedContentLength is -1 when the server did not announce it.
    virtual void DidReceiveResponse(int64_t expectedContentLength) = 0;
    virtual void DidReceiveData(const uint8_t* bytes, size_t length) = 0;
    virtual void DidFinishLoading() = 0;
    virtual void DidFailWithError(const std::string& description) = 0;
};

struct URLRequest
{
    std::string url;
    // "GET", or "POST" with the body.
    std::string method = "GET";
    std::vector<uint8_t> body;
    // Sent in this order after the connection's own headers.
    std::vector<std::pair<std::string, std::string>> headers;
    // Given only in answer to an authentication challenge of the server; never sent up front.
    std::string user;
    std::string password;
};

class URLConnection
{
public:
    // Starts the transfer at once. A request that cannot even be set up still returns a
    // connection, which reports the failure at the next pump.
    static std::unique_ptr<URLConnection> Start(const URLRequest& request, URLConnectionDelegate* delegate);
    // Cancels a running transfer.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Stops the transfer; the delegate hears nothing more.
    void Cancel();
    // True until the end was delivered or the connection was cancelled.
    bool IsRunning() const { return !m_EndDelivered && !m_Cancelled; }

    // Moves every transfer on as far as it can without waiting and delivers what arrived to the
    // delegates. The main loop calls it once a frame; a blocking wait calls it in a loop.
    static void PumpAll();
    // Waits up to the timeout for network activity of any transfer, so that a blocking wait
    // between two pumps does not spin.
    static void WaitForActivity(int timeoutMilliseconds);

private:
    struct CurlEasyDeleter
    {
        void operator()(void* handle) const;
    };
    struct CurlSlistDeleter
    {
        void operator()(void* list) const;
    };
    friend class URLLoader;

    explicit URLConnection(URLConnectionDelegate* delegate) : m_Delegate(delegate) {}
    bool Configure(const URLRequest& request);
    // Hands what arrived since the last pump to the delegate; stops as soon as the connection
    // is cancelled or destroyed by a callback.
    void Deliver(size_t slot);
    void Complete(int curlResult);
    void CaptureExpectedLength();

    static size_t WriteCallback(char* bytes, size_t size, size_t count, void* self);

    URLConnectionDelegate* m_Delegate;
    std::unique_ptr<void, CurlEasyDeleter> m_Handle;
    std::unique_ptr<void, CurlSlistDeleter> m_HeaderList;
    std::vector<uint8_t> m_Body;
    std::string m_ErrorBuffer;
    // Filled by the transfer between pumps; swapped with m_Delivering for the data callback so
    // that neither buffer is reallocated once it reached its working size.
    std::vector<uint8_t> m_Pending;
    std::vector<uint8_t> m_Delivering;
    int64_t m_ExpectedLength = -1;
    std::string m_Failure;
    bool m_InMulti = false;
    bool m_ResponseArrived = false;
    bool m_ResponseDelivered = false;
    bool m_Completed = false;
    bool m_Failed = false;
    bool m_EndDelivered = false;
    bool m_Cancelled = false;
};
