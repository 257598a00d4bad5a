// URL loading over one libcurl multi handle pumped from the main thread: curl's callbacks only
// collect what arrived; the delegates are called afterwards, outside curl, by PumpAll.
#include "Platform/Host/URLConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Redirects followed before the transfer fails, as a browser's loop guard.
constexpr long kMaxRedirects = 10;

struct CurlMultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
} // namespace

// The process-wide multi handle and the live connections, in start order. Connections destroyed
// while the delegates are being called leave an empty slot, which the pump removes afterwards.
class URLLoader
{
public:
    static URLLoader& Get()
    {
        static URLLoader loader;
        return loader;
    }

    CURLM* GetMulti() const { return m_Multi.get(); }

    void Add(URLConnection* connection) { m_Connections.push_back(connection); }

    void Remove(URLConnection* connection)
    {
        auto entry = std::find(m_Connections.begin(), m_Connections.end(), connection);
        if (entry == m_Connections.end())
            return;
        if (m_Delivering)
            *entry = nullptr;
        else
            m_Connections.erase(entry);
    }

    bool IsInSlot(size_t slot, const URLConnection* connection) const
    {
        return slot < m_Connections.size() && m_Connections[slot] == connection;
    }

    void Pump()
    {
        // A delegate that pumps again from inside a callback would see half-delivered state.
        if (m_Delivering || m_Multi == nullptr)
            return;
        // Every transfer in the multi handle belongs to a connection still in it; connections
        // that finished wait only for their delivery, so curl is left alone without transfers.
        if (HasTransfers())
        {
            int running = 0;
            curl_multi_perform(m_Multi.get(), &running);
            CollectCompleted();
        }
        m_Delivering = true;
        // Connections started by a callback are appended and delivered in this pass too.
        for (size_t slot = 0; slot < m_Connections.size(); ++slot)
        {
            if (URLConnection* connection = m_Connections[slot])
                connection->Deliver(slot);
        }
        m_Delivering = false;
        std::erase(m_Connections, nullptr);
    }

    void Wait(int timeoutMilliseconds)
    {
        if (m_Multi != nullptr)
            curl_multi_poll(m_Multi.get(), nullptr, 0, timeoutMilliseconds, nullptr);
    }

private:
    bool HasTransfers() const
    {
        return std::any_of(m_Connections.begin(), m_Connections.end(), [](const URLConnection* connection) {
            return connection != nullptr && connection->m_InMulti;
        });
    }

    URLLoader()
    {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
            m_Multi.reset(curl_multi_init());
    }

    void CollectCompleted()
    {
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(m_Multi.get(), &remaining))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            const CURLcode result = message->data.result;
            // The message is invalid once its handle leaves the multi handle.
            static_cast<URLConnection*>(owner)->Complete(result);
        }
    }

    std::unique_ptr<CURLM, CurlMultiDeleter> m_Multi;
    std::vector<URLConnection*> m_Connections;
    bool m_Delivering = false;
};

void URLConnection::CurlEasyDeleter::operator()(void* handle) const
{
    curl_easy_cleanup(static_cast<CURL*>(handle));
}

void URLConnection::CurlSlistDeleter::operator()(void* list) const
{
    curl_slist_free_all(static_cast<curl_slist*>(list));
}

std::unique_ptr<URLConnection> URLConnection::Start(const URLRequest& request, URLConnectionDelegate* delegate)
{
    std::unique_ptr<URLConnection> connection(new URLConnection(delegate));
    URLLoader& loader = URLLoader::Get();
    loader.Add(connection.get());
    if (!connection->Configure(request))
    {
        connection->m_Completed = true;
        connection->m_Failed = true;
        if (connection->m_Failure.empty())
            connection->m_Failure = "The URL request could not be created.";
        return connection;
    }
    if (curl_multi_add_handle(loader.GetMulti(), connection->m_Handle.get()) != CURLM_OK)
    {
        connection->m_Completed = true;
        connection->m_Failed = true;
        connection->m_Failure = "The URL request could not be started.";
        return connection;
    }
    connection->m_InMulti = true;
    return connection;
}

URLConnection::~URLConnection()
{
    Cancel();
    URLLoader::Get().Remove(this);
}

