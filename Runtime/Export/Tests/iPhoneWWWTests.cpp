// Plain downloads against a loopback server: bytes and progress, the request's method, body and
// headers, credentials in the URL, failures, releasing and cancelling a running download, and
// downloads that carry a compressed web stream.
#include "Runtime/Export/iPhoneWWW.h"

#include "Platform/Host/Tests/LoopbackServer.h"
#include "Runtime/Misc/Tests/WebStreamTestSupport.h"
#include "Runtime/Misc/VorixWebStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace
{
// Holds a reference for the test's scope.
struct Held
{
    explicit Held(WWW* download) : www(download) { www->Retain(); }
    ~Held()
    {
        if (www != nullptr)
            www->Release();
    }
    WWW* operator->() const { return www; }
    WWW* www;
};

class iPhoneWWWTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        httplib::Server& server = m_Server.GetServer();
        // Half of the body, then the rest once the test lets it go; afterwards pieces until
        // the client has gone away.
        server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(20000, "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= 10000)
                                                  WaitForRelease();
                                              const bool written = sink.write(Pattern(20000).data() + offset, 10000);
                                              if (!written || !sink.is_writable())
                                                  m_ClientGone = true;
                                              return written;
                                          });
        });
        server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream",
                [this](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 1000)
                        WaitForRelease();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (!sink.write(Pattern(1000).data(), 1000))
                    {
                        m_ClientGone = true;
                        return false;
                    }
                    return true;
                },
                [this](bool) { m_ClientGone = true; });
        });
        server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            m_Received = request;
            response.set_content("ok", "text/plain");
        });
        server.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            m_Received = request;
            response.set_content("ok", "text/plain");
        });
        server.Get("/secret", [this](const httplib::Request& request, httplib::Response& response) {
            m_Authorizations.push_back(request.get_header_value("Authorization"));
            if (request.get_header_value("Authorization") == m_ExpectedAuthorization)
            {
                response.set_content("welcome", "text/plain");
                return;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"tank\"");
        });
        server.Get("/stream", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(m_Stream.begin(), m_Stream.end()), "application/octet-stream");
        });
        // Announces the whole stream, sends half of it and drops the connection.
        server.Get("/cutstream", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                m_Stream.size(), "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0)
                        return false;
                    sink.write(reinterpret_cast<const char*>(m_Stream.data()), m_Stream.size() / 2);
                    return true;
                });
        });
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override
    {
        m_Released = true;
        // Connections abandoned by a test end here, before the server goes.
        for (int i = 0; i < 10; ++i)
        {
            URLConnection::PumpAll();
            URLConnection::WaitForActivity(5);
        }
    }

    void WaitForRelease()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_Released && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    WWW* Get(const std::string& url) { return CreateWWW(url.c_str(), nullptr, -1, WWWHeaders(), false, 0); }

    LoopbackServer m_Server;
    std::atomic<bool> m_Released{false};
    std::atomic<bool> m_ClientGone{false};
    httplib::Request m_Received;
    std::vector<std::string> m_Authorizations;
    std::string m_ExpectedAuthorization;
    std::vector<uint8_t> m_Stream;
};

TEST_F(iPhoneWWWTest, GetReportsProgressWhileRunningAndTheBytesWhenDone)
{
    Held www(Get(m_Server.Url("/held")));
    EXPECT_EQ(www->GetProgress(), 0.0f);
    EXPECT_EQ(www->GetUploadProgress(), 0.0f);
    EXPECT_TRUE(std::isinf(www->GetETA()));
    ASSERT_TRUE(PumpUntil([&] { return www->GetPartialSize() >= 10000; }));
    EXPECT_FALSE(www->IsDone());
    EXPECT_FALSE(www->HasDownloadedData());
    EXPECT_FLOAT_EQ(www->GetProgress(), 0.5f);
    EXPECT_EQ(www->GetUploadProgress(), 1.0f);
    EXPECT_GT(www->GetETA(), 0.0);
    EXPECT_FALSE(std::isinf(www->GetETA()));

    m_Released = true;
    ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
    EXPECT_TRUE(www->HasDownloadedData());
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_FLOAT_EQ(www->GetProgress(), 1.0f);
    EXPECT_EQ(www->GetETA(), 0.0);
    ASSERT_EQ(www->GetSize(), 20000u);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()) == Pattern(20000));
    EXPECT_EQ(www->GetType(), WWW::kPlainDownload);
    EXPECT_EQ(www->GetWebStream(), nullptr);
}

