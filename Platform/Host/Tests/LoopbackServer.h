// A loopback HTTP server for URL-loading tests: httplib on 127.0.0.1 at a free port, served from a
// thread of its own, counting the requests it was sent; and the pump loop of the tests.
#pragma once

#include "Platform/Host/URLConnection.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

class LoopbackServer
{
public:
    // Routes are added to GetServer() before Start.
    httplib::Server& GetServer() { return m_Server; }

    bool Start()
    {
        m_Server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++m_RequestCount;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // One request per connection: a kept-alive client connection would hold stop() back.
        m_Server.set_keep_alive_max_count(1);
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        if (m_Port <= 0)
            return false;
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        while (!m_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    ~LoopbackServer()
    {
        m_Server.stop();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    // A loopback port that was bound a moment ago but never listened on: connections to it
    // are refused. 0 when no port could be bound.
    static int ClosedPort()
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        if (probe < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = 0;
        if (bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(probe);
        return port;
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int GetPort() const { return m_Port; }
    int GetRequestCount() const { return m_RequestCount.load(); }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    std::atomic<int> m_RequestCount{0};
    int m_Port = 0;
};

// Bytes that a short read or a wrong offset shows up in: a repeating run of 23 letters.
inline std::string Pattern(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// Pumps the URL connections the way the player loop and a blocking wait do, until the
// condition holds or ten seconds passed.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        URLConnection::PumpAll();
        if (!condition())
            URLConnection::WaitForActivity(10);
    }
    return true;
}