bool URLConnection::Configure(const URLRequest& request)
{
    if (URLLoader::Get().GetMulti() == nullptr)
        return false;
    m_Handle.reset(curl_easy_init());
    CURL* handle = m_Handle.get();
    if (handle == nullptr)
        return false;
    m_ErrorBuffer.assign(CURL_ERROR_SIZE, '\0');
    std::vector<std::string> lines;
    for (const auto& [name, value] : request.headers)
        lines.push_back(name + ": " + value);
    // curl would otherwise hold larger bodies back for a "100 Continue" the server may never send.
    if (request.method == "POST")
        lines.push_back("Expect:");
    for (const std::string& line : lines)
    {
        curl_slist* list = static_cast<curl_slist*>(m_HeaderList.release());
        curl_slist* extended = curl_slist_append(list, line.c_str());
        // On failure the list is unchanged and stays owned.
        m_HeaderList.reset(extended != nullptr ? extended : list);
        if (extended == nullptr)
            return false;
    }

    bool ok = curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_PRIVATE, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_ErrorBuffer.data()) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &URLConnection::WriteCallback) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_WRITEDATA, this) == CURLE_OK;
    // An HTTP error status ends the download as a failure with the status in the description.
    ok = ok && curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // The standard evaluation of the server's certificate chain and name; never relaxed.
    ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (m_HeaderList != nullptr)
        ok = ok && curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_HeaderList.get()) == CURLE_OK;
    if (request.method == "POST")
    {
        m_Body = request.body;
        ok = ok && curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Body.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(handle, CURLOPT_POSTFIELDS, m_Body.data()) == CURLE_OK;
    }
    if (!request.user.empty() || !request.password.empty())
    {
        // More than one method allowed: curl first asks without credentials and answers only the
        // challenge the server sends back, with the method that challenge names.
        ok = ok && curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_ANY) == CURLE_OK;
        ok = ok && curl_easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str()) == CURLE_OK;
    }
    return ok;
}

size_t URLConnection::WriteCallback(char* bytes, size_t size, size_t count, void* self)
{
    URLConnection* connection = static_cast<URLConnection*>(self);
    const size_t length = size * count;
    if (!connection->m_ResponseArrived)
    {
        connection->CaptureExpectedLength();
        connection->m_ResponseArrived = true;
    }
    connection->m_Pending.insert(connection->m_Pending.end(), bytes, bytes + length);
    return length;
}

void URLConnection::CaptureExpectedLength()
{
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_Handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    m_ExpectedLength = length;
}

void URLConnection::Complete(int curlResult)
{
    if (m_InMulti)
    {
        curl_multi_remove_handle(URLLoader::Get().GetMulti(), m_Handle.get());
        m_InMulti = false;
    }
    m_Completed = true;
    if (curlResult == CURLE_OK)
    {
        // An empty body still has a response.
        if (!m_ResponseArrived)
        {
            CaptureExpectedLength();
            m_ResponseArrived = true;
        }
        return;
    }
    m_Failed = true;
    m_Failure = m_ErrorBuffer.c_str();
    if (m_Failure.empty())
        m_Failure = curl_easy_strerror(static_cast<CURLcode>(curlResult));
}

void URLConnection::Deliver(size_t slot)
{
    URLLoader& loader = URLLoader::Get();
    auto stillHere = [&] { return loader.IsInSlot(slot, this) && !m_Cancelled; };
    if (m_Cancelled || m_EndDelivered)
        return;
    if (m_ResponseArrived && !m_ResponseDelivered)
    {
        m_ResponseDelivered = true;
        m_Delegate->DidReceiveResponse(m_ExpectedLength);
        if (!stillHere())
            return;
    }
    if (!m_Pending.empty())
    {
        m_Delivering.swap(m_Pending);
        m_Delegate->DidReceiveData(m_Delivering.data(), m_Delivering.size());
        if (!stillHere())
            return;
        m_Delivering.clear();
    }
    if (!m_Completed)
        return;
    m_EndDelivered = true;
    if (m_Failed)
        m_Delegate->DidFailWithError(m_Failure);
    else
        m_Delegate->DidFinishLoading();
}

void URLConnection::Cancel()
{
    if (m_InMulti)
    {
        curl_multi_remove_handle(URLLoader::Get().GetMulti(), m_Handle.get());
        m_InMulti = false;
    }
    m_Cancelled = true;
    m_Pending.clear();
}

void URLConnection::PumpAll()
{
    URLLoader::Get().Pump();
}

void URLConnection::WaitForActivity(int timeoutMilliseconds)
{
    URLLoader::Get().Wait(timeoutMilliseconds);
}