TEST_F(iPhoneWWWTest, BlockUntilDoneWaitsForTheBytes)
{
    m_Released = true;
    Held www(Get(m_Server.Url("/held")));
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetSize(), 20000u);
}

TEST_F(iPhoneWWWTest, HeadersGoOnlyWithABodyAfterContentLength)
{
    const uint8_t body[] = {'f', 'i', 's', 'h'};
    const WWWHeaders headers = {{"X-Tank", "reef"}, {"Content-Length", "99"}, {"A-First", "1"}};

    URLRequest post = iPhoneWWW::BuildRequest("http://h/", body, 4, headers);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, std::vector<uint8_t>(body, body + 4));
    using Header = std::pair<std::string, std::string>;
    EXPECT_EQ(post.headers, (std::vector<Header>{{"Content-Length", "4"}, {"A-First", "1"}, {"X-Tank", "reef"}}));
    for (int length : {-1, 0})
    {
        URLRequest get = iPhoneWWW::BuildRequest("http://h/", body, length, headers);
        EXPECT_EQ(get.method, "GET");
        EXPECT_TRUE(get.body.empty());
        EXPECT_TRUE(get.headers.empty());
    }

    {
        Held www(CreateWWW(m_Server.Url("/echo").c_str(), body, 4, headers, false, 0));
        ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
        EXPECT_EQ(www->GetError(), nullptr);
        EXPECT_EQ(m_Received.method, "POST");
        EXPECT_EQ(m_Received.body, "fish");
        EXPECT_EQ(m_Received.get_header_value_count("Content-Length"), 1u);
        EXPECT_EQ(m_Received.get_header_value("Content-Length"), "4");
        EXPECT_EQ(m_Received.get_header_value("X-Tank"), "reef");
    }
    {
        Held www(CreateWWW(m_Server.Url("/echo").c_str(), nullptr, -1, headers, false, 0));
        ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
        EXPECT_EQ(m_Received.method, "GET");
        EXPECT_FALSE(m_Received.has_header("X-Tank"));
        EXPECT_FALSE(m_Received.has_header("A-First"));
    }
}

TEST_F(iPhoneWWWTest, CredentialsLeaveTheURLAndAnswerTheChallenge)
{
    struct Case
    {
        std::string url;
        std::string stripped;
        std::string user;
        std::string password;
    };
    const std::string longName(300, 'u');
    const std::string longPassword(300, 'p');
    const Case cases[] = {
        {"http://fin:gill@host/tank", "http://host/tank", "fin", "gill"},
        {"fin:gill@host/tank", "host/tank", "fin", "gill"},
        {"https://fin@host:8080/", "https://host:8080/", "fin", ""},
        {"http://host/path@x?q=a@b", "http://host/path@x?q=a@b", "", ""},
        {"http://host/", "http://host/", "", ""},
        {"http://" + longName.substr(0, 255) + ":" + longPassword + "@host/", "http://host/", longName.substr(0, 255),
         longPassword.substr(0, 255)},
        // The name's pattern stops at 255 characters, before the colon: no password is read.
        {"http://" + longName + ":gill@host/", "http://host/", longName.substr(0, 255), ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.url);
        char user[256];
        char password[256];
        EXPECT_EQ(iPhoneWWW::RemoveCredentials(test.url, user, password), test.stripped);
        EXPECT_EQ(std::string(user), test.user);
        EXPECT_EQ(std::string(password), test.password);
    }

    m_ExpectedAuthorization = "Basic ZmluOmdpbGw="; // fin:gill
    const std::string url = "http://fin:gill@127.0.0.1:" + std::to_string(m_Server.GetPort()) + "/secret";
    Held www(Get(url));
    EXPECT_EQ(std::string(www->GetURL()), m_Server.Url("/secret"));
    ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()), "welcome");
    // The credentials went only to the challenge.
    EXPECT_EQ(m_Authorizations, (std::vector<std::string>{"", m_ExpectedAuthorization}));
}

TEST_F(iPhoneWWWTest, FailuresFinishWithAnErrorText)
{
    const int closedPort = LoopbackServer::ClosedPort();
    ASSERT_NE(closedPort, 0);
    const std::string urls[] = {m_Server.Url("/missing"), "http://127.0.0.1:" + std::to_string(closedPort) + "/"};
    for (const std::string& url : urls)
    {
        SCOPED_TRACE(url);
        Held www(Get(url));
        ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
        ASSERT_NE(www->GetError(), nullptr);
        EXPECT_STRNE(www->GetError(), "");
        EXPECT_EQ(www->GetSize(), 0u);
    }
}

TEST_F(iPhoneWWWTest, AReleasedOrCancelledRunningDownloadEndsAtItsNextData)
{
    WWW* released = Get(m_Server.Url("/endless"));
    released->Retain();
    ASSERT_TRUE(PumpUntil([&] { return released->GetPartialSize() > 0; }));
    released->Release();
    // Still alive: the connection keeps delivering until its next data.
    EXPECT_FALSE(released->IsDone());
    m_Released = true;
    ASSERT_TRUE(PumpUntil([&] { return m_ClientGone.load(); }));

    m_Released = false;
    m_ClientGone = false;
    Held cancelled(Get(m_Server.Url("/endless")));
    ASSERT_TRUE(PumpUntil([&] { return cancelled->GetPartialSize() > 0; }));
    cancelled->Cancel();
    cancelled->Cancel();
    EXPECT_FALSE(cancelled->IsDone());
    m_Released = true;
    ASSERT_TRUE(PumpUntil([&] { return cancelled->IsDone(); }));
    EXPECT_STREQ(cancelled->GetError(), "WWW request was cancelled");
    ASSERT_TRUE(PumpUntil([&] { return m_ClientGone.load(); }));
}

// At quit nothing pumps the connections any more: a download released or cancelled while its
// connection runs would wait for its next data for ever. The quit ends each as cancelled.
TEST_F(iPhoneWWWTest, AtQuitAbortedDownloadsEndAsCancelled)
{
    const size_t before = iPhoneWWW::GetAbortedDownloadCount();
    WWW* released = Get(m_Server.Url("/endless"));
    released->Retain();
    Held cancelled(Get(m_Server.Url("/endless")));
    ASSERT_TRUE(PumpUntil([&] { return released->GetPartialSize() > 0 && cancelled->GetPartialSize() > 0; }));
    released->Release();
    cancelled->Cancel();
    EXPECT_EQ(iPhoneWWW::GetAbortedDownloadCount(), before + 2);

    iPhoneWWW::EndAbortedDownloadsAtQuit();
    EXPECT_EQ(iPhoneWWW::GetAbortedDownloadCount(), 0u);
    // The released one is gone; the one still held reads as cancelled.
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_STREQ(cancelled->GetError(), "WWW request was cancelled");
}

TEST_F(iPhoneWWWTest, DownloadOfAWebStreamDecompressesIt)
{
    // Larger than one 128 KB chunk, so the stream is fed while the download runs.
    const std::string bundle = Pattern(300000);
    m_Stream = BuildWebStreamBytes({{"CustomAssetBundle", bundle}, {"BuildPlayer-Reef", "level"}});
    ASSERT_GT(m_Stream.size(), 100u);

    Held www(Get(m_Server.Url("/stream")));
    ASSERT_TRUE(PumpUntil([&] { return www->IsDone(); }));
    VorixWebStream* stream = www->GetWebStream();
    ASSERT_NE(stream, nullptr);
    www->BlockUntilDone();
    EXPECT_EQ(stream->GetError(), nullptr);
    EXPECT_TRUE(stream->IsDecompressionFinished());
    EXPECT_TRUE(stream->IsReady());
    const CompressedFileStream::Directory& directory = stream->GetDirectory();
    EXPECT_EQ(directory.size(), 2u);
    EXPECT_EQ(directory.count("CustomAssetBundle"), 1u);
    EXPECT_EQ(directory.count("BuildPlayer-Reef"), 1u);

    // Bytes that only start like a stream are a plain download.
    std::vector<uint8_t> broken = m_Stream;
    broken[3] = 'X';
    m_Stream = broken;
    Held plain(Get(m_Server.Url("/stream")));
    ASSERT_TRUE(PumpUntil([&] { return plain->IsDone(); }));
    EXPECT_EQ(plain->GetWebStream(), nullptr);
    EXPECT_EQ(plain->GetSize(), broken.size());
}

TEST_F(iPhoneWWWTest, AFailedStreamDownloadEndsItsStream)
{
    m_Stream = BuildWebStreamBytes({{"CustomAssetBundle", Pattern(300000)}});
    Held www(Get(m_Server.Url("/cutstream")));
    // Returns: the stream is told that no more bytes come, so its thread ends.
    www->BlockUntilDone();
    EXPECT_NE(www->GetError(), nullptr);
    ASSERT_NE(www->GetWebStream(), nullptr);
    EXPECT_TRUE(www->GetWebStream()->IsDecompressionFinished());
    EXPECT_STREQ(www->GetWebStream()->GetError(), "Bad file length.");
}
} // namespace
